#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "game/highscore/HighScore.h"

namespace quorvel::test {

// The reference the table's direct reader is held to: one record at a time through the data stream
// (HighScore::read), the way any stream is read. Appends the `count` records at the start of
// `bytes` to `out` and gives the bytes they take; throws as HighScore::read does.
inline size_t readThroughStream(std::string_view bytes, int32_t count, std::vector<game::highscore::HighScore>& out) {
    // A read-only stream buffer over the bytes, without copying them.
    class MemoryBuffer : public std::streambuf {
    public:
        explicit MemoryBuffer(std::string_view bytes) {
            char* begin = const_cast<char*>(bytes.data());
            setg(begin, begin, begin + bytes.size());
        }
        size_t consumed() const { return static_cast<size_t>(gptr() - eback()); }
    };
    MemoryBuffer buffer(bytes);
    std::istream in(&buffer);
    for (int32_t i = 0; i < count; ++i) out.push_back(game::highscore::HighScore::read(in));
    return buffer.consumed();
}

}  // namespace quorvel::test
