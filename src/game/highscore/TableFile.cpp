#include "game/highscore/TableFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "game/highscore/ContentDigest.h"
#include "game/highscore/HighScoreManager.h"
#include "util/ModifiedUtf8.h"

namespace quorvel::game::highscore {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// Room kept in a table read from a file for the scores a run adds to it.
constexpr size_t kRoomForNewScores = 16;

// The table file read through a window of a piece or two, never whole in memory, and held to the
// size limit; its digest is taken as it is read.
class TableFileWindow : public TableRecords::Bytes {
public:
    // Throws IOError for a file that is not a regular one, TooLargeError for one beyond the limit.
    explicit TableFileWindow(int fd) : mFd(fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) throw IOError("Could not read " + mPath + ": " + errnoText(errno));
        if (!S_ISREG(st.st_mode)) throw IOError(mPath + " is not a regular file");
        if (TableFile::tooManyBytes(st.st_size)) {
            throw TooLargeError(mPath + " holds " + std::to_string(st.st_size) + " bytes, more than the " +
                                std::to_string(HighScoreManager::kMaxFileBytes) + " a highscore file may have");
        }
        mSizeWhenOpened = st.st_size;
    }
    std::string_view ahead(size_t n) override {
        while (mEnd - mBegin < n && !mEnded) fill(n);
        return {mBuffer.data() + mBegin, mEnd - mBegin};
    }
    void advance(size_t n) override { mBegin += std::min(n, mEnd - mBegin); }
    int64_t sizeWhenOpened() const { return mSizeWhenOpened; }
    // What the whole file holds; reads what is left of it.
    TableContent content() {
        while (!mEnded) {
            mBegin = mEnd;
            fill(1);
        }
        return {mDigest.size(), mDigest.value()};
    }

private:
    static constexpr size_t kPiece = size_t(1) << 20;

    // Reads once more, after the bytes not yet taken, with room for at least `n` of them.
    void fill(size_t n) {
        if (mBegin > 0) {
            std::memmove(mBuffer.data(), mBuffer.data() + mBegin, mEnd - mBegin);
            mEnd -= mBegin;
            mBegin = 0;
        }
        // Room for what the file still holds, and a byte to see its end, up to a piece: a small
        // table costs a page, not the piece.
        const uint64_t read = mDigest.size();
        const uint64_t left = uint64_t(mSizeWhenOpened) > read ? uint64_t(mSizeWhenOpened) - read : 0;
        const size_t room = std::max(n, size_t(std::min<uint64_t>(left + 1, kPiece)));
        if (mBuffer.size() < room) mBuffer.resize(room);
        const size_t asked = mBuffer.size() - mEnd;
        ssize_t got;
        do {
            got = ::read(mFd, mBuffer.data() + mEnd, asked);
        } while (got < 0 && errno == EINTR);
        if (got < 0) throw IOError("Could not read " + mPath + ": " + errnoText(errno));
        if (got == 0) {
            mEnded = true;
            return;
        }
        mDigest.add(std::string_view(mBuffer.data() + mEnd, size_t(got)));
        mEnd += size_t(got);
        // A regular file gives less than asked only at its end: where that is the size it had
        // when opened, no further read is needed to see it (one that grew fills what was asked).
        mEnded = size_t(got) < asked && mDigest.size() == uint64_t(mSizeWhenOpened);
        // A file that grows while it is read is held to the same bound.
        if (TableFile::tooManyBytes(int64_t(mDigest.size())))
            throw TooLargeError(mPath + " grew beyond its size limit");
    }

    const std::string mPath = HighScoreManager::kHighScoreFilename;
    int mFd;
    int64_t mSizeWhenOpened = 0;
    std::string mBuffer;
    size_t mBegin = 0;
    size_t mEnd = 0;
    bool mEnded = false;
    ContentDigest mDigest;
};

// Asks the system to back the whole 2 MiB pages within `bytes` at `at` with huge pages, where it
// does so on request: a full table's records take some 40 MB, and first touching them a 4 KiB
// page at a time is most of what loading costs.
void askForHugePages(void* at, size_t bytes) {
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(at);
    const uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = (begin + bytes) & ~(kHugePage - 1);
    if (to > from && TableFile::speedUps.hugePages)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint: failure costs nothing
}

