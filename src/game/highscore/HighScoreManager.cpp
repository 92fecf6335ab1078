#include "game/highscore/HighScoreManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "files/FileCopy.h"
#include "files/FileError.h"
#include "files/FileLock.h"
#include "files/Paths.h"
#include "files/ReplacementFile.h"
#include "game/highscore/TableFile.h"
#include "game/highscore/TableRecords.h"
#include "logging/AppLog.h"
#include "net/HttpsPost.h"
#include "net/ScoreServerSettings.h"
#include "util/Errors.h"
#include "util/Text.h"

namespace quorvel::game::highscore {

logging::Logger& HighScoreManager::kLog = logging::appLogger();
std::optional<std::vector<HighScore>> HighScoreManager::mHighScores;
std::vector<HighScore> HighScoreManager::sUnsaved;
std::chrono::milliseconds HighScoreManager::sLockWait{5000};
std::string HighScoreManager::sHighScoreURL = std::string("https://") + net::kScoreServerHost + "/highscore.php";

namespace {

// A save that failed: where, why, and whether the table itself could not be opened for writing (no
// new file can be made in its folder, or a directory stands under its name). The start-up notice
// gives where and why; the save error puts its first words before them. Where is the one path at
// fault, absolute while the working folder exists: when the table cannot be opened for writing,
// the table, also where the system named its folder.
struct SaveFailure {
    bool tableNotWritable;
    std::string path;
    std::string reason;

    SaveFailure(bool notWritable, const std::string& at, std::string why)
        : tableNotWritable(notWritable), path(files::absolute(at)), reason(std::move(why)) {}
    SaveFailure(bool notWritable, const files::FileError& e) : SaveFailure(notWritable, e.path(), e.reason()) {}

