#include "game/highscore/HighScoreManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "game/highscore/HighScoreComparator.h"
#include "logging/AppLog.h"
#include "net/HttpsPost.h"
#include "net/ScoreServerSettings.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"
#include "util/Errors.h"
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

// A path that could not be used and the system's reason, as save errors and the start-up check
// give them.
std::string failedPath(const std::string& path, int err) { return path + ": " + errnoText(err); }

// The first words of every save error about a file a save could not make or open.
std::string cannotFind() {
    return std::string("Could not find the highscore file: ") + HighScoreManager::kHighScoreFilename + ": ";
}

// A save that failed at `path` for the system's reason `err`.
IOError saveFailed(const std::string& path, int err) { return IOError(cannotFind() + failedPath(path, err)); }

// The limits of a table file, the reader's and the writer's alike: a file beyond either is not
// read, so no save may write one.
bool tooManyScores(int64_t count) { return count > HighScoreManager::kMaxScores; }
bool tooManyBytes(int64_t bytes) { return bytes > HighScoreManager::kMaxFileBytes; }

// The bytes of the file's version word and count.
constexpr int64_t kHeaderBytes = 8;

// A table beyond the size limits: nothing of it is taken, it is kept aside whole.
class TooLargeError : public IOError {
public:
    using IOError::IOError;
};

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

// Writes the bytes meant for `path` (errors name it) and makes them durable.
void writeAll(int fd, const std::string& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw saveFailed(path, errno);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) throw saveFailed(path, errno);
}

// The whole of a regular file, opened without blocking so that a FIFO or a device under the
// name can neither hang the game nor feed it endless bytes. A table is held to the size limit.
std::string readRegularFile(int fd, const std::string& path, bool isTable) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw IOError("Could not read " + path + ": " + errnoText(errno));
    if (!S_ISREG(st.st_mode)) throw IOError(path + " is not a regular file");
    if (isTable && tooManyBytes(st.st_size)) {
        throw TooLargeError(path + " holds " + std::to_string(st.st_size) + " bytes, more than the " +
                            std::to_string(HighScoreManager::kMaxFileBytes) + " a highscore file may have");
    }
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
        // A file that grows while it is read is held to the same bound.
        if (isTable && tooManyBytes(static_cast<int64_t>(bytes.size())))
            throw TooLargeError(path + " grew beyond its size limit");
    }
    return bytes;
}