// The count of records that follows the version word, checked before anything is read for it.
int32_t checkedCount(int32_t count) {
    if (count < 0) throw IOError("Highscore count not valid: " + std::to_string(count));
    if (TableFile::tooManyScores(count)) {
        throw TooLargeError("Highscore count " + std::to_string(count) + " is more than the " +
                            std::to_string(HighScoreManager::kMaxScores) + " a table may hold");
    }
    return count;
}

}  // namespace

TableFile::SpeedUps TableFile::speedUps;

bool TableFile::tooManyScores(int64_t count) { return count > HighScoreManager::kMaxScores; }

bool TableFile::tooManyBytes(int64_t bytes) { return bytes > HighScoreManager::kMaxFileBytes; }

files::FileDescriptor TableFile::open() {
    files::FileDescriptor fd(::open(HighScoreManager::kHighScoreFilename, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen() && errno != ENOENT) {
        throw IOError(std::string("Could not open the highscore file: ") + HighScoreManager::kHighScoreFilename + ": " +
                      errnoText(errno));
    }
    return fd;
}

void TableFile::readAfterVersion(TableRecords::Bytes& bytes, int64_t bytesLeft, std::vector<HighScore>& out) {
    const int32_t count = checkedCount(TableRecords::readInt(bytes));
    bytesLeft -= 4;
    const bool fits = int64_t(count) * HighScoreManager::kMinRecordBytes <= bytesLeft;
    // Room for no more records than the bytes really there can hold, and for this run's scores, so
    // that adding one does not move the whole table.
    const int64_t room = std::clamp<int64_t>(bytesLeft / HighScoreManager::kMinRecordBytes, 0, count);
    out.reserve(out.size() + static_cast<size_t>(room) + kRoomForNewScores);
    askForHugePages(out.data(), out.capacity() * sizeof(HighScore));
    try {
        TableRecords::read(bytes, count, out);
    } catch (const IOError&) {
        if (fits) throw;
        throw IOError("Highscore count " + std::to_string(count) + " does not fit the " + std::to_string(bytesLeft) +
                      " bytes that follow it");
    }
}

TableContent TableFile::read(const files::FileDescriptor& fd, std::vector<HighScore>& out, bool& trailingData) {
    TableFileWindow file(fd.get());  // its errors name the file already
    try {
        const int32_t version = TableRecords::readInt(file);
        if (version != HighScoreManager::kFileVersion) {
            throw IOError("Highscore file version not recognized: " + std::to_string(version));
        }
        readAfterVersion(file, file.sizeWhenOpened() - 4, out);
        trailingData = !file.ahead(1).empty();
        return file.content();
    } catch (Error& e) {
        e.prependContext(HighScoreManager::kHighScoreFilename);
        throw;
    }
}

bool TableFile::holds(const files::FileDescriptor& fd, const TableContent& known) {
    bool read = false;
    try {
        TableFileWindow file(fd.get());
        // A file of another size (or one that is not a regular file) is not read.
        if (uint64_t(file.sizeWhenOpened()) != known.size) return false;
        read = true;
        if (file.content() == known) return true;
    } catch (const IOError&) {
    }
    if (read && ::lseek(fd.get(), 0, SEEK_SET) != 0) {
        throw IOError("Could not read " + std::string(HighScoreManager::kHighScoreFilename) + ": " + errnoText(errno));
    }
    return false;
}

TableContent TableFile::write(files::ReplacementFile& file, const std::vector<HighScore>& table,
                              const std::vector<char>& leftOut, int32_t count, int64_t bytes) {
    constexpr size_t kPiece = 1 << 20;
    std::string piece;
    // A piece and the longest record, or the whole table where that is less.
    piece.reserve(size_t(std::min<int64_t>(bytes, kPiece + 2 * util::modified_utf8::kMaxEncodedLength)));
    ContentDigest digest;
    const auto put = [&] {
        digest.add(piece);
        file.write(piece);
        piece.clear();
    };
    for (const int32_t word : {HighScoreManager::kFileVersion, count}) {
        const auto u = static_cast<uint32_t>(word);
        for (const int shift : {24, 16, 8, 0}) piece += static_cast<char>((u >> shift) & 0xFF);
    }
    for (size_t i = 0; i < table.size(); ++i) {
        if (!leftOut.empty() && leftOut[i]) continue;
        table[i].appendTo(piece);
        if (piece.size() >= kPiece) put();
    }
    put();
    return {digest.size(), digest.value()};
}

}  // namespace quorvel::game::highscore
