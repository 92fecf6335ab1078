#pragma once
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
class HighScoreManager {
public:
    static constexpr const char* kHighScoreFilename = "highscores.dat";
    static constexpr int32_t kFileVersion = 1;
    // Identifies this game on the score server.
    static constexpr int32_t kGameCode = 1;
    static constexpr const char* kUnreadableSuffix = ".unreadable";
    static constexpr const char* kPartialSuffix = ".partial-";

    // Reads the table; no file means no scores. Throws IOError for a file that cannot be
    // read; the records read before the fault stay in the table.
    static void loadScores();
    // The count and records that follow the version word.
    static void parseHighScoreFileVersion1(std::istream& in);
    static void addScore(const HighScore& score);
    // Writes the whole table (nothing when there is none); throws IOError on failure, the
    // previous file then stays as it was.
    static void saveScores();
    // The table in file order, then addition order; null before the first load or addition.
    static const std::vector<HighScore>* getAllScores();

    // Posts the score to the score server; failures are only logged.
    static void uploadScore(const HighScore& score, const std::string& gameVersion);

    // End of an uncheated game: add, save, upload. Failures are logged, never thrown.
    static void processHighscore(const HighScore& score, bool cheated, const std::string& gameVersion);

    // The address scores are posted to: https://<score server host>/highscore.php.
    static const std::string& getHighScoreURL();
    static void setHighScoreURL(const std::string& url);

    // Forgets the table and what was learnt about the file (a fresh start, used by tests).
    static void reset();

private:
    friend class HighScore;
    static void clearLatest();
    static void keepUnreadableFile();
    static void removeLeftoverPartialFiles();

    static logging::Logger& kLog;
    static std::optional<std::vector<HighScore>> mHighScores;
    // The file on disk could not be read and must be kept before it is replaced.
    static bool sFileUnreadable;
    static std::string sHighScoreURL;
};

}  // namespace quorvel::game::highscore
