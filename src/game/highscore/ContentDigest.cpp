/*
 * Builds a 64-bit digest from bytes fed in pieces of any size. Bytes that do not yet complete an
 * 8-byte word wait in the carry until a later add fills it, so the words, and so the digest, do
 * not depend on how the input was split. value() finishes a copy, so adding may go on afterwards.
 */
#include "game/highscore/ContentDigest.h"

#include <cstring>

namespace quorvel::game::highscore {

namespace {

// Reads 8 bytes in the machine's byte order; memcpy allows any alignment of p.
uint64_t word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

}  // namespace

void ContentDigest::add(std::string_view bytes) {
    mSize += bytes.size();
    size_t i = 0;
    // A word left unfinished by the last call is completed first; when these bytes still cannot
    // complete it, nothing else is mixed.
    if (mCarried > 0) {
        while (mCarried < 8 && i < bytes.size()) mCarry[mCarried++] = bytes[i++];
        if (mCarried < 8) return;
        mix(word(mCarry));
        mCarried = 0;
    }
    for (; i + 8 <= bytes.size(); i += 8) mix(word(bytes.data() + i));
    while (i < bytes.size()) mCarry[mCarried++] = bytes[i++];
}

uint64_t ContentDigest::value() const {
    // The tail, size and finalizer go into a copy, keeping this state open for more bytes.
    ContentDigest last = *this;
    if (mCarried > 0) {
        uint64_t tail = 0;
        std::memcpy(&tail, mCarry, mCarried);
        // The carried count goes into the top byte, so tails of different lengths give different
        // words.
        last.mix(tail ^ (uint64_t(mCarried) << 56));
    }
    last.mix(mSize);
    uint64_t h = last.mState;  // the finalizer of splitmix64
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

void ContentDigest::mix(uint64_t w) {
    uint64_t h = mState ^ (w * 0x9E3779B97F4A7C15ull);
    h = (h << 29) | (h >> 35);
    mState = h * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
}

}  // namespace quorvel::game::highscore
