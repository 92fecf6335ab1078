#pragma once
#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "game/highscore/HighScore.h"
#include "logging/Logger.h"

namespace quorvel::game::highscore {

// The local high-score table ("highscores.dat" in the working directory), the end-of-game
// step that stores a new score, and its upload to the score server.
//
// The file is never left half written: a save goes to a temporary file in the same
// directory ("highscores.dat.partial-" and six letters or digits) that then replaces the old
// one. A save killed before its rename leaves that file behind; the next load or save removes
// such leftovers. A file that could not be read is kept under "highscores.dat.unreadable"
// (".1", ".2", ... if taken) before a save replaces it; those copies are never removed.
//
// Several copies of the game may share one folder. A save holds an exclusive lock on
// "highscores.dat.lock", takes the table on disk again and adds this run's unsaved scores to
// it, so no copy drops another's entries; leftovers are removed only under that lock, when no
// save can be under way. While the file holds the very bytes this process last read or wrote
// (its size and a digest of its bytes tell), the table in memory is that file, and its records
// are not read again. A "highscores.dat" that is a symbolic link to a regular file is written
// through the link.
//
// A save error starts with "Could not find the highscore file: " where the table itself cannot be
// opened for writing (no new file can be made in its folder, or a directory stands under its name),
// then names the table; and with "Could not save the high scores: " for every other failure, then
// names the one path that failed (the table, its lock file, or the copy an unreadable table is kept
// as). The table is the file a save writes (through a link, the file it leads to); every path is
// absolute, and the system's reason follows.
class HighScoreManager {
public:
    static constexpr const char* kHighScoreFilename = "highscores.dat";
    static constexpr int32_t kFileVersion = 1;
    // Identifies this game on the score server.
    static constexpr int32_t kGameCode = 1;
    static constexpr const char* kUnreadableSuffix = ".unreadable";
    static constexpr const char* kPartialSuffix = ".partial-";
    static constexpr const char* kLockSuffix = ".lock";
    // Far more than anyone plays; a file beyond either is treated as unreadable.
    static constexpr int32_t kMaxScores = 1000000;
    static constexpr int64_t kMaxFileBytes = 32 * 1024 * 1024;
    // The longest the last save at exit waits for another copy's lock.
    static constexpr std::chrono::milliseconds kExitLockWait{2000};
    // The smallest record: a name length of 0, the total and the level.
    static constexpr int32_t kMinRecordBytes = 10;

    // Reads the table; no file means no scores. Throws IOError for a file that cannot be
    // read; the records read before the fault stay in the table.
    static void loadScores();
    // The count and records that follow the version word. A count beyond kMaxScores, or data
    // beyond kMaxFileBytes, is refused before any record is read.
    static void parseHighScoreFileVersion1(std::istream& in);
    static void addScore(const HighScore& score);
    // Merges the scores added since the last save into the table on disk and writes it
    // (nothing when there is no table); throws IOError on failure, the previous file then
    // stays as it was and the unsaved scores wait for the next save. A table at kMaxScores or
    // kMaxFileBytes keeps its best: the lowest-ranked entries are left out, and the log names them.
    static void saveScores();
    // When the game ends: the scores no save could write get one more try, waiting at most
    // kExitLockWait for the lock; each one still unsaved is logged as lost. Never throws.
    static void saveUnsavedScoresAtExit();
    // The table in file order, then addition order; null before the first load or addition.
    static const std::vector<HighScore>* getAllScores();
    // Logs each score that no save has written as lost, for the given reason; waits for nothing and
    // writes nothing (for a process that must end at once).
    static void logUnsavedScoresAsLost(const std::string& why);

    // Posts the score to the score server; failures are only logged.
    static void uploadScore(const HighScore& score, const std::string& gameVersion);

    // End of an uncheated game: add, save, upload. Failures are logged, never thrown. Gives the
    // save error's message when the score could not be saved (it then waits in memory for the
    // next save), none otherwise.
    static std::optional<std::string> processHighscore(const HighScore& score, bool cheated,
                                                       const std::string& gameVersion);

    // The address scores are posted to: https://<score server host>/highscore.php.
    static const std::string& getHighScoreURL();
    static void setHighScoreURL(const std::string& url);

    // Why no save can succeed here (a read-only or vanished folder, a directory under the
    // table's name), found by trying what a save does; none when saving works. The path and
    // reason read as the save error gives them after its first words.
    static std::optional<std::string> whyScoresCannotBeSaved();

    // Forgets the table and what was learnt about the file (a fresh start, used by tests).
    static void reset();
    // How long a save waits for another copy's save to finish (a seam for tests).
    static void setLockWait(std::chrono::milliseconds wait);

private:
    friend class HighScore;
    static void clearLatest();
    static void saveScores(std::chrono::milliseconds lockWait);
    static void keepUnreadableFile(const std::string& path);
    static void removeLeftoverPartialFiles(const std::string& dir);

    static logging::Logger& kLog;
    static std::optional<std::vector<HighScore>> mHighScores;
    // Scores added in this run that no save has written yet.
    static std::vector<HighScore> sUnsaved;
    static std::chrono::milliseconds sLockWait;
    static std::string sHighScoreURL;
};

}  // namespace quorvel::game::highscore