    std::string where() const { return path + ": " + reason; }
    IOError error() const {
        return IOError(
            std::string(tableNotWritable ? "Could not find the highscore file: " : "Could not save the high scores: ") +
            where());
    }
};

// Any save failure but the table's own opening for writing.
IOError saveFailed(const files::FileError& e) { return SaveFailure(false, e).error(); }

// The table file as this process last read it whole or wrote it, while the table in memory is
// that file's records followed by the unsaved scores; none otherwise. A save that finds the file
// still so need not read its records again: every copy of the game replaces the file whole, and
// whatever else changed its bytes shows in the digest.
std::optional<TableContent> sKnownTable;

// Where a save writes: the table's own name, or the regular file a link under it leads to.
std::string saveTarget() { return files::regularFileBehindLinks(HighScoreManager::kHighScoreFilename); }

std::string lockFileName(const std::string& target) { return target + HighScoreManager::kLockSuffix; }

// The table itself cannot be opened for writing: it is named, also where its folder is at fault.
SaveFailure tableNotWritable(const std::string& target, const std::string& reason) {
    return SaveFailure(true, target, reason);
}

// Why the lock file could not be opened or made. Where it is not there yet and the folder takes no
// new file, the folder is at fault, and no table could be written there either: the same failure
// as when the lock file exists and the new table cannot be made.
SaveFailure lockFileFailure(const std::string& target, const files::FileError& e) {
    struct stat st {};
    if ((e.error() == EACCES || e.error() == EROFS) && ::lstat(lockFileName(target).c_str(), &st) != 0 &&
        errno == ENOENT)
        return tableNotWritable(target, e.reason());
    return SaveFailure(false, e);
}

// The lock every copy of the game takes before it touches the table on disk, waiting up to `wait`
// for another copy's save; throws IOError when the lock file cannot be made or the wait runs out.
files::FileLock takeTableLock(const std::string& target, std::chrono::milliseconds wait) {
    const std::string name = lockFileName(target);
    std::optional<files::FileLock> lock;
    try {
        lock = files::FileLock::take(name, wait);
    } catch (const files::FileError& e) {
        throw lockFileFailure(target, e).error();
    }
    if (!lock) {
        throw SaveFailure(false, name,
                          "another copy of the game kept it locked for " + std::to_string(wait.count()) + " ms")
            .error();
    }
    return std::move(*lock);
}

// A directory under the table's name, which no save can replace.
std::optional<SaveFailure> tableIsADirectory(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return tableNotWritable(target, std::strerror(EISDIR));
    return std::nullopt;
}

// The table on disk as a save finds it, under the lock.
struct TableOnDisk {
    // The file is the one this process last read or wrote: the table in memory is its records.
    bool unchanged = false;
    // Otherwise its records (those read before a fault, none beyond the limits).
    std::vector<HighScore> records;
    // It could not be read whole and is kept aside before it is replaced.
    bool unreadable = false;
};

TableOnDisk readTableOnDisk() {
    TableOnDisk disk;
    try {
        const files::FileDescriptor file = TableFile::open();
        if (!file.isOpen()) return disk;
        disk.unchanged = TableFile::speedUps.knownTable && sKnownTable && TableFile::holds(file, *sKnownTable);
        // Bytes after the last counted record would be lost by this save: they are kept aside.
        if (!disk.unchanged) TableFile::read(file, disk.records, disk.unreadable);
    } catch (const TooLargeError&) {
        disk.unreadable = true;
        disk.records.clear();  // nothing is taken from a file beyond the limits: a new table starts
    } catch (const IOError&) {
        disk.unreadable = true;  // the records read before the fault stay
    }
    return disk;
}

// Which entries a save leaves out so that the table keeps within the reader's limits, and why.
struct LeftOut {
    // The lowest-ranked (by total, as the high-score screen ranks), of equal totals the earliest,
    // as the table lists the later first; in the order they go.
    std::vector<size_t> entries;
    // Marks them by place (empty when none go).
    std::vector<char> marks;
    // The entries written and the bytes they take.
    int32_t count = 0;
    int64_t bytes = 0;
    // The limits the table reached ("1000000 scores", "33554432 bytes").
    std::string full;
};

// The `k` lowest-ranked entries, lowest first, as keys: the total with the sign bit flipped (so
// that unsigned order is the totals' order), then the place. One pass keeps the lowest seen so far
// in a heap of at most `k`; most entries rank above its top and cost one comparison.
std::vector<uint64_t> lowestRanked(const std::vector<HighScore>& table, size_t k) {
    std::vector<uint64_t> heap;
    heap.reserve(std::min(k, table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        const uint32_t total = static_cast<uint32_t>(table[i].getTotalScore()) ^ 0x80000000u;
        const uint64_t key = (uint64_t(total) << 32) | i;
        if (heap.size() < k) {
            heap.push_back(key);
            std::push_heap(heap.begin(), heap.end());
        } else if (key < heap.front()) {
            std::pop_heap(heap.begin(), heap.end());
            heap.back() = key;
            std::push_heap(heap.begin(), heap.end());
        }
    }
    std::sort_heap(heap.begin(), heap.end());
    return heap;
}

// The lowest-ranked entries go until the rest fits; the rest is never ranked. How many must go is
// guessed from the excess over the limits (a long new name needs the room of many), and the guess
// doubled while it falls short.
LeftOut entriesBeyondTheLimits(const std::vector<HighScore>& table) {
    LeftOut out;
    int64_t bytes = TableFile::kHeaderBytes;
    for (const HighScore& s : table) bytes += s.recordBytes();
    const bool tooMany = TableFile::tooManyScores(int64_t(table.size()));
    const bool tooLarge = TableFile::tooManyBytes(bytes);
    if (tooMany) out.full = std::to_string(HighScoreManager::kMaxScores) + " scores";
    if (tooLarge)
        out.full += (out.full.empty() ? "" : ", ") + std::to_string(HighScoreManager::kMaxFileBytes) + " bytes";
    size_t kept = table.size();
    out.bytes = bytes;
    if (tooMany || tooLarge) {
        if (table.size() > UINT32_MAX)
            throw IOError("A table of " + std::to_string(table.size()) + " scores cannot be ranked");
        const int64_t averageRecord = std::max<int64_t>(1, (bytes - TableFile::kHeaderBytes) / int64_t(table.size()));
        size_t guess = size_t(std::max<int64_t>(int64_t(table.size()) - HighScoreManager::kMaxScores,
                                                (bytes - HighScoreManager::kMaxFileBytes) / averageRecord + 1)) +
                       16;
        while (true) {
            const std::vector<uint64_t> lowest = lowestRanked(table, guess);
            kept = table.size();
            out.bytes = bytes;
            out.entries.clear();
            for (size_t n = 0;
                 n < lowest.size() && (TableFile::tooManyScores(int64_t(kept)) || TableFile::tooManyBytes(out.bytes));
                 ++n) {
                const auto i = static_cast<size_t>(lowest[n] & 0xFFFFFFFFu);
                out.bytes -= table[i].recordBytes();
                --kept;
                out.entries.push_back(i);
            }
            const bool fits = !TableFile::tooManyScores(int64_t(kept)) && !TableFile::tooManyBytes(out.bytes);
            if (fits || lowest.size() == table.size()) break;
            guess *= 2;
        }
        out.marks.assign(table.size(), 0);
        for (const size_t i : out.entries) out.marks[i] = 1;
    }
    out.count = static_cast<int32_t>(kept);
    return out;
}

// Removes the entries left out from the table in memory, keeping the order of the rest.
void removeLeftOut(std::vector<HighScore>& table, const LeftOut& leftOut) {
    if (leftOut.entries.empty()) return;
    size_t kept = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (leftOut.marks[i]) continue;
        if (kept != i) table[kept] = std::move(table[i]);
        ++kept;
    }
    table.erase(table.begin() + std::ptrdiff_t(kept), table.end());
}

// Writes the table, but the entries left out, into `file`, made beside the save target, and makes
// it durable; gives what was written. Errors name the table the file becomes.
TableContent writeNewTable(std::optional<files::ReplacementFile>& file, const std::string& target,
                           const std::vector<HighScore>& table, const LeftOut& leftOut) {
    // What the reader would refuse is never written.
    if (TableFile::tooManyScores(leftOut.count) || TableFile::tooManyBytes(leftOut.bytes))
        throw SaveFailure(false, target, std::strerror(EFBIG)).error();
    try {
        file.emplace(target, HighScoreManager::kPartialSuffix);
    } catch (const files::FileError& e) {
        throw tableNotWritable(target, e.reason()).error();
    }
    try {
        const TableContent written = TableFile::write(*file, table, leftOut.marks, leftOut.count, leftOut.bytes);
        file->finish();
        // The records' sizes were miscounted.
        if (int64_t(written.size) != leftOut.bytes) throw files::FileError(target, EIO);
        return written;
    } catch (const files::FileError& e) {
        throw saveFailed(e);
    }
}

}  // namespace

void HighScoreManager::removeLeftoverPartialFiles(const std::string& target) {
    for (const std::string& name : files::ReplacementFile::removeLeftovers(target, kPartialSuffix))
        kLog.fine("Removed the unfinished high score file " + name);
}

void HighScoreManager::loadScores() {
    mHighScores.reset();
    sUnsaved.clear();
    sKnownTable.reset();
    const std::string target = saveTarget();
    // Leftovers of a killed save go only while no save can be under way. Most folders hold none,
    // and a load then takes no lock.
    try {
        if (files::ReplacementFile::leftoversMayExist(target, kPartialSuffix)) {
            if (const auto lock = files::FileLock::take(lockFileName(target), std::chrono::milliseconds(0)))
                removeLeftoverPartialFiles(target);
        }
    } catch (const files::FileError&) {
        // A folder that is read-only gives no lock, and has no leftovers a load could remove.
    }
    std::vector<HighScore> read;
    try {
        const files::FileDescriptor file = TableFile::open();
        if (!file.isOpen()) return;
        bool trailingData = false;
        const TableContent content = TableFile::read(file, read, trailingData);
        mHighScores = std::move(read);
        // Bytes after the records are not in memory: the next save must see them.
        if (!trailingData) sKnownTable = content;
    } catch (const IOError&) {
        if (!read.empty()) mHighScores = std::move(read);
        throw;
    }
}

void HighScoreManager::parseHighScoreFileVersion1(std::istream& in) {
    // The stream stands for a file after its version word. It is read to its end, but never beyond
    // one byte more than such a file may hold, whether or not it can tell its size; the records
    // are then taken from memory as a file's are.
    const size_t most = size_t(kMaxFileBytes - 4) + 1;
    std::string rest;
    char piece[64 * 1024];
    while (rest.size() < most) {
        in.read(piece, std::streamsize(std::min(sizeof piece, most - rest.size())));
        rest.append(piece, size_t(in.gcount()));
        if (!in) break;
    }
    if (TableFile::tooManyBytes(4 + int64_t(rest.size()))) {
        throw TooLargeError("Highscore data of " + std::to_string(4 + rest.size()) +
                            " bytes or more is more than the " + std::to_string(kMaxFileBytes) + " a table may have");
    }
    sKnownTable.reset();
    if (!mHighScores) mHighScores.emplace();
    TableRecords::BytesInMemory bytes(rest);
    TableFile::readAfterVersion(bytes, int64_t(rest.size()), *mHighScores);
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
    const files::FileLock lock = takeTableLock(target, lockWait);
    // Whatever else stands under the name is kept aside and replaced; a directory cannot be.
    if (const auto directory = tableIsADirectory(target)) throw directory->error();
    removeLeftoverPartialFiles(target);

    // Another copy may have saved since this one loaded: the table on disk, then our new scores.
    // While the file is the one this process last read or wrote, that is the table in memory.
    TableOnDisk disk = readTableOnDisk();
    if (!disk.unchanged) disk.records.insert(disk.records.end(), sUnsaved.begin(), sUnsaved.end());
    std::vector<HighScore>& table = disk.unchanged ? *mHighScores : disk.records;

    // A full table stays a ranking: the lowest-ranked entries make room, the new score itself
    // when it ranks below all. The table is full when it would pass either limit of the reader.
    const LeftOut leftOut = entriesBeyondTheLimits(table);
    std::optional<files::ReplacementFile> file;
    const TableContent written = writeNewTable(file, target, table, leftOut);
    try {
        if (disk.unreadable) keepUnreadableFile(target);
        file->replaceTarget();
    } catch (const files::FileError& e) {
        throw saveFailed(e);
    }

    std::string leftOutNames;
    for (const size_t i : leftOut.entries) leftOutNames += (leftOutNames.empty() ? "" : ", ") + table[i].toString();
    removeLeftOut(table, leftOut);
    if (!disk.unchanged) mHighScores = std::move(disk.records);
    sUnsaved.clear();
    sKnownTable = written;
    if (!leftOut.entries.empty()) {
        kLog.warning(std::string(kHighScoreFilename) + " is full (" + leftOut.full +
                     "): left out the lowest-ranked score" + (leftOut.entries.size() > 1 ? "s " : " ") + leftOutNames);
    }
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
        if (!files::copyToNewFile(path, name)) continue;
        kLog.warning("Kept the unreadable high score file as " + name);
        return;
    }
    throw files::FileError(base + ".999", EEXIST);
}

std::optional<std::string> HighScoreManager::whyScoresCannotBeSaved() {
    // What a save does short of writing the table: open the lock file, find a table it can
    // replace and make a new file beside it. Each failure reads as the save's would.
    const std::string target = saveTarget();
    try {
        files::FileLock::open(lockFileName(target));
    } catch (const files::FileError& e) {
        return lockFileFailure(target, e).where();
    }
    if (const auto directory = tableIsADirectory(target)) return directory->where();
    try {
        files::ReplacementFile probe(target, kPartialSuffix);  // removed as it goes
    } catch (const files::FileError& e) {
        return tableNotWritable(target, e.reason()).where();
    }
    return std::nullopt;
}

const std::vector<HighScore>* HighScoreManager::getAllScores() { return mHighScores ? &*mHighScores : nullptr; }

void HighScoreManager::logUnsavedScoresAsLost(const std::string& why) {
    for (const HighScore& s : sUnsaved) kLog.warning("Lost the high score " + s.toString() + ", not saved: " + why);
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
