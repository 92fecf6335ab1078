#include "game/highscore/HighScoreManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>

#include "game/highscore/TableRecords.h"
#include "logging/AppLog.h"
#include "net/HttpsPost.h"
#include "net/ScoreServerSettings.h"
#include "tessara/util/DataInputStream.h"
#include "util/Errors.h"
#include "util/ModifiedUtf8.h"
#include "util/Text.h"

namespace quorvel::game::highscore {

logging::Logger& HighScoreManager::kLog = logging::appLogger();
std::optional<std::vector<HighScore>> HighScoreManager::mHighScores;
std::vector<HighScore> HighScoreManager::sUnsaved;
std::chrono::milliseconds HighScoreManager::sLockWait{5000};
std::string HighScoreManager::sHighScoreURL = std::string("https://") + net::kScoreServerHost + "/highscore.php";

namespace fs = std::filesystem;

namespace {
std::string errnoText(int err) { return std::strerror(err); }

// A save that failed: where, why, and whether the table itself could not be opened for writing (no
// new file can be made in its folder, or a directory stands under its name). The start-up notice
// gives where and why; the save error puts its first words before them.
struct SaveFailure {
    bool tableNotWritable;
    std::string path;
    std::string reason;

    SaveFailure(bool notWritable, std::string at, int err)
        : tableNotWritable(notWritable), path(std::move(at)), reason(errnoText(err)) {}
    SaveFailure(bool notWritable, std::string at, std::string why)
        : tableNotWritable(notWritable), path(std::move(at)), reason(std::move(why)) {}

    std::string where() const { return path + ": " + reason; }
    IOError error() const {
        return IOError(
            std::string(tableNotWritable ? "Could not find the highscore file: " : "Could not save the high scores: ") +
            HighScoreManager::kHighScoreFilename + ": " + where());
    }
};

// Any save failure at `path` but the table's own opening for writing.
IOError saveFailed(const std::string& path, int err) { return SaveFailure(false, path, err).error(); }

// The limits of a table file, the reader's and the writer's alike: a file beyond either is not
// read, so no save may write one.
bool tooManyScores(int64_t count) { return count > HighScoreManager::kMaxScores; }
bool tooManyBytes(int64_t bytes) { return bytes > HighScoreManager::kMaxFileBytes; }

// The bytes of the file's version word and count.
constexpr int64_t kHeaderBytes = 8;

// Room kept in a table read from a file for the scores a run adds to it.
constexpr size_t kRoomForNewScores = 16;

// A table beyond the size limits: nothing of it is taken, it is kept aside whole.
class TooLargeError : public IOError {
public:
    using IOError::IOError;
};

// A digest of a file's bytes, fed in pieces of any size. Each 8-byte word passes through steps
// that are one-to-one in the state and in the word, so a file that differs in one word always
// gives another digest; other changes go unseen once in 2^64.
class ContentHash {
public:
    void add(std::string_view bytes) {
        mSize += bytes.size();
        size_t i = 0;
        if (mCarried > 0) {
            while (mCarried < 8 && i < bytes.size()) mCarry[mCarried++] = bytes[i++];
            if (mCarried < 8) return;
            mix(word(mCarry));
            mCarried = 0;
        }
        for (; i + 8 <= bytes.size(); i += 8) mix(word(bytes.data() + i));
        while (i < bytes.size()) mCarry[mCarried++] = bytes[i++];
    }
    uint64_t value() const {
        ContentHash last = *this;
        if (mCarried > 0) {
            uint64_t tail = 0;
            std::memcpy(&tail, mCarry, mCarried);
            last.mix(tail ^ (uint64_t(mCarried) << 56));
        }
        last.mix(mSize);
        uint64_t h = last.mState;  // the finalizer of splitmix64
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }
    uint64_t size() const { return mSize; }

private:
    static uint64_t word(const char* p) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    void mix(uint64_t w) {
        uint64_t h = mState ^ (w * 0x9E3779B97F4A7C15ull);
        h = (h << 29) | (h >> 35);
        mState = h * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
    }

