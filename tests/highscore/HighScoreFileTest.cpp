/*
 * Tests the high-score table's file format and persistence through HighScoreManager. Expected
 * files are built by hand: a big-endian version and record count, then for each record a two-byte
 * big-endian name length, the stored name bytes, and the big-endian score and level. The tests
 * cover byte-exact round trips of names with NUL and characters beyond U+FFFF, missing,
 * unreadable, cut-short and unwritable files, removal of temporary files left by a killed save,
 * and the end-of-game step that saves and then uploads. They also cover where over-long names are
 * cut and how HighScoreComparator orders scores. Each fixture test runs in a new temporary working
 * directory with the network check forced to fail.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "game/highscore/HighScore.h"
#include "game/highscore/HighScoreComparator.h"
#include "game/highscore/HighScoreManager.h"
#include "net/HttpsPost.h"
#include "support/TempDir.h"
#include "tessara/SortedList.h"
#include "util/Errors.h"

using namespace quorvel;
using namespace quorvel::game::highscore;
namespace fs = std::filesystem;

namespace {

// Most significant byte first; each cast keeps only the low eight bits, so be32(1) gives the bytes
// 00 00 00 01.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length prefix counts the bytes as given, so record("one", 10, 1) is 00 03 'o' 'n' 'e', then
// 00 00 00 0A and 00 00 00 01. The unsigned casts store negative numbers in two's complement.
std::string record(const std::string& nameBytes, int32_t score, int32_t level) {
    return std::string{static_cast<char>(nameBytes.size() >> 8), static_cast<char>(nameBytes.size())} + nameBytes +
           be32(static_cast<uint32_t>(score)) + be32(static_cast<uint32_t>(level));
}

// Reads the file as binary so the stored NUL and high bytes come back unchanged. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const HighScore& s : *HighScoreManager::getAllScores()) out.push_back(s.getUserName());
    return out;
}

// Every test runs in a fresh working directory with an empty table and no network.
class HighScoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        HighScoreManager::reset();
        // The connection check fails in every test, so processHighscore never reaches the network
        // and its upload only logs a failure.
        net::HttpsPost::setConnectionCheck([] { return false; });
    }
    void TearDown() override {
        HighScoreManager::reset();
        net::HttpsPost::setConnectionCheck(nullptr);
    }
    test::TempDir mDir;
    // mCwd is declared after mDir, so the directory exists before it is entered and is left again
    // before TempDir removes it.
    test::ScopedCwd mCwd{mDir.path()};
};

}  // namespace

TEST_F(HighScoreFile, RecordBytesAndRoundTrip) {
    // é is two bytes, U+0000 two bytes (C0 80), U+1F600 two three-byte halves.
    HighScoreManager::addScore(HighScore(std::string("\xC3\xA9\0x", 4), 5, 2));
    HighScoreManager::addScore(HighScore("\xF0\x9F\x98\x80", -7, INT32_MAX));
    HighScoreManager::saveScores();
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(2) + record(std::string("\xC3\xA9\xC0\x80x", 5), 5, 2) +
                                              record("\xED\xA0\xBD\xED\xB8\x80", -7, INT32_MAX));

    const std::vector<std::string> cases = {
        "",
        "Ren\xC3\xA9\x65 Fran\xC3\xA7oise \xC3\x89lo\xC3\xAFse M\xC3\xBCller-\xC3\x85str\xC3\xB6m",  // 40 characters
        std::string("nul\0in\0side", 11),
        "clef \xF0\x9D\x84\x9E and \xF0\x9F\x98\x80 \xE2\x82\xAC",
        "Unknown",
    };
    HighScoreManager::reset();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Scores i * 1000 - 1 give -1, 999, 1999 and so on, so a negative score is part of the
        // round trip.
        HighScoreManager::addScore(HighScore(cases[i], static_cast<int32_t>(i * 1000) - 1, static_cast<int32_t>(i)));
    }
    HighScoreManager::saveScores();
    HighScoreManager::loadScores();
    ASSERT_NE(HighScoreManager::getAllScores(), nullptr);
    EXPECT_EQ(names(), cases);
    const auto& loaded = *HighScoreManager::getAllScores();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(loaded[i].getTotalScore(), static_cast<int32_t>(i * 1000) - 1);
        EXPECT_EQ(loaded[i].getHighestLevel(), static_cast<int32_t>(i));
        // The latest flag is not stored in the file, so nothing loaded is marked latest.
        EXPECT_FALSE(loaded[i].isLatest());
    }
}

// Bytes that are not plain UTF-8 (lone surrogates and C0 80) are written back byte for byte after
// a load.
TEST_F(HighScoreFile, StoredBytesSurviveLoadAndSaveUnchanged) {
    // A surrogate pair, a lone high and a lone low surrogate, and U+0000.
    const std::string file = be32(1) + be32(3) + record("\xED\xA0\xBD\xED\xB8\x80", 1, 1) +
                             record("a\xED\xA0\x80z", 2, 2) + record("\xED\xB0\x80\xC0\x80", 3, 3);
    writeFile("highscores.dat", file);
    HighScoreManager::loadScores();
    HighScoreManager::saveScores();
    EXPECT_EQ(readFile("highscores.dat"), file);
}

TEST_F(HighScoreFile, MissingFileMeansNoScoresAndNothingWritten) {
    HighScoreManager::loadScores();
    EXPECT_EQ(HighScoreManager::getAllScores(), nullptr);
    HighScoreManager::saveScores();
    // With no file and no scores the table stays null, and saving writes nothing.
    EXPECT_FALSE(fs::exists("highscores.dat"));
}

// After each failed load, the scores read before the error stay in memory. The next save moves the
// old file aside to highscores.dat.unreadable, then .unreadable.1 and so on, because the earlier
// copies still exist; kept tracks the next suffix. A declared count of 0xFFFFFFFF is read as a
// signed -1.
TEST_F(HighScoreFile, UnreadableFilesKeepWhatWasReadAndAreKeptAside) {
    const std::string one = record("one", 10, 1);
    const std::string two = record("two", 20, 2);
    struct Case {
        const char* what;
        std::string bytes;
        size_t recordsRead;
        const char* error;
    };
    const Case cases[] = {
        {"version 2", be32(2) + be32(1) + one, 0, "IOError: Highscore file version not recognized: 2"},
        {"empty file", "", 0, "IOError: Unexpected end of file"},
        {"cut inside the second record", be32(1) + be32(2) + one + two.substr(0, 6), 1,
         "IOError: Unexpected end of file"},
        {"huge count", be32(1) + be32(0x7FFFFFFF) + one + two, 2, "IOError: Unexpected end of file"},
        {"negative count", be32(1) + be32(0xFFFFFFFF) + one, 0, "IOError: Highscore count not valid: -1"},
        {"malformed name", be32(1) + be32(2) + one + record("\xFF", 1, 1), 1, "IOError: malformed input around byte 0"},
        // Loads without complaint, but the bytes after the counted records are kept.
        {"data after the last record", be32(1) + be32(1) + one + two, 1, nullptr},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("highscores.dat", c.bytes);
        try {
            HighScoreManager::loadScores();
            // Only the case with data after the last record loads without throwing.
            EXPECT_EQ(c.error, nullptr) << "loaded";
        } catch (const IOError& e) {
            EXPECT_EQ(describe(e), c.error ? c.error : "(none)");
        }
        const auto* scores = HighScoreManager::getAllScores();
        EXPECT_EQ(scores ? scores->size() : 0u, c.recordsRead);

        test::LogCapture log;
        HighScoreManager::addScore(HighScore("new", 5, 1));
        HighScoreManager::saveScores();
        const std::string keptName =
            std::string("highscores.dat.unreadable") + (kept == 0 ? "" : "." + std::to_string(kept));
        ++kept;
        EXPECT_EQ(readFile(keptName), c.bytes);
        EXPECT_TRUE(log.contains("WARNING Kept the unreadable high score file as " + keptName));
        // The count is one more than the records read, to make room for the "new" record appended
        // below.
        std::string expected = be32(1) + be32(static_cast<uint32_t>(c.recordsRead + 1));
        if (c.recordsRead > 0) expected += one;
        if (c.recordsRead > 1) expected += two;
        EXPECT_EQ(readFile("highscores.dat"), expected + record("new", 5, 1));

        // Once replaced, the good file is not kept again.
        HighScoreManager::saveScores();
        // kept has already been advanced, so this checks the next numbered name, which a second
        // save of a readable file must not create.
        EXPECT_FALSE(fs::exists("highscores.dat.unreadable." + std::to_string(kept)));
    }
}

TEST_F(HighScoreFile, SaveFailingHalfwayLeavesTheOldFile) {
    HighScoreManager::addScore(HighScore("kept", 1, 1));
    HighScoreManager::saveScores();
    const std::string before = readFile("highscores.dat");
    // Each of these records takes 2 + 100 + 8 = 110 bytes, so the new file passes the 300-byte
    // limit partway through.
    for (int i = 0; i < 20; ++i) HighScoreManager::addScore(HighScore(std::string(100, 'x'), i, i));

    // The file-size limit makes the write stop with an error after 300 bytes.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    test::LogCapture log;
    const HighScore last("last", 99, 9);
    HighScoreManager::processHighscore(last, false, "1.0");
    // The limit and the handler are restored before any assertion, so a failure cannot leave the
    // test process limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The save writes a temporary file and replaces the old one only on success, so the old bytes
    // remain and the directory holds only highscores.dat.
    EXPECT_EQ(readFile("highscores.dat"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << "a temporary file was left";
    ASSERT_EQ(log.lines().size(), 1u);
    // The save's IOError is caught and logged as a single line; no upload line follows it.
    EXPECT_EQ(log.lines()[0],
              "WARNING Could not process high score: IOError: Could not write the highscore file: File too large");
    // The score stays in memory for this run.
    EXPECT_EQ(HighScoreManager::getAllScores()->back().getUserName(), "last");
}

TEST_F(HighScoreFile, LeftoversOfAKilledSaveAreRemovedByTheNextLoadOrSave) {
    HighScoreManager::addScore(HighScore("kept", 1, 1));
    HighScoreManager::saveScores();
    const std::string before = readFile("highscores.dat");

    // A save killed between creating its temporary file and the rename: the file-size limit
    // with the default signal action ends the child in the middle of its write.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 20; ++i) HighScoreManager::addScore(HighScore(std::string(100, 'x'), i, i));
        // The default action of SIGXFSZ terminates the child in the middle of its write, before
        // any rename.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{300, 300};
        setrlimit(RLIMIT_FSIZE, &small);
        HighScoreManager::saveScores();
        // Reached only if the save was not killed; _exit skips the test framework's exit handlers
        // in the child.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed";
    // Lists the files whose names start with the save's temporary prefix, sorted so the
    // comparisons do not depend on directory order.
    auto partials = [] {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().rfind("highscores.dat.partial-", 0) == 0)
                found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    ASSERT_EQ(partials().size(), 1u) << "the killed save left no temporary file";
    EXPECT_EQ(readFile("highscores.dat"), before);

    // Names that are not a save's own stay: kept-aside copies, other files, near misses.
    const std::vector<std::string> others = {
        "highscores.dat.unreadable",  "highscores.dat.unreadable.1",    "highscores.dat.backup",
        "highscores.dat.partial-abc", "highscores.dat.partial-abcdefg", "highscores.dat.partial-ab.def",
    };
    for (const std::string& name : others) writeFile(name, "mine");
    // Six letters and digits after the prefix are shaped like a save's own temporary name. The
    // near misses (three or seven characters, or a '.') must be left alone.
    writeFile("highscores.dat.partial-Zz09aB", "leftover");
    // The load removes both the killed save's file and this planted one, keeps the near misses,
    // and reads only the "kept" record.
    HighScoreManager::loadScores();
    EXPECT_EQ(partials(), (std::vector<std::string>{"highscores.dat.partial-ab.def", "highscores.dat.partial-abc",
                                                    "highscores.dat.partial-abcdefg"}));
    for (const std::string& name : others) EXPECT_EQ(readFile(name), "mine") << name;
    EXPECT_EQ(names(), (std::vector<std::string>{"kept"}));

    // A save also removes a leftover with the save's own name pattern.
    writeFile("highscores.dat.partial-q1w2e3", "leftover");
    HighScoreManager::addScore(HighScore("next", 2, 2));
    HighScoreManager::saveScores();
    EXPECT_FALSE(fs::exists("highscores.dat.partial-q1w2e3"));
    HighScoreManager::loadScores();
    EXPECT_EQ(names(), (std::vector<std::string>{"kept", "next"}));
}

TEST_F(HighScoreFile, EndOfGameStep) {
    test::LogCapture log;
    // A cheating game logs one line and never touches the table or the file.
    HighScoreManager::processHighscore(HighScore("cheat", 1, 1), true, "1.0");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"FINE No high scores for cheaters!"});
    EXPECT_EQ(HighScoreManager::getAllScores(), nullptr);

    // Saved, then uploaded: offline, the upload only logs its failure.
    log.clear();
    HighScoreManager::processHighscore(HighScore("Ann", 300, 4), false, "1.0");
    // The file is written before the upload; offline, the upload logs its failure with an empty
    // result.
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(1) + record("Ann", 300, 4));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"FINE Uploading high score: Ann\t300\t4",
                                                     "WARNING Highscore upload failure, result = "}));

    // A working directory that is gone cannot be written: the score stays in memory only.
    test::TempDir gone;
    test::ScopedCwd cwd(gone.path());
    // Removing the directory while it is the working directory makes the save fail, yet the score
    // is still added to the in-memory table.
    fs::remove(gone.path());
    log.clear();
    HighScoreManager::processHighscore(HighScore("Bob", 200, 3), false, "1.0");
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "WARNING Could not process high score: IOError: Could not find the highscore file: "
                               "highscores.dat"});
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bob"}));
}

// The stored form of a name must fit 65535 bytes, and the name is cut there on a character
// boundary. For example, each é is two bytes and 65535 / 2 rounds down to 32767 characters, or
// 65534 bytes. The four-byte character becomes six stored bytes, so it is dropped whole after
// 65534 'a's. The NUL takes two stored bytes (65533 + 2 = 65535), so only the 'c' is cut.
TEST_F(HighScoreFile, OverlongNamesAreCutOnACharacterBoundary) {
    struct Case {
        std::string name;
        std::string kept;
    };
    const std::string a65534(65534, 'a');
    std::string e70000;
    for (int i = 0; i < 70000; ++i) e70000 += "\xC3\xA9";
    const Case cases[] = {
        {std::string(65535, 'a'), std::string(65535, 'a')},  // exactly fits
        {std::string(65536, 'a'), std::string(65535, 'a')},
        {e70000, e70000.substr(0, 2 * 32767)},  // é never split
        {a65534 + "\xF0\x9F\x98\x80", a65534},  // both halves or neither
        {std::string(65533, 'b') + std::string(1, '\0') + "c", std::string(65533, 'b') + std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        HighScore s(c.name, 1, 1);
        EXPECT_EQ(s.getUserName().size(), c.kept.size());
        EXPECT_EQ(s.getUserName(), c.kept);
        // setUserName applies the same cut as the constructor.
        s.setUserName(c.name);
        EXPECT_EQ(s.getUserName(), c.kept);
        HighScoreManager::addScore(s);
    }
    HighScoreManager::saveScores();
    HighScoreManager::loadScores();
    ASSERT_EQ(HighScoreManager::getAllScores()->size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ((*HighScoreManager::getAllScores())[i].getUserName(), cases[i].kept);
}

TEST(HighScore, DefaultsLatestAndText) {
    HighScoreManager::reset();
    HighScore unknown;
    // A default HighScore is named "Unknown" with score and level 0.
    EXPECT_EQ(unknown.toString(), "Unknown\t0\t0");

    HighScore first("first", 10, 1);
    first.setLatest();
    HighScoreManager::addScore(first);
    HighScore second("second", 20, 2);
    second.setLatest();
    // Adding a score marked latest clears the mark on the one added before it.
    HighScoreManager::addScore(second);
    const auto& all = *HighScoreManager::getAllScores();
    EXPECT_FALSE(all[0].isLatest());
    EXPECT_TRUE(all[1].isLatest());
    HighScoreManager::reset();
}

TEST(HighScoreComparator, MetricsAndExtremes) {
    const HighScore low("low", 100, 9);
    const HighScore high("high", 500, 2);
    const HighScore tie("tie", 500, 7);
    HighScoreComparator byScore;
    EXPECT_EQ(byScore.getCompareMetric(), HighScoreComparator::METRIC_TOTAL_SCORE);
    // compare returns the second total minus the first, so a negative result puts the first
    // argument first and higher totals sort first: 500 - 100 = 400.
    EXPECT_EQ(byScore.compare(low, high), 400);
    EXPECT_EQ(byScore.compare(high, low), -400);
    EXPECT_EQ(byScore.compare(high, tie), 0);

    HighScoreComparator byLevel(HighScoreComparator::METRIC_HIGHEST_LEVEL);
    EXPECT_LT(byLevel.compare(low, high), 0);  // the higher level first whatever the score
    // By level the result is likewise the second minus the first: 7 - 2 = 5. An unrecognised
    // metric such as 7 compares everything as equal.
    EXPECT_EQ(byLevel.compare(high, tie), 5);
    byLevel.setCompareMetric(7);
    EXPECT_EQ(byLevel.compare(low, high), 0);

    // Far-apart totals keep the right order (a wrapping subtraction would swap them).
    const HighScore best("best", INT32_MAX, 1);
    const HighScore worst("worst", INT32_MIN, 1);
    // INT32_MAX minus INT32_MIN does not fit in 32 bits, yet the signs must still put the best
    // total first.
    EXPECT_LT(byScore.compare(best, worst), 0);
    EXPECT_GT(byScore.compare(worst, best), 0);
}

TEST(HighScoreComparator, TableOrderAmongEqualTotals) {
    // As the high-score screen lists the table: best first, the later of equal totals first.
    const std::vector<HighScore> table = {{"a", 300, 1}, {"b", 500, 1},       {"c", 300, 1},      {"d", 100, 1},
                                          {"e", 300, 1}, {"f", INT32_MIN, 1}, {"g", INT32_MAX, 1}};
    const HighScoreComparator cmp;
    tessara::SortedList<HighScore> sorted(table,
                                          [cmp](const HighScore& x, const HighScore& y) { return cmp.compare(x, y); });
    std::string order;
    for (size_t i = 0; i < sorted.size(); ++i) order += sorted.get(i).getUserName();
    // g (INT32_MAX) and b (500) come first, then the three totals of 300 latest-first (e, c, a),
    // then d (100), then f (INT32_MIN).
    EXPECT_EQ(order, "gbecadf");
}

TEST_F(HighScoreFile, FileThatCannotBeOpenedIsKeptAside) {
    // A symlink pointing to itself exists in the directory, but every attempt to open it fails.
    fs::create_symlink("highscores.dat", "highscores.dat");  // a loop: exists, but never opens
    EXPECT_THROW(HighScoreManager::loadScores(), IOError);
    HighScoreManager::addScore(HighScore("new", 5, 1));
    HighScoreManager::saveScores();
    // It is the link itself that is moved aside, and a fresh file is written in its place.
    EXPECT_TRUE(fs::is_symlink("highscores.dat.unreadable"));
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(1) + record("new", 5, 1));
}

TEST_F(HighScoreFile, ReadErrorIsAnIOErrorAndTheScoreStaysInMemory) {
    // A directory under the file's name opens but fails on every read.
    fs::create_directory("highscores.dat");
    try {
        HighScoreManager::loadScores();
        FAIL() << "loaded";
    } catch (const IOError& e) {
        EXPECT_EQ(describe(e).rfind("IOError: Could not read the highscore file: ", 0), 0u) << describe(e);
    }
    EXPECT_EQ(HighScoreManager::getAllScores(), nullptr);

    test::LogCapture log;
    // The file step fails with one logged IOError, yet Ann stays in memory. The directory is left
    // in place and no other file is written.
    HighScoreManager::processHighscore(HighScore("Ann", 300, 4), false, "1.0");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("WARNING Could not process high score: IOError: ", 0), 0u) << log.lines()[0];
    EXPECT_EQ(names(), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(fs::is_directory("highscores.dat"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << "nothing else was written";
}
