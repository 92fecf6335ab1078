#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/highscore/HighScore.h"

namespace quorvel::game::highscore {

// The records of a table file, read from its bytes.
//
// The reader walks the bytes once, a piece at a time, and takes a name of plain ASCII straight
// from them; any other name is decoded as the data stream decodes it. It gives the records and the
// errors that reading one record at a time through the data stream (HighScore::read) gives, the
// plain way its tests hold it to.
class TableRecords {
public:
    // Where the direct reader takes its bytes from: the whole of them in memory, or a file read
    // through a window.
    class Bytes {
    public:
        virtual ~Bytes() = default;
        // The bytes from the reading place on: at least `n` of them, fewer only where the input
        // ends first.
        virtual std::string_view ahead(size_t n) = 0;
        // Moves the reading place on by `n` bytes that `ahead` gave.
        virtual void advance(size_t n) = 0;
    };

    // Bytes that are all in memory.
    class BytesInMemory : public Bytes {
    public:
        explicit BytesInMemory(std::string_view bytes) : mRest(bytes) {}
        std::string_view ahead(size_t) override { return mRest; }
        void advance(size_t n) override { mRest.remove_prefix(n); }

    private:
        std::string_view mRest;
    };

    // Appends the `count` records at the start of `bytes` to `out` and gives the bytes they take.
    // A record cut short or a malformed name throws IOError, after the records before it were
    // appended.
    static size_t read(std::string_view bytes, int32_t count, std::vector<HighScore>& out);
    // The same on bytes from anywhere; the reading place ends after the last record.
    static size_t read(Bytes& bytes, int32_t count, std::vector<HighScore>& out);
    // A big-endian 32-bit word (the file's version and count); throws IOError where the bytes end.
    static int32_t readInt(Bytes& bytes);
};

}  // namespace quorvel::game::highscore
