#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel::game::highscore {

// A 64-bit digest of a file's bytes, fed in pieces of any size. Each 8-byte word passes through
// steps that are one-to-one in the state and in the word, so a file that differs in one word always
// gives another digest; the bytes after the last whole word and the size are mixed in at the end.
// Other changes go unseen once in 2^64.
class ContentDigest {
public:
    void add(std::string_view bytes);
    uint64_t value() const;
    uint64_t size() const { return mSize; }

private:
    void mix(uint64_t word);

    uint64_t mState = 0x243F6A8885A308D3ull;
    uint64_t mSize = 0;
    char mCarry[8] = {};
    size_t mCarried = 0;
};

}  // namespace quorvel::game::highscore
