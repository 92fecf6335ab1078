/*
 * Implements the 48-bit generator. setSeed scrambles the seed into mState, and next advances
 * mState by one multiply-add step modulo 2^48 and returns its top bits. nextInt, nextInRange and
 * nextDouble all draw from next, so each call moves the one shared sequence on.
 */
#include "util/Random.h"

#include <string>

#include "util/Errors.h"

namespace quorvel::util {

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kAddend = 0xBULL;
constexpr uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

void Random::setSeed(int64_t seed) { mState = (static_cast<uint64_t>(seed) ^ kMultiplier) & kMask; }

int32_t Random::next(int bits) {
    if (bits < 1 || bits > 32) throw IllegalArgumentError("bits must be 1 to 32: " + std::to_string(bits));
    mState = (mState * kMultiplier + kAddend) & kMask;
    return static_cast<int32_t>(static_cast<uint32_t>(mState >> (48 - bits)));
}

int32_t Random::nextInt(int32_t n) {
    if (n <= 0) throw IllegalArgumentError("n must be positive: " + std::to_string(n));
    // A power of two takes the top bits of a 31-bit draw: for n = 8, (8 * r) >> 31 lies in 0..7.
    if ((n & -n) == n) {
        return static_cast<int32_t>((static_cast<int64_t>(n) * static_cast<int64_t>(next(31))) >> 31);
    }
    int32_t r;
    int32_t v;
    do {
        r = next(31);
        v = r % n;
    } while (static_cast<int64_t>(r) - v + (n - 1) > INT32_MAX);
    return v;
}

int32_t Random::nextInRange(int32_t lo, int32_t hi) {
    int32_t mn = lo < hi ? lo : hi;
    int32_t mx = lo < hi ? hi : lo;
    int64_t span = static_cast<int64_t>(mx) - mn + 1;
    if (span > INT32_MAX)
        throw IllegalArgumentError("range too large: " + std::to_string(lo) + ".." + std::to_string(hi));
    return mn + nextInt(static_cast<int32_t>(span));
}

double Random::nextDouble() {
    int64_t hi = static_cast<int64_t>(next(26));
    int64_t lo = static_cast<int64_t>(next(27));
    return static_cast<double>((hi << 27) + lo) * (1.0 / static_cast<double>(1LL << 53));
}

}  // namespace quorvel::util