    uint64_t mState = 0x243F6A8885A308D3ull;
    uint64_t mSize = 0;
    char mCarry[8] = {};
    size_t mCarried = 0;
};

// What a table file holds, told apart by its size and the digest of its bytes.
struct TableContent {
    uint64_t size;
    uint64_t hash;
    bool operator==(const TableContent&) const = default;
};

// The table file as this process last read it whole or wrote it, while the table in memory is
// that file's records followed by the unsaved scores; none otherwise. A save that finds the file
// still so need not read its records again: every copy of the game replaces the file whole, and
// whatever else changed its bytes shows in the digest.
std::optional<TableContent> sKnownTable;

// Owns a file descriptor.
class Fd {
public:
    explicit Fd(int fd) : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) ::close(mFd);
    }
    Fd(Fd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return mFd; }
    // Closes now, reporting the error a delayed write to `path` may only show here.
    void close(const std::string& path) {
        const int fd = mFd;
        mFd = -1;
        if (::close(fd) != 0) throw saveFailed(path, errno);
    }

private:
    int mFd;
};

// Removes a file on scope exit unless released.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::string path) : mPath(std::move(path)) {}
    ~RemoveOnExit() {
        if (!mPath.empty()) ::unlink(mPath.c_str());
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;
    void release() { mPath.clear(); }

private:
    std::string mPath;
};

// Writes bytes meant for `path` (errors name it).
void writeBytes(int fd, std::string_view bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw saveFailed(path, errno);
        }
        done += static_cast<size_t>(n);
    }
}

void makeDurable(int fd, const std::string& path) {
    if (::fsync(fd) != 0) throw saveFailed(path, errno);
}

// The whole of a regular file, opened without blocking so that a FIFO or a device under the
// name can neither hang the game nor feed it endless bytes.
std::string readRegularFile(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw IOError("Could not read " + path + ": " + errnoText(errno));
    if (!S_ISREG(st.st_mode)) throw IOError(path + " is not a regular file");
    std::string bytes;
    char buf[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOError("Could not read " + path + ": " + errnoText(errno));
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}

// Copies `from` to the new file `to`; false if `to` already exists.
bool copyToNewFile(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) throw saveFailed(from, errno);
    std::string content;
    try {
        content = readRegularFile(in.get(), from);
    } catch (const IOError& e) {
        throw SaveFailure(false, from, e.what()).error();
    }
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        if (errno == EEXIST) return false;
        throw saveFailed(to, errno);
    }
    RemoveOnExit partial(to);
    writeBytes(out.get(), content, to);
    makeDurable(out.get(), to);
    out.close(to);
    partial.release();
    return true;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder a path is in, as the player finds it: absolute where the working folder still
