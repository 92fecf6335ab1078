#pragma once
#include <cstdint>

namespace quorvel::util {

// The 48-bit linear congruential generator that maze carving, path solving, exit placement
// and the search lights share; the same seed reproduces the same sequence.
class Random {
public:
    explicit Random(int64_t seed) { setSeed(seed); }
    void setSeed(int64_t seed);
    // The top `bits` (1..32) bits of the next state, as a signed 32-bit int.
    int32_t next(int bits);
    // Uniform in [0, n); n must be positive.
    int32_t nextInt(int32_t n);
    // Uniform in [min(lo, hi), max(lo, hi)], both ends included: min + nextInt(max - min + 1).
    int32_t nextInRange(int32_t lo, int32_t hi);
    // Uniform in [0, 1) from 53 bits.
    double nextDouble();

private:
    uint64_t mState = 0;
};

}  // namespace quorvel::util
