#pragma once
#include <cstdint>
#include <vector>

#include "files/FileDescriptor.h"
#include "files/ReplacementFile.h"
#include "game/highscore/HighScore.h"
#include "game/highscore/TableRecords.h"
#include "util/Errors.h"

namespace quorvel::game::highscore {

// What a table file holds, told apart by its size and the digest of its bytes.
struct TableContent {
    uint64_t size;
    uint64_t hash;
    bool operator==(const TableContent&) const = default;
};

// A table beyond the size limits: nothing of it is taken, it is kept aside whole.
class TooLargeError : public IOError {
public:
    using IOError::IOError;
};

// The table file ("highscores.dat") as bytes: read through a window into records, never whole in
// memory, with its digest taken on the way; written from records in pieces. The limits of
// HighScoreManager hold for both: what the reader would refuse is never written.
class TableFile {
public:
    // The bytes of the file's version word and count.
    static constexpr int64_t kHeaderBytes = 8;

    static bool tooManyScores(int64_t count);
    static bool tooManyBytes(int64_t bytes);

    // The table file opened for reading; none when there is no file. Throws IOError for one that
    // cannot be opened.
    static files::FileDescriptor open();
    // Appends the records of the open table file to `out` and gives what the file holds. Throws
    // IOError naming the file (TooLargeError beyond the limits) after appending the records read
    // before a fault. `trailingData` tells whether bytes follow the last counted record.
    static TableContent read(const files::FileDescriptor& file, std::vector<HighScore>& out, bool& trailingData);
    // Whether the open table file holds `known` (most of the time it does, and its records are
    // then not needed again). Reads it from its start; where it does not hold `known`, it is set
    // back to its start for `read`.
    static bool holds(const files::FileDescriptor& file, const TableContent& known);
    // Appends the records that follow the version word (the count, then the records) to `out`;
    // `bytesLeft` is how many bytes follow the version word. Throws IOError after appending the
    // records read before a fault.
    static void readAfterVersion(TableRecords::Bytes& bytes, int64_t bytesLeft, std::vector<HighScore>& out);
    // Writes the table, but the entries marked in `leftOut` (none when it is empty), `count` of
    // them taking `bytes`, into `file`, and gives what was written.
    static TableContent write(files::ReplacementFile& file, const std::vector<HighScore>& table,
                              const std::vector<char>& leftOut, int32_t count, int64_t bytes);

    // The speed-ups of a large table, each of which can be switched off: the benchmark weighs
    // them, and the tests hold each to its plain way.
    struct SpeedUps {
        // The records' storage asks for huge pages (a hint; without it, 4 KiB pages).
        bool hugePages = true;
        // A save that finds the file as this process last read or wrote it (its size and digest
        // tell) does not read its records again (without it, every save reads and merges them).
        bool knownTable = true;
    };
    static SpeedUps speedUps;
};

}  // namespace quorvel::game::highscore