// exists (a save that cannot make its file there names the folder, not the file).
std::string folderOf(const std::string& path) {
    const std::string dir = directoryOf(path);
    std::error_code ec;
    std::string abs = fs::absolute(dir, ec).lexically_normal().string();
    if (ec || abs.empty()) return dir;
    if (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    return abs;
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a save writes: the table's own name, or, when that is a symbolic link, the regular
// file it leads to (or the file it names, not made yet). A link to anything else (a device,
// a FIFO, a loop) is replaced like any unreadable file.
std::string saveTarget() {
    std::string path = HighScoreManager::kHighScoreFilename;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return path;
        if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? path : HighScoreManager::kHighScoreFilename;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return HighScoreManager::kHighScoreFilename;
        link.resize(static_cast<size_t>(n));
        path = link[0] == '/' ? link : directoryOf(path) + "/" + link;
    }
    return HighScoreManager::kHighScoreFilename;
}

// The old file's mode when it is a regular file; else the usual mode for a new file, never
// the mode of a device a link led to.
mode_t newFileMode(const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

std::string lockFileName(const std::string& target) { return target + HighScoreManager::kLockSuffix; }

// Opens (or makes) the lock file beside the save target; -1 with errno set when it cannot be made.
int openLockFile(const std::string& target) {
    return ::open(lockFileName(target).c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

// Why the lock file could not be opened or made (`err`). Where it is not there yet and the folder
// takes no new file, the folder is at fault, and no table could be written there either: the same
// failure as when the lock file exists and the new table cannot be made.
SaveFailure lockFileFailure(const std::string& target, int err) {
    const std::string name = lockFileName(target);
    struct stat st {};
    if ((err == EACCES || err == EROFS) && ::lstat(name.c_str(), &st) != 0 && errno == ENOENT)
        return SaveFailure(true, folderOf(target), err);
    return SaveFailure(false, name, err);
}

// A directory under the table's name, which no save can replace.
std::optional<SaveFailure> tableIsADirectory(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return SaveFailure(true, target, EISDIR);
    return std::nullopt;
}

// The name mkstemp makes a save's temporary file from, beside the save target.
std::string partialFileTemplate(const std::string& target) {
    return directoryOf(target) + "/" + baseNameOf(target) + HighScoreManager::kPartialSuffix + "XXXXXX";
}

// The lock every copy of the game takes before it touches the table on disk. Closing the
// descriptor releases it, also when the process dies.
class TableLock {
public:
    // Waits up to `wait` for another copy's save; throws IOError when the lock file cannot be
    // made or the wait runs out.
    static TableLock take(const std::string& target, std::chrono::milliseconds wait) {
        const std::string name = lockFileName(target);
        TableLock lock(openLockFile(target));
        if (lock.mFd.get() < 0) throw lockFileFailure(target, errno).error();
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (::flock(lock.mFd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) throw saveFailed(name, errno);
            if (std::chrono::steady_clock::now() >= deadline) {
                throw SaveFailure(false, name,
                                  "another copy of the game kept it locked for " + std::to_string(wait.count()) + " ms")
                    .error();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lock;
    }
    // The lock when it is free at once, else none (a folder that is read-only gives none too).
    static std::optional<TableLock> tryTake(const std::string& target) {
        try {
            return take(target, std::chrono::milliseconds(0));
        } catch (const IOError&) {
            return std::nullopt;
        }
    }

private:
    explicit TableLock(int fd) : mFd(fd) {}
    Fd mFd;
};

// The table file read through a window of a piece or two, never whole in memory, and held to the
// size limit; its digest is taken as it is read.
class TableFileWindow : public TableRecords::Bytes {
public:
    // Throws IOError for a file that is not a regular one, TooLargeError for one beyond the limit.
    explicit TableFileWindow(int fd) : mFd(fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) throw IOError("Could not read " + mPath + ": " + errnoText(errno));
        if (!S_ISREG(st.st_mode)) throw IOError(mPath + " is not a regular file");
        if (tooManyBytes(st.st_size)) {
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
        return {mHash.size(), mHash.value()};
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
        if (mBuffer.size() < std::max(n, kPiece)) mBuffer.resize(std::max(n, kPiece));
        ssize_t got;
        do {
            got = ::read(mFd, mBuffer.data() + mEnd, mBuffer.size() - mEnd);
        } while (got < 0 && errno == EINTR);
        if (got < 0) throw IOError("Could not read " + mPath + ": " + errnoText(errno));
        if (got == 0) {
            mEnded = true;
            return;
        }
        mHash.add(std::string_view(mBuffer.data() + mEnd, size_t(got)));
        mEnd += size_t(got);
        // A file that grows while it is read is held to the same bound.
        if (tooManyBytes(int64_t(mHash.size()))) throw TooLargeError(mPath + " grew beyond its size limit");
    }

    const std::string mPath = HighScoreManager::kHighScoreFilename;
    int mFd;
    int64_t mSizeWhenOpened = 0;
    std::string mBuffer;
    size_t mBegin = 0;
    size_t mEnd = 0;
    bool mEnded = false;
    ContentHash mHash;
};

// Asks the system to back the whole 2 MiB pages within `bytes` at `at` with huge pages, where it
// does so on request: a full table's records take some 40 MB, and first touching them a 4 KiB
// page at a time is most of what loading costs.
void askForHugePages(void* at, size_t bytes) {
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(at);
    const uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = (begin + bytes) & ~(kHugePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint: failure costs nothing
}

// The count of records that follows the version word, checked before anything is read for it.
int32_t checkedCount(int32_t count) {
    if (count < 0) throw IOError("Highscore count not valid: " + std::to_string(count));
    if (tooManyScores(count)) {
        throw TooLargeError("Highscore count " + std::to_string(count) + " is more than the " +
                            std::to_string(HighScoreManager::kMaxScores) + " a table may hold");
    }
    return count;
}

// Appends the records of a table that follow its version word (the count, then the records) to
// `out`; `bytesLeft` is how many bytes follow the version word. Throws IOError after appending
// the records read before a fault.
void readRecords(TableRecords::Bytes& bytes, int64_t bytesLeft, std::vector<HighScore>& out) {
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

// Appends the records of the open table file to `out` and gives what the file holds. Throws
// IOError naming the file after appending the records read before a fault. `trailingData` tells
// whether bytes follow the last counted record.
TableContent readTable(int fd, std::vector<HighScore>& out, bool& trailingData) {
    TableFileWindow file(fd);  // its errors name the file already
    try {
        const int32_t version = TableRecords::readInt(file);
        if (version != HighScoreManager::kFileVersion) {
            throw IOError("Highscore file version not recognized: " + std::to_string(version));
        }
        readRecords(file, file.sizeWhenOpened() - 4, out);
        trailingData = !file.ahead(1).empty();
        return file.content();
    } catch (Error& e) {
        e.prependContext(HighScoreManager::kHighScoreFilename);
        throw;
    }
}

// The table file opened for reading; none (-1) when there is no file. Throws IOError for one that
// cannot be opened.
Fd openTableFile() {
    Fd fd(::open(HighScoreManager::kHighScoreFilename, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0 && errno != ENOENT) {
        throw IOError(std::string("Could not open the highscore file: ") + HighScoreManager::kHighScoreFilename + ": " +
                      errnoText(errno));
    }
    return fd;
}

// Whether the open table file holds `known`: most of the time it does, and its records are then
// not needed again.
bool holds(int fd, const TableContent& known) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != known.size) return false;
    try {
        return TableFileWindow(fd).content() == known;
    } catch (const IOError&) {
        return false;
    }
}

// Which entries a save leaves out so that the table keeps within the reader's limits: the
// lowest-ranked (by total, as the high-score screen ranks), of equal totals the earliest, as the
// table lists the later first; in the order they go. `bytes` is the table's size on disk, and
// becomes the size without them. The entries are ranked once, in a heap, and taken from its top
// until the rest fits.
std::vector<size_t> entriesBeyondTheLimits(const std::vector<HighScore>& table, int64_t& bytes) {
    std::vector<size_t> out;
    if (!tooManyScores(int64_t(table.size())) && !tooManyBytes(bytes)) return out;
    // A key per entry: its total with the sign bit flipped (so that unsigned order is the totals'
    // order), then its place.
    if (table.size() > UINT32_MAX)
        throw IOError("A table of " + std::to_string(table.size()) + " scores cannot be ranked");
    std::vector<uint64_t> lowestFirst(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const uint32_t total = static_cast<uint32_t>(table[i].getTotalScore()) ^ 0x80000000u;
        lowestFirst[i] = (uint64_t(total) << 32) | i;
    }
    std::make_heap(lowestFirst.begin(), lowestFirst.end(), std::greater<>());
    size_t kept = table.size();
    while (kept > 0 && (tooManyScores(int64_t(kept)) || tooManyBytes(bytes))) {
        std::pop_heap(lowestFirst.begin(), lowestFirst.end(), std::greater<>());
        const auto i = static_cast<size_t>(lowestFirst.back() & 0xFFFFFFFFu);
        lowestFirst.pop_back();
        bytes -= table[i].recordBytes();
        --kept;
        out.push_back(i);
    }
    return out;
}

// Writes the table, but the entries marked in `leftOut`, to `fd` in pieces and makes it durable;
// gives what was written. Errors name `path`, the table the file becomes.
TableContent writeTable(int fd, const std::vector<HighScore>& table, const std::vector<char>& leftOut, int32_t count,
                        const std::string& path) {
    constexpr size_t kPiece = 1 << 20;
    std::string piece;
    piece.reserve(kPiece + 2 * util::modified_utf8::kMaxEncodedLength);
    ContentHash hash;
    const auto put = [&] {
        hash.add(piece);
        writeBytes(fd, piece, path);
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
    makeDurable(fd, path);
    return {hash.size(), hash.value()};
}

}  // namespace

void HighScoreManager::removeLeftoverPartialFiles(const std::string& target) {
    const std::string prefix = baseNameOf(target) + kPartialSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(directoryOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the names mkstemp makes from the template: the prefix and six letters or digits.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool ours = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            ours = ours && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
        std::error_code removeError;
        if (ours && it->is_regular_file(removeError) && fs::remove(it->path(), removeError))
            kLog.fine("Removed the unfinished high score file " + name);
    }
}

void HighScoreManager::loadScores() {
    mHighScores.reset();
    sUnsaved.clear();
    sKnownTable.reset();
    const std::string target = saveTarget();
    // Leftovers of a killed save go only while no save can be under way.
    if (auto lock = TableLock::tryTake(target)) removeLeftoverPartialFiles(target);
    std::vector<HighScore> read;
    try {
        const Fd file = openTableFile();
        if (file.get() < 0) return;
        bool trailingData = false;
        const TableContent content = readTable(file.get(), read, trailingData);
        mHighScores = std::move(read);
        // Bytes after the records are not in memory: the next save must see them.
        if (!trailingData) sKnownTable = content;
    } catch (const IOError&) {
        if (!read.empty()) mHighScores = std::move(read);
        throw;
    }
}

void HighScoreManager::parseHighScoreFileVersion1(std::istream& in) {
    // What the stream still holds, when it can tell.
    int64_t bytesLeft = -1;
    const std::istream::pos_type here = in.tellg();
    if (here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        bytesLeft = static_cast<int64_t>(in.tellg() - here);
        in.seekg(here);
    }
    in.clear();
    // The stream starts after the version word of the file it stands for.
    if (tooManyBytes(bytesLeft + 4)) {
        throw TooLargeError("Highscore data of " + std::to_string(bytesLeft) + " bytes is more than the " +
                            std::to_string(kMaxFileBytes) + " a table may have");
    }
    sKnownTable.reset();
    if (!mHighScores) mHighScores.emplace();
    if (bytesLeft >= 0) {
        // Within the limit: read whole, then taken apart in memory as a file is.
        std::string rest(static_cast<size_t>(bytesLeft), '\0');
        in.read(rest.data(), bytesLeft);
        rest.resize(static_cast<size_t>(in.gcount()));
        TableRecords::BytesInMemory bytes(rest);
        readRecords(bytes, bytesLeft, *mHighScores);
        in.clear();
        in.seekg(here + std::streamoff(rest.size() - bytes.ahead(0).size()));
        return;
    }
    // A stream that cannot tell its size is read a record at a time.
    const int32_t count = checkedCount(tessara::util::DataInputStream(in).readInt());
    for (int32_t i = 0; i < count; ++i) mHighScores->push_back(HighScore::read(in));
}

void HighScoreManager::addScore(const HighScore& score) {
    if (!mHighScores) mHighScores.emplace();
    mHighScores->push_back(score);
    sUnsaved.push_back(score);
}

void HighScoreManager::saveScores() { saveScores(sLockWait); }

void HighScoreManager::saveScores(std::chrono::milliseconds lockWait) {
    if (!mHighScores) return;
    const std::string target = saveTarget();
    const TableLock lock = TableLock::take(target, lockWait);
    // Whatever else stands under the name is kept aside and replaced; a directory cannot be.
    if (const auto directory = tableIsADirectory(target)) throw directory->error();
    removeLeftoverPartialFiles(target);

    // Another copy may have saved since this one loaded: the table on disk, then our new scores.
    // While the file is the one this process last read or wrote, that is the table in memory.
    std::vector<HighScore> merged;
    bool unchanged = false;
    bool unreadable = false;
    try {
        const Fd file = openTableFile();
        if (file.get() >= 0) {
            unchanged = sKnownTable && holds(file.get(), *sKnownTable);
            if (!unchanged) {
                if (::lseek(file.get(), 0, SEEK_SET) != 0) {
                    throw IOError("Could not read " + std::string(kHighScoreFilename) + ": " + errnoText(errno));
                }
                // Bytes after the last counted record would be lost by this save: they are kept aside.
                readTable(file.get(), merged, unreadable);
            }
        }
    } catch (const TooLargeError&) {
        unreadable = true;
        merged.clear();  // nothing is taken from a file beyond the limits: a new table starts
    } catch (const IOError&) {
        unreadable = true;  // the records read before the fault stay
    }
    if (!unchanged) merged.insert(merged.end(), sUnsaved.begin(), sUnsaved.end());
    std::vector<HighScore>& table = unchanged ? *mHighScores : merged;

    // A full table stays a ranking: the lowest-ranked entries make room, the new score itself
    // when it ranks below all. The table is full when it would pass either limit of the reader.
    int64_t bytes = kHeaderBytes;
    for (const HighScore& s : table) bytes += s.recordBytes();
    const bool tooMany = tooManyScores(int64_t(table.size()));
    const bool tooLarge = tooManyBytes(bytes);
    const std::vector<size_t> leftOut = entriesBeyondTheLimits(table, bytes);
    const auto count = static_cast<int32_t>(table.size() - leftOut.size());
    // What the reader would refuse is never written.
    if (tooManyScores(count) || tooManyBytes(bytes)) throw saveFailed(target, EFBIG);
    std::vector<char> isLeftOut(leftOut.empty() ? 0 : table.size(), 0);
    for (const size_t i : leftOut) isLeftOut[i] = 1;

    std::string tempName = partialFileTemplate(target);
    Fd fd(::mkstemp(tempName.data()));
    if (fd.get() < 0) {
        const int err = errno;
        throw SaveFailure(true, folderOf(target), err).error();
    }
    RemoveOnExit temp(tempName);
    ::fchmod(fd.get(), newFileMode(target));
    // The new table is written under a temporary name; errors name the table it becomes.
    const TableContent written = writeTable(fd.get(), table, isLeftOut, count, target);
    fd.close(target);
    if (int64_t(written.size) != bytes) throw saveFailed(target, EIO);  // the records' sizes were miscounted

    if (unreadable) keepUnreadableFile(target);
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        throw saveFailed(target, errno);
    }
    temp.release();

    std::string leftOutNames;
    for (const size_t i : leftOut) leftOutNames += (leftOutNames.empty() ? "" : ", ") + table[i].toString();
    if (!leftOut.empty()) {
        size_t kept = 0;
        for (size_t i = 0; i < table.size(); ++i) {
            if (isLeftOut[i]) continue;
            if (kept != i) table[kept] = std::move(table[i]);
            ++kept;
        }
        table.erase(table.begin() + std::ptrdiff_t(kept), table.end());
    }
    if (!unchanged) mHighScores = std::move(merged);
    sUnsaved.clear();
    sKnownTable = written;
    if (!leftOut.empty()) {
        std::string full;
        if (tooMany) full = std::to_string(kMaxScores) + " scores";
        if (tooLarge) full += (full.empty() ? "" : ", ") + std::to_string(kMaxFileBytes) + " bytes";
        kLog.warning(std::string(kHighScoreFilename) + " is full (" + full + "): left out the lowest-ranked score" +
                     (leftOut.size() > 1 ? "s " : " ") + leftOutNames);
    }
    // Make the rename itself durable.
    Fd dir(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

void HighScoreManager::saveUnsavedScoresAtExit() {
    if (sUnsaved.empty()) return;
    try {
        saveScores(std::min(sLockWait, kExitLockWait));
        return;
    } catch (const std::exception& e) {
        logUnsavedScoresAsLost(describe(e));
    }
    sUnsaved.clear();
}

void HighScoreManager::keepUnreadableFile(const std::string& path) {
    const std::string base = path + kUnreadableSuffix;
    for (int n = 0; n < 1000; ++n) {
        const std::string name = n == 0 ? base : base + "." + std::to_string(n);
        // A hard link keeps the old bytes under the new name while the file itself stays
        // in place until the new one replaces it.
        if (::link(path.c_str(), name.c_str()) == 0) {
            kLog.warning("Kept the unreadable high score file as " + name);
            return;
        }
        if (errno == ENOENT) return;  // the file went away: nothing left to keep
        if (errno == EEXIST) continue;
        if (!copyToNewFile(path, name)) continue;
        kLog.warning("Kept the unreadable high score file as " + name);
        return;
    }
    throw saveFailed(base + ".999", EEXIST);
}

std::optional<std::string> HighScoreManager::whyScoresCannotBeSaved() {
    // What a save does short of writing the table: open the lock file, find a table it can
    // replace and make a new file beside it. Each failure reads as the save's would.
    const std::string target = saveTarget();
    Fd lock(openLockFile(target));
    if (lock.get() < 0) {
        const int err = errno;
        return lockFileFailure(target, err).where();
    }
    if (const auto directory = tableIsADirectory(target)) return directory->where();
    std::string probeName = partialFileTemplate(target);
    Fd probe(::mkstemp(probeName.data()));
    if (probe.get() < 0) {
        const int err = errno;
        return SaveFailure(true, folderOf(target), err).where();
    }
    ::unlink(probeName.c_str());
    return std::nullopt;
}

const std::vector<HighScore>* HighScoreManager::getAllScores() { return mHighScores ? &*mHighScores : nullptr; }

void HighScoreManager::logUnsavedScoresAsLost(const std::string& why) {
    for (const HighScore& s : sUnsaved)
        kLog.warning("Lost the high score " + s.toString() + ", not saved to " + kHighScoreFilename + ": " + why);
}

void HighScoreManager::clearLatest() {
    for (HighScore& s : sUnsaved) s.mLatest = false;
    if (!mHighScores) return;
    for (HighScore& s : *mHighScores) s.mLatest = false;
}

void HighScoreManager::uploadScore(const HighScore& score, const std::string& gameVersion) {
    kLog.fine("Uploading high score: " + score.toString());
    try {
        net::HttpsPost post(sHighScoreURL);
        post.addProperty("gameCode", std::to_string(kGameCode));
        post.addProperty("playerName", score.getUserName());
        post.addProperty("score", std::to_string(score.getTotalScore()));
        post.addProperty("level", std::to_string(score.getHighestLevel()));
        post.addProperty("scoreVersion", "1");
        post.addProperty("gameVersion", gameVersion);
        const std::string result = util::trim(post.performPost());
        if (result == "success") {
            kLog.fine("Upload success!");
        } else {
            kLog.warning("Highscore upload failure, result = " + result);
        }
    } catch (const std::exception& e) {
        kLog.warning("HighScore upload failure: " + describe(e));
    }
}

std::optional<std::string> HighScoreManager::processHighscore(const HighScore& score, bool cheated,
                                                              const std::string& gameVersion) {
    if (cheated) {
        kLog.fine("No high scores for cheaters!");
        return std::nullopt;
    }
    try {
        addScore(score);
        saveScores();
    } catch (const IOError& e) {
        kLog.warning("Could not process high score: " + describe(e));
        return e.what();
    }
    uploadScore(score, gameVersion);
    return std::nullopt;
}

const std::string& HighScoreManager::getHighScoreURL() { return sHighScoreURL; }

void HighScoreManager::setHighScoreURL(const std::string& url) { sHighScoreURL = url; }

void HighScoreManager::reset() {
    mHighScores.reset();
    sUnsaved.clear();
    sKnownTable.reset();
    sLockWait = std::chrono::milliseconds(5000);
}

void HighScoreManager::setLockWait(std::chrono::milliseconds wait) { sLockWait = wait; }

}  // namespace quorvel::game::highscore