// Copies `from` to the new file `to`; false if `to` already exists.
bool copyToNewFile(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) throw saveFailed(from, errno);
    std::string content;
    try {
        content = readRegularFile(in.get(), from, false);
    } catch (const IOError& e) {
        throw IOError(cannotFind() + e.what());
    }
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        if (errno == EEXIST) return false;
        throw saveFailed(to, errno);
    }
    RemoveOnExit partial(to);
    writeAll(out.get(), content, to);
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
        if (lock.mFd.get() < 0) throw saveFailed(name, errno);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (::flock(lock.mFd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) throw saveFailed(name, errno);
            if (std::chrono::steady_clock::now() >= deadline) {
                throw IOError(cannotFind() + name + ": another copy of the game kept it locked for " +
                              std::to_string(wait.count()) + " ms");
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

bool HighScoreManager::readTableFile(std::vector<HighScore>& out, bool& trailingData) {
    Fd fd(::open(kHighScoreFilename, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return false;
        throw IOError(std::string("Could not open the highscore file: ") + kHighScoreFilename + ": " +
                      errnoText(errno));
    }
    std::string bytes = readRegularFile(fd.get(), kHighScoreFilename, true);
    const auto size = static_cast<int64_t>(bytes.size());
    std::istringstream in(std::move(bytes));
    try {
        const int32_t version = tessara::util::DataInputStream(in).readInt();
        if (version != kFileVersion) {
            throw IOError("Highscore file version not recognized: " + std::to_string(version));
        }
        readRecords(in, size - 4, out);
        trailingData = in.peek() != std::char_traits<char>::eof();
    } catch (Error& e) {
        e.prependContext(kHighScoreFilename);
        throw;
    }
    return true;
}

void HighScoreManager::loadScores() {
    mHighScores.reset();
    sUnsaved.clear();
    const std::string target = saveTarget();
    // Leftovers of a killed save go only while no save can be under way.
    if (auto lock = TableLock::tryTake(target)) removeLeftoverPartialFiles(target);
    std::vector<HighScore> read;
    bool trailingData = false;
    try {
        if (readTableFile(read, trailingData)) mHighScores = std::move(read);
    } catch (const IOError&) {
        if (!read.empty()) mHighScores = std::move(read);
        throw;
    }
}

void HighScoreManager::readRecords(std::istream& in, int64_t bytesLeft, std::vector<HighScore>& out) {
    const int32_t count = tessara::util::DataInputStream(in).readInt();
    if (count < 0) throw IOError("Highscore count not valid: " + std::to_string(count));
    if (tooManyScores(count)) {
        throw TooLargeError("Highscore count " + std::to_string(count) + " is more than the " +
                            std::to_string(kMaxScores) + " a table may hold");
    }
    // Nothing is allocated for the count itself: records are read one by one, so memory grows
    // with the records the file really holds, and those read before a fault stay.
    bytesLeft -= 4;
    const bool fits = bytesLeft < 0 || int64_t(count) * kMinRecordBytes <= bytesLeft;
    try {
        for (int32_t i = 0; i < count; ++i) out.push_back(HighScore::read(in));
    } catch (const IOError&) {
        if (fits) throw;
        throw IOError("Highscore count " + std::to_string(count) + " does not fit the " + std::to_string(bytesLeft) +
                      " bytes that follow it");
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
    if (!mHighScores) mHighScores.emplace();
    readRecords(in, bytesLeft, *mHighScores);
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
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw saveFailed(target, EISDIR);
    removeLeftoverPartialFiles(target);

    // Another copy may have saved since this one loaded: the table on disk, then our new scores.
    std::vector<HighScore> merged;
    bool unreadable = false;
    try {
        // Bytes after the last counted record would be lost by this save: they are kept aside.
        readTableFile(merged, unreadable);
    } catch (const TooLargeError&) {
        unreadable = true;
        merged.clear();  // nothing is taken from a file beyond the limits: a new table starts
    } catch (const IOError&) {
        unreadable = true;  // the records read before the fault stay
    }
    merged.insert(merged.end(), sUnsaved.begin(), sUnsaved.end());
    // A full table stays a ranking: the lowest-ranked entries make room, of equal totals the
    // earliest (the table lists the later first), the new score itself when it ranks below all.
    // The table is full when it would pass either limit of the reader.
    int64_t bytes = kHeaderBytes;
    for (const HighScore& s : merged) bytes += s.recordBytes();
    const bool tooMany = tooManyScores(int64_t(merged.size()));
    const bool tooLarge = tooManyBytes(bytes);
    std::vector<HighScore> leftOut;
    const HighScoreComparator ranking;
    while (!merged.empty() && (tooManyScores(int64_t(merged.size())) || tooManyBytes(bytes))) {
        auto lowest = merged.begin();
        for (auto it = merged.begin(); it != merged.end(); ++it)
            if (ranking.compare(*it, *lowest) > 0) lowest = it;
        bytes -= lowest->recordBytes();
        leftOut.push_back(std::move(*lowest));
        merged.erase(lowest);
    }
    std::ostringstream data;
    tessara::util::DataOutputStream(data).writeInt(kFileVersion);
    tessara::util::DataOutputStream(data).writeInt(static_cast<int32_t>(merged.size()));
    for (const HighScore& s : merged) s.write(data);
    // What the reader would refuse is never written.
    if (tooManyBytes(int64_t(data.tellp()))) throw saveFailed(target, EFBIG);

    std::string tempName = partialFileTemplate(target);
    Fd fd(::mkstemp(tempName.data()));
    if (fd.get() < 0) {
        const int err = errno;
        throw saveFailed(folderOf(target), err);
    }
    RemoveOnExit temp(tempName);
    ::fchmod(fd.get(), newFileMode(target));
    // The new table is written under a temporary name; errors name the table it becomes.
    writeAll(fd.get(), data.str(), target);
    fd.close(target);

    if (unreadable) keepUnreadableFile(target);
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        throw saveFailed(target, errno);
    }
    temp.release();
    mHighScores = std::move(merged);
    sUnsaved.clear();
    if (!leftOut.empty()) {
        std::string names;
        for (const HighScore& s : leftOut) names += (names.empty() ? "" : ", ") + s.toString();
        std::string full;
        if (tooMany) full = std::to_string(kMaxScores) + " scores";
        if (tooLarge) full += (full.empty() ? "" : ", ") + std::to_string(kMaxFileBytes) + " bytes";
        kLog.warning(std::string(kHighScoreFilename) + " is full (" + full + "): left out the lowest-ranked score" +
                     (leftOut.size() > 1 ? "s " : " ") + names);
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
    // replace and make a new file beside it.
    const std::string target = saveTarget();
    Fd lock(openLockFile(target));
    if (lock.get() < 0) return failedPath(lockFileName(target), errno);
    // Whatever else stands under the name is kept aside and replaced; a directory cannot be.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return target + " is a directory";
    std::string probeName = partialFileTemplate(target);
    Fd probe(::mkstemp(probeName.data()));
    if (probe.get() < 0) {
        const int err = errno;
        return failedPath(folderOf(target), err);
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

void HighScoreManager::processHighscore(const HighScore& score, bool cheated, const std::string& gameVersion) {
    if (cheated) {
        kLog.fine("No high scores for cheaters!");
        return;
    }
    try {
        addScore(score);
        saveScores();
    } catch (const IOError& e) {
        kLog.warning("Could not process high score: " + describe(e));
        return;
    }
    uploadScore(score, gameVersion);
}

const std::string& HighScoreManager::getHighScoreURL() { return sHighScoreURL; }

void HighScoreManager::setHighScoreURL(const std::string& url) { sHighScoreURL = url; }

void HighScoreManager::reset() {
    mHighScores.reset();
    sUnsaved.clear();
    sLockWait = std::chrono::milliseconds(5000);
}

void HighScoreManager::setLockWait(std::chrono::milliseconds wait) { sLockWait = wait; }

}  // namespace quorvel::game::highscore
