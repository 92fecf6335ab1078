#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <utility>

#include "game/highscore/HighScore.h"
#include "game/highscore/HighScoreComparator.h"
#include "game/highscore/HighScoreManager.h"
#include "game/highscore/TableFile.h"
#include "net/HttpsPost.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/TableBytes.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "tessara/SortedList.h"
#include "util/Errors.h"

using namespace quorvel;
using namespace quorvel::game::highscore;
namespace fs = std::filesystem;

namespace {

using test::be32;
using test::record;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The files in the working directory but the lock every save takes.
size_t filesBesideTheLock() {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(".")) n += e.path().filename() != "highscores.dat.lock";
    return n;
}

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
        net::HttpsPost::setConnectionCheck([] { return false; });
    }
    void TearDown() override {
        HighScoreManager::reset();
        net::HttpsPost::setConnectionCheck(nullptr);
    }
    test::TempDir mDir;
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
    fs::remove("highscores.dat");
    for (size_t i = 0; i < cases.size(); ++i) {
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
        EXPECT_FALSE(loaded[i].isLatest());
    }
}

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
    EXPECT_FALSE(fs::exists("highscores.dat"));
}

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
        {"version 2", be32(2) + be32(1) + one, 0, "IOError: highscores.dat: Highscore file version not recognized: 2"},
        {"empty file", "", 0, "IOError: highscores.dat: Unexpected end of file"},
        {"cut inside the second record", be32(1) + be32(2) + one + two.substr(0, 6), 1,
         "IOError: highscores.dat: Highscore count 2 does not fit the 19 bytes that follow it"},
        {"count beyond the bytes", be32(1) + be32(1000) + one + two, 2,
         "IOError: highscores.dat: Highscore count 1000 does not fit the 26 bytes that follow it"},
        // Beyond the table's limit nothing is taken from the file: a new table starts.
        {"huge count", be32(1) + be32(0x7FFFFFFF) + one + two, 0,
         "IOError: highscores.dat: Highscore count 2147483647 is more than the 1000000 a table may hold"},
        {"negative count", be32(1) + be32(0xFFFFFFFF) + one, 0,
         "IOError: highscores.dat: Highscore count not valid: -1"},
        {"malformed name", be32(1) + be32(2) + one + record("\xFF", 1, 1), 1,
         "IOError: highscores.dat: malformed input around byte 0"},
        // Loads without complaint, but the bytes after the counted records are kept.
        {"data after the last record", be32(1) + be32(1) + one + two, 1, nullptr},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("highscores.dat", c.bytes);
        try {
            HighScoreManager::loadScores();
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
        std::string expected = be32(1) + be32(static_cast<uint32_t>(c.recordsRead + 1));
        if (c.recordsRead > 0) expected += one;
        if (c.recordsRead > 1) expected += two;
        EXPECT_EQ(readFile("highscores.dat"), expected + record("new", 5, 1));

        // Once replaced, the good file is not kept again.
        HighScoreManager::saveScores();
        EXPECT_FALSE(fs::exists("highscores.dat.unreadable." + std::to_string(kept)));
    }
}

TEST_F(HighScoreFile, SaveFailingHalfwayLeavesTheOldFile) {
    HighScoreManager::addScore(HighScore("kept", 1, 1));
    HighScoreManager::saveScores();
    const std::string before = readFile("highscores.dat");
    for (int i = 0; i < 20; ++i) HighScoreManager::addScore(HighScore(std::string(100, 'x'), i, i));

    // The file-size limit makes the write stop with an error after 300 bytes.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    test::LogCapture log;
    const HighScore last("last", 99, 9);
    HighScoreManager::processHighscore(last, false, "1.0");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(readFile("highscores.dat"), before);
    EXPECT_EQ(filesBesideTheLock(), 1u) << "a temporary file was left";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "WARNING Could not process high score: IOError: Could not save the high scores: " +
                                  fs::current_path().string() + "/highscores.dat: File too large");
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
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{300, 300};
        setrlimit(RLIMIT_FSIZE, &small);
        HighScoreManager::saveScores();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed";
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
    writeFile("highscores.dat.partial-Zz09aB", "leftover");
    HighScoreManager::loadScores();
    EXPECT_EQ(partials(), (std::vector<std::string>{"highscores.dat.partial-ab.def", "highscores.dat.partial-abc",
                                                    "highscores.dat.partial-abcdefg"}));
    for (const std::string& name : others) EXPECT_EQ(readFile(name), "mine") << name;
    EXPECT_EQ(names(), (std::vector<std::string>{"kept"}));

    writeFile("highscores.dat.partial-q1w2e3", "leftover");
    HighScoreManager::addScore(HighScore("next", 2, 2));
    HighScoreManager::saveScores();
    EXPECT_FALSE(fs::exists("highscores.dat.partial-q1w2e3"));
    HighScoreManager::loadScores();
    EXPECT_EQ(names(), (std::vector<std::string>{"kept", "next"}));
}

TEST_F(HighScoreFile, LeftoversAmongManyFilesAreAllFound) {
    // More names than one read of the folder's entries takes: the leftovers may come in any of them.
    std::vector<std::string> others, leftovers;
    for (int i = 0; i < 600; ++i) others.push_back("a-file-of-the-player-with-a-long-name-" + std::to_string(i));
    for (const char* tail : {"A1b2C3", "zzzzzz", "000000", "Q9q9Q9"})
        leftovers.push_back(std::string("highscores.dat.partial-") + tail);
    for (const std::string& name : others) writeFile(name, "mine");
    for (const std::string& name : leftovers) writeFile(name, "leftover");

    HighScoreManager::loadScores();
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(name)) << name << " was not removed by the load";
    for (const std::string& name : leftovers) writeFile(name, "leftover");
    HighScoreManager::addScore(HighScore("next", 2, 2));
    HighScoreManager::saveScores();
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(name)) << name << " was not removed by the save";
    EXPECT_EQ(filesBesideTheLock(), others.size() + 1);
}

TEST_F(HighScoreFile, EndOfGameStep) {
    test::LogCapture log;
    HighScoreManager::processHighscore(HighScore("cheat", 1, 1), true, "1.0");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"FINE No high scores for cheaters!"});
    EXPECT_EQ(HighScoreManager::getAllScores(), nullptr);

    // Saved, then uploaded: offline, the upload only logs its failure.
    log.clear();
    HighScoreManager::processHighscore(HighScore("Ann", 300, 4), false, "1.0");
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(1) + record("Ann", 300, 4));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"FINE Uploading high score: Ann\t300\t4",
                                                     "WARNING Highscore upload failure, result = "}));

    // A working directory that is gone cannot be written: the score stays in memory only. With no
    // working folder to start from, the path is named as the save gave it.
    test::TempDir gone;
    test::ScopedCwd cwd(gone.path());
    fs::remove(gone.path());
    log.clear();
    HighScoreManager::processHighscore(HighScore("Bob", 200, 3), false, "1.0");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"WARNING Could not process high score: IOError: Could not save the high scores: "
                                       "highscores.dat.lock: No such file or directory"});
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bob"}));
}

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
    EXPECT_EQ(unknown.toString(), "Unknown\t0\t0");

    HighScore first("first", 10, 1);
    first.setLatest();
    HighScoreManager::addScore(first);
    HighScore second("second", 20, 2);
    second.setLatest();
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
    EXPECT_EQ(byScore.compare(low, high), 400);
    EXPECT_EQ(byScore.compare(high, low), -400);
    EXPECT_EQ(byScore.compare(high, tie), 0);

    HighScoreComparator byLevel(HighScoreComparator::METRIC_HIGHEST_LEVEL);
    EXPECT_LT(byLevel.compare(low, high), 0);  // the higher level first whatever the score
    EXPECT_EQ(byLevel.compare(high, tie), 5);
    byLevel.setCompareMetric(7);
    EXPECT_EQ(byLevel.compare(low, high), 0);

    // Far-apart totals keep the right order (a wrapping subtraction would swap them).
    const HighScore best("best", INT32_MAX, 1);
    const HighScore worst("worst", INT32_MIN, 1);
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
    EXPECT_EQ(order, "gbecadf");
}

TEST_F(HighScoreFile, FileThatCannotBeOpenedIsKeptAside) {
    fs::create_symlink("highscores.dat", "highscores.dat");  // a loop: exists, but never opens
    EXPECT_THROW(HighScoreManager::loadScores(), IOError);
    HighScoreManager::addScore(HighScore("new", 5, 1));
    HighScoreManager::saveScores();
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
        EXPECT_EQ(describe(e), "IOError: highscores.dat is not a regular file");
    }
    EXPECT_EQ(HighScoreManager::getAllScores(), nullptr);

    test::LogCapture log;
    HighScoreManager::processHighscore(HighScore("Ann", 300, 4), false, "1.0");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("WARNING Could not process high score: IOError: ", 0), 0u) << log.lines()[0];
    EXPECT_EQ(names(), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(fs::is_directory("highscores.dat"));
    EXPECT_EQ(filesBesideTheLock(), 1u) << "nothing else was written";
}

namespace {

// Holds the table's lock as another copy of the game in the middle of its save would.
class HeldLock {
public:
    HeldLock() : mFd(::open("highscores.dat.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (mFd < 0 || ::flock(mFd, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "could not take the lock";
    }
    ~HeldLock() { ::close(mFd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int mFd;
};

// Runs `body` in a child process and gives its exit status (a signal counts as 128 + signal).
template <class F>
pid_t startChild(F&& body) {
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
        }
        _exit(status);
    }
    return child;
}

int waitChild(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// How long a copy of the game waits for the others' saves where a test holds that it gets its turn:
// far beyond any save on a slow machine or build, and over as soon as the lock frees.
constexpr std::chrono::minutes kWaitForTurn{2};

// Another copy of the game, in a child process, saves `score` into the table; gives its exit status.
int anotherCopySaves(const HighScore& score) {
    return waitChild(startChild([&score] {
        HighScoreManager::addScore(score);
        HighScoreManager::saveScores();
        return 0;
    }));
}

}  // namespace

// Two copies of the game in one folder save at the same moments, again and again, while a third
// starts up over and over: every score of both ends up in the file.
TEST_F(HighScoreFile, TwoCopiesSavingAtOnceLoseNoScore) {
    constexpr int kSaves = 100;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    auto copy = [&](const std::string& who) {
        return startChild([&, who] {
            ::close(go[1]);
            HighScoreManager::loadScores();
            HighScoreManager::setLockWait(kWaitForTurn);
            char c;
            if (::read(go[0], &c, 1) != 0) return 2;  // both start when the pipe closes
            for (int i = 0; i < kSaves; ++i) {
                HighScoreManager::addScore(HighScore(who + std::to_string(i), i, 1));
                HighScoreManager::saveScores();
            }
            return 0;
        });
    };
    const pid_t a = copy("a");
    const pid_t b = copy("b");
    // A copy starting up meanwhile must not remove the files the others are writing.
    const pid_t starter = startChild([&] {
        ::close(go[1]);
        char c;
        if (::read(go[0], &c, 1) != 0) return 2;
        for (int i = 0; i < 4 * kSaves; ++i) {
            try {
                HighScoreManager::loadScores();
            } catch (const IOError&) {
            }
        }
        return 0;
    });
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_EQ(waitChild(a), 0);
    EXPECT_EQ(waitChild(b), 0);
    EXPECT_EQ(waitChild(starter), 0);

    HighScoreManager::loadScores();
    std::vector<std::string> got = names();
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected;
    for (const char* who : {"a", "b"})
        for (int i = 0; i < kSaves; ++i) expected.push_back(who + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().rfind("highscores.dat.partial-", 0), 0u) << e.path();
}

// Three copies of the game end a game at the same moment on a full table (at the byte limit,
// 27-byte names): each waits for the others' saves, and all three scores are kept. How long a
// save takes is the benchmark's to measure.
TEST_F(HighScoreFile, ThreeCopiesSavingIntoAFullTableKeepEveryScore) {
    const std::string filler = record(std::string(27, 'f'), 100, 1);
    const auto count = int32_t((HighScoreManager::kMaxFileBytes - 8) / int64_t(filler.size()));
    {
        std::string bytes = be32(1) + be32(uint32_t(count));
        bytes.reserve(size_t(HighScoreManager::kMaxFileBytes));
        for (int32_t i = 0; i < count; ++i) bytes += filler;
        writeFile("highscores.dat", bytes);
    }
    int loaded[2];
    int go[2];
    ASSERT_EQ(pipe(loaded), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> copies;
    for (const char* who : {"first", "second", "third"}) {
        copies.push_back(startChild([&, who] {
            ::close(go[1]);
            ::close(loaded[0]);
            HighScoreManager::loadScores();
            HighScoreManager::setLockWait(kWaitForTurn);
            (void)!::write(loaded[1], "x", 1);
            char c;
            if (::read(go[0], &c, 1) != 0) return 2;  // all three save when the pipe closes
            test::LogCapture log;
            HighScoreManager::processHighscore(HighScore(who, 500, 9), false, "1.0");
            for (const std::string& line : log.lines())
                if (line.find("Could not process high score") != std::string::npos) {
                    std::cerr << who << ": " << line << "\n";
                    return 3;
                }
            return 0;
        }));
    }
    ::close(go[0]);
    ::close(loaded[1]);
    char c;
    for (size_t i = 0; i < copies.size(); ++i) ASSERT_EQ(::read(loaded[0], &c, 1), 1);
    ::close(loaded[0]);
    ::close(go[1]);
    for (const pid_t copy : copies) EXPECT_EQ(waitChild(copy), 0);

    EXPECT_LE(int64_t(fs::file_size("highscores.dat")), HighScoreManager::kMaxFileBytes);
    HighScoreManager::loadScores();
    const auto& scores = *HighScoreManager::getAllScores();
    // 12 bytes were free: the first to save leaves out one filler, the room it makes holds the rest.
    EXPECT_EQ(scores.size(), size_t(count + 2));
    std::vector<std::string> last;
    for (size_t i = scores.size() - 3; i < scores.size(); ++i) last.push_back(scores[i].getUserName());
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, (std::vector<std::string>{"first", "second", "third"}));
}

// The table shown after a save is the merged one: the other copy's entries, then this one's.
TEST_F(HighScoreFile, ASaveMergesWhatAnotherCopySavedMeanwhile) {
    HighScoreManager::loadScores();
    ASSERT_EQ(anotherCopySaves(HighScore("other", 7, 1)), 0);
    HighScore mine("mine", 9, 2);
    mine.setLatest();
    HighScoreManager::addScore(mine);
    HighScoreManager::saveScores();
    EXPECT_EQ(names(), (std::vector<std::string>{"other", "mine"}));
    EXPECT_TRUE(HighScoreManager::getAllScores()->back().isLatest());
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(2) + record("other", 7, 1) + record("mine", 9, 2));
}

// A save takes the table on disk afresh unless it still holds what this copy last read or wrote:
// a change made in place, of the same size, with the file's times put back, is taken too, after a
// load and after a save; also a change of the file's last byte alone (the file's bytes after its
// last whole 8-byte word).
TEST_F(HighScoreFile, ASaveSeesAChangeMadeInPlace) {
    writeFile("highscores.dat", be32(1) + be32(2) + record("aaa", 1, 1) + record("bbb", 2, 2));
    HighScoreManager::loadScores();
    auto changeInPlace = [](std::streamoff at, const std::string& bytes) {
        struct stat before {};
        ASSERT_EQ(::stat("highscores.dat", &before), 0);
        {
            std::fstream file("highscores.dat", std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(at < 0 ? before.st_size + at : at);
            file << bytes;
        }
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, "highscores.dat", times, 0), 0);
        struct stat after {};
        ASSERT_EQ(::stat("highscores.dat", &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);
    };
    changeInPlace(8, record("ccc", 3, 3));
    HighScoreManager::addScore(HighScore("new", 4, 4));
    HighScoreManager::saveScores();
    EXPECT_EQ(readFile("highscores.dat"),
              be32(1) + be32(3) + record("ccc", 3, 3) + record("bbb", 2, 2) + record("new", 4, 4));

    // 59 bytes: the last three are not in a whole word. The last is the low byte of new's level.
    changeInPlace(-1, "\x09");
    HighScoreManager::addScore(HighScore("next", 6, 6));
    HighScoreManager::saveScores();
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(4) + record("ccc", 3, 3) + record("bbb", 2, 2) +
                                              record("new", 4, 9) + record("next", 6, 6));
    EXPECT_EQ(names(), (std::vector<std::string>{"ccc", "bbb", "new", "next"}));
}

// Each speed-up of a large table gives what its plain way gives: the same file and the same table
// after loads, saves, another copy's save and a change made in place, with huge pages asked for or
// not, and with the file known from the last read or write or read again at every save (the plain
// way, the reference).
TEST_F(HighScoreFile, SpeedUpsSaveWhatThePlainWaySaves) {
    struct Outcome {
        std::string file;
        std::vector<std::string> table;
        bool operator==(const Outcome&) const = default;
    };
    auto run = [&](const TableFile::SpeedUps& speedUps) {
        const TableFile::SpeedUps before = TableFile::speedUps;
        TableFile::speedUps = speedUps;
        HighScoreManager::reset();
        // Some 4 MB of records in memory: huge pages are asked for.
        std::string bytes = be32(1) + be32(60000);
        for (int i = 0; i < 60000; ++i) bytes += record("p" + std::to_string(i), i % 977, 1);
        writeFile("highscores.dat", bytes);
        HighScoreManager::loadScores();
        HighScoreManager::addScore(HighScore("one", 5, 1));
        HighScoreManager::saveScores();
        EXPECT_EQ(anotherCopySaves(HighScore("other", 7, 1)), 0);
        HighScoreManager::addScore(HighScore("two", 6, 2));
        HighScoreManager::saveScores();
        {
            std::fstream file("highscores.dat", std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(8);
            file << record("q0", 0, 1);  // the first record, "p0", changed in place
        }
        HighScoreManager::addScore(HighScore("three", 8, 3));
        HighScoreManager::saveScores();
        TableFile::speedUps = before;
        return Outcome{readFile("highscores.dat"), names()};
    };
    const Outcome plain = run({false, false});
    EXPECT_EQ(plain.table.size(), 60004u);
    EXPECT_EQ(plain.table.front(), "q0");
    EXPECT_EQ(plain.table.back(), "three");
    for (const TableFile::SpeedUps& speedUps :
         {TableFile::SpeedUps{true, false}, TableFile::SpeedUps{false, true}, TableFile::SpeedUps{true, true}}) {
        SCOPED_TRACE(std::string("huge pages ") + (speedUps.hugePages ? "on" : "off") + ", known table " +
                     (speedUps.knownTable ? "on" : "off"));
        // Not EXPECT_EQ: a failure would print megabytes.
        EXPECT_TRUE(run(speedUps) == plain);
    }
}

// While another copy holds the lock nothing is removed, and a save that cannot get the lock in
// time keeps its score for the next save.
TEST_F(HighScoreFile, WithoutTheLockNothingIsRemovedAndTheScoreWaits) {
    HighScoreManager::addScore(HighScore("kept", 1, 1));
    HighScoreManager::saveScores();
    HighScoreManager::setLockWait(std::chrono::milliseconds(50));
    const std::string before = readFile("highscores.dat");
    test::LogCapture log;
    {
        HeldLock other;
        writeFile("highscores.dat.partial-Ab12Cd", "being written by the other copy");
        HighScoreManager::loadScores();
        EXPECT_EQ(readFile("highscores.dat.partial-Ab12Cd"), "being written by the other copy");

        HighScoreManager::processHighscore(HighScore("waits", 5, 2), false, "1.0");
        EXPECT_EQ(readFile("highscores.dat.partial-Ab12Cd"), "being written by the other copy");
        EXPECT_EQ(readFile("highscores.dat"), before);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "WARNING Could not process high score: IOError: Could not save the high scores: " +
                                      fs::current_path().string() +
                                      "/highscores.dat.lock: another copy of the game kept it locked for 50 ms");
        EXPECT_EQ(names(), (std::vector<std::string>{"kept", "waits"}));
    }
    HighScoreManager::addScore(HighScore("next", 6, 3));
    HighScoreManager::saveScores();
    EXPECT_FALSE(fs::exists("highscores.dat.partial-Ab12Cd"));
    HighScoreManager::loadScores();
    EXPECT_EQ(names(), (std::vector<std::string>{"kept", "waits", "next"}));
}

// A FIFO under the table's name is not waited on: it is unreadable, kept aside, and replaced.
TEST_F(HighScoreFile, FifoIsUnreadableWithoutBlocking) {
    ASSERT_EQ(mkfifo("highscores.dat", 0644), 0);
    // In a child with an alarm, so that a blocking open fails the test instead of hanging it.
    ASSERT_EQ(waitChild(startChild([] {
                  alarm(10);
                  try {
                      HighScoreManager::loadScores();
                  } catch (const IOError& e) {
                      return describe(e) == "IOError: highscores.dat is not a regular file" ? 0 : 3;
                  }
                  return 4;
              })),
              0);
    EXPECT_THROW(HighScoreManager::loadScores(), IOError);
    HighScoreManager::addScore(HighScore("new", 5, 1));
    HighScoreManager::saveScores();
    EXPECT_TRUE(fs::is_fifo("highscores.dat.unreadable"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("highscores.dat")));
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(1) + record("new", 5, 1));
}

// Beyond the size limits a file is kept aside whole and a new table starts; at the limit every
// score stays.
TEST_F(HighScoreFile, TablesBeyondTheLimitsAreKeptAsideWhole) {
    const std::string emptyName = record("", 0, 0);
    auto table = [&](int32_t count) {
        std::string bytes = be32(1) + be32(static_cast<uint32_t>(count));
        bytes.reserve(bytes.size() + size_t(count) * emptyName.size());
        for (int32_t i = 0; i < count; ++i) bytes += emptyName;
        return bytes;
    };
    writeFile("highscores.dat", table(HighScoreManager::kMaxScores));
    HighScoreManager::loadScores();
    EXPECT_EQ(HighScoreManager::getAllScores()->size(), size_t(HighScoreManager::kMaxScores));

    struct Case {
        const char* what;
        std::function<void()> make;
        const char* error;
    };
    const Case cases[] = {
        {"one record too many", [&] { writeFile("highscores.dat", table(HighScoreManager::kMaxScores + 1)); },
         "IOError: highscores.dat: Highscore count 1000001 is more than the 1000000 a table may hold"},
        {"too many bytes",
         [&] {
             writeFile("highscores.dat", be32(1) + be32(1) + record("x", 1, 1));
             fs::resize_file("highscores.dat", HighScoreManager::kMaxFileBytes + 1);
         },
         "IOError: highscores.dat holds 33554433 bytes, more than the 33554432 a highscore file may have"},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const uintmax_t size = fs::file_size("highscores.dat");
        try {
            HighScoreManager::loadScores();
            ADD_FAILURE() << "loaded";
        } catch (const IOError& e) {
            EXPECT_EQ(describe(e), c.error);
        }
        EXPECT_EQ(HighScoreManager::getAllScores(), nullptr);
        HighScoreManager::addScore(HighScore("new", 5, 1));
        HighScoreManager::saveScores();
        // Not EXPECT_EQ: a failure would print megabytes.
        EXPECT_TRUE(readFile("highscores.dat") == be32(1) + be32(1) + record("new", 5, 1));
        const std::string keptName = std::string("highscores.dat.unreadable") + (kept ? ".1" : "");
        EXPECT_EQ(fs::file_size(keptName), size);
        ++kept;
    }
}

namespace {

// A table's bytes after its version word, made as they are read, from a stream that cannot tell
// its size (it cannot seek); counts what it gave.
class UnsizedTable : public std::streambuf {
public:
    UnsizedTable(int32_t count, const std::string& record) : mLeft(count), mRecord(record) {
        mPiece = be32(uint32_t(count));
    }
    size_t given() const { return mGiven; }

protected:
    int_type underflow() override {
        if (gptr() == egptr()) {
            if (mPiece.empty()) {
                for (; mLeft > 0 && mPiece.size() < 4096; --mLeft) mPiece += mRecord;
                if (mPiece.empty()) return traits_type::eof();
            }
            mBuffer.swap(mPiece);
            mPiece.clear();
            mGiven += mBuffer.size();
            setg(mBuffer.data(), mBuffer.data(), mBuffer.data() + mBuffer.size());
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    int32_t mLeft;
    std::string mRecord;
    std::string mPiece;
    std::string mBuffer;
    size_t mGiven = 0;
};

}  // namespace

// Every way into the reader is held to a file's limits: a stream after the version word takes at
// most the bytes a file may hold after it, whether or not the stream can tell its size, and the
// error gives the size it tested.
TEST_F(HighScoreFile, StreamsAreHeldToTheFileLimits) {
    const std::string filler = record(std::string(27, 'f'), 100, 1);
    const auto count = int32_t((HighScoreManager::kMaxFileBytes - 8) / int64_t(filler.size()));
    std::string afterVersion = be32(uint32_t(count));
    afterVersion.reserve(size_t(HighScoreManager::kMaxFileBytes));
    for (int32_t i = 0; i < count; ++i) afterVersion += filler;
    const size_t room = size_t(HighScoreManager::kMaxFileBytes) - 4 - afterVersion.size();
    const std::string tooLarge =
        "IOError: Highscore data of 33554433 bytes or more is more than the 33554432 a table may have";

    // At the limit, with bytes after the records: read; one byte more: refused.
    for (const size_t extra : {room, room + 1}) {
        SCOPED_TRACE(extra);
        HighScoreManager::reset();
        std::istringstream in(afterVersion + std::string(extra, '\0'));
        try {
            HighScoreManager::parseHighScoreFileVersion1(in);
            EXPECT_EQ(extra, room) << "read";
            EXPECT_EQ(HighScoreManager::getAllScores()->size(), size_t(count));
        } catch (const IOError& e) {
            EXPECT_EQ(extra, room + 1) << describe(e);
            EXPECT_EQ(describe(e), tooLarge);
        }
    }

    // 1,000,000 records of 40-byte names, some 50 MB, from a stream that cannot tell its size.
    HighScoreManager::reset();
    UnsizedTable table(HighScoreManager::kMaxScores, record(std::string(40, 'n'), 1, 1));
    std::istream in(&table);
    try {
        HighScoreManager::parseHighScoreFileVersion1(in);
        ADD_FAILURE() << "read " << HighScoreManager::getAllScores()->size() << " records";
    } catch (const IOError& e) {
        EXPECT_EQ(describe(e), tooLarge);
    }
    EXPECT_EQ(HighScoreManager::getAllScores(), nullptr);
    EXPECT_LE(table.given(), size_t(HighScoreManager::kMaxFileBytes) + 8192) << "read on past the limit";
}

// A table that is a link to a file elsewhere is saved into that file; a link to anything but a
// regular file is replaced by a file of the usual mode, never the mode of what it pointed at.
TEST_F(HighScoreFile, SymlinkedTableIsSavedThroughTheLink) {
    fs::create_directory("elsewhere");
    writeFile("elsewhere/scores.dat", be32(1) + be32(1) + record("old", 1, 1));
    ASSERT_EQ(::chmod("elsewhere/scores.dat", 0640), 0);
    fs::create_symlink("elsewhere/scores.dat", "highscores.dat");
    HighScoreManager::loadScores();
    HighScoreManager::addScore(HighScore("new", 2, 2));
    HighScoreManager::saveScores();
    EXPECT_TRUE(fs::is_symlink("highscores.dat"));
    EXPECT_EQ(readFile("elsewhere/scores.dat"), be32(1) + be32(2) + record("old", 1, 1) + record("new", 2, 2));
    EXPECT_EQ(fs::status("elsewhere/scores.dat").permissions() & fs::perms::mask, fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator("elsewhere"), fs::directory_iterator()), 2)
        << "the file and its lock, no temporary file";

    struct Case {
        const char* target;
        mode_t umask;
        fs::perms mode;
    };
    for (const Case& c : {Case{"/dev/zero", 022, fs::perms(0644)}, Case{"/dev/null", 077, fs::perms(0600)}}) {
        SCOPED_TRACE(c.target);
        fs::remove("highscores.dat");
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().rfind("highscores.dat.unreadable", 0) == 0) fs::remove(e.path());
        fs::create_symlink(c.target, "highscores.dat");
        EXPECT_THROW(HighScoreManager::loadScores(), IOError);
        const mode_t old = ::umask(c.umask);
        HighScoreManager::addScore(HighScore("new", 3, 3));
        HighScoreManager::saveScores();
        ::umask(old);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("highscores.dat")));
        EXPECT_EQ(fs::status("highscores.dat").permissions() & fs::perms::mask, c.mode);
        EXPECT_TRUE(fs::is_symlink("highscores.dat.unreadable"));
        EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(1) + record("new", 3, 3));
    }
}

// A table at its limit stays a ranking: a new score takes the place of the lowest-ranked entry
// (of equal lowest totals the earliest, as the table lists the later first), or is the one left
// out when it ranks below them all. Each such save says once what went; the format stays.
TEST_F(HighScoreFile, AFullTableKeepsTheBestScores) {
    const int32_t full = HighScoreManager::kMaxScores;
    const std::string filler = record("", 100, 1);
    std::string rest;
    rest.reserve(size_t(full) * filler.size());
    for (int32_t i = 1; i < full; ++i) rest += filler;
    writeFile("highscores.dat", be32(1) + be32(uint32_t(full)) + record("low", 5, 1) + rest);
    HighScoreManager::loadScores();
    ASSERT_EQ(HighScoreManager::getAllScores()->size(), size_t(full));

    struct Case {
        const char* what;
        HighScore score;
        const char* dropped;
        std::string last;
    };
    const Case cases[] = {
        {"a better score", HighScore("better", 50, 3), "low\t5\t1", record("better", 50, 3)},
        {"a score below all", HighScore("worse", 1, 9), "worse\t1\t9", record("better", 50, 3)},
        {"an equal lowest score", HighScore("tie", 50, 4), "better\t50\t3", record("tie", 50, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        HighScoreManager::processHighscore(c.score, false, "1.0");
        // Said once, then the upload (offline) as after any save.
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{std::string("WARNING highscores.dat is full (1000000 scores): left out the "
                                                        "lowest-ranked score ") +
                                                c.dropped,
                                            "FINE Uploading high score: " + c.score.toString(),
                                            "WARNING Highscore upload failure, result = "}));
        // Not EXPECT_EQ: a failure would print megabytes.
        EXPECT_TRUE(readFile("highscores.dat") == be32(1) + be32(uint32_t(full)) + rest + c.last);
        EXPECT_EQ(HighScoreManager::getAllScores()->size(), size_t(full));
    }
}

// The size limit holds as the record limit does: a table of long names just under it that takes
// one more score makes room the same way, and the next start reads it whole.
TEST_F(HighScoreFile, AFullTableStaysWithinTheSizeLimit) {
    const std::string filler = record(std::string(27, 'f'), 100, 1);
    const std::string low = record("low" + std::string(24, 'l'), 5, 1);
    const auto count = int32_t((HighScoreManager::kMaxFileBytes - 8) / int64_t(filler.size()));
    ASSERT_LT(count, HighScoreManager::kMaxScores);
    std::string rest;
    rest.reserve(size_t(count) * filler.size());
    for (int32_t i = 1; i < count; ++i) rest += filler;
    writeFile("highscores.dat", be32(1) + be32(uint32_t(count)) + low + rest);
    ASSERT_LE(HighScoreManager::kMaxFileBytes - int64_t(fs::file_size("highscores.dat")), int64_t(filler.size()));
    HighScoreManager::loadScores();
    ASSERT_EQ(HighScoreManager::getAllScores()->size(), size_t(count));

    struct Case {
        const char* what;
        HighScore score;
        std::string dropped;
        std::string last;
    };
    const std::string longName(40, 'b');
    const Case cases[] = {
        {"a better score", HighScore("Ann", 300, 4), "low" + std::string(24, 'l') + "\t5\t1", record("Ann", 300, 4)},
        {"a long name below all", HighScore(longName, 1, 2), longName + "\t1\t2", record("Ann", 300, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        HighScoreManager::processHighscore(c.score, false, "1.0");
        EXPECT_EQ(log.lines().front(),
                  "WARNING highscores.dat is full (33554432 bytes): left out the lowest-ranked "
                  "score " +
                      c.dropped);
        EXPECT_LE(int64_t(fs::file_size("highscores.dat")), HighScoreManager::kMaxFileBytes);
        // Not EXPECT_EQ: a failure would print megabytes.
        EXPECT_TRUE(readFile("highscores.dat") == be32(1) + be32(uint32_t(count)) + rest + c.last);

        HighScoreManager::loadScores();
        ASSERT_EQ(HighScoreManager::getAllScores()->size(), size_t(count));
        EXPECT_EQ(HighScoreManager::getAllScores()->back().getUserName(), "Ann");
        EXPECT_FALSE(fs::exists("highscores.dat.unreadable"));
    }

    // The longest name a record holds takes the room of many: the earliest of the lowest-ranked
    // go, as many as it needs, in one save.
    const std::string longest(65535, 'n');
    const int64_t before = int64_t(fs::file_size("highscores.dat"));
    const int64_t newBytes = 2 + int64_t(longest.size()) + 8;
    const auto leftOut = int32_t((before + newBytes - HighScoreManager::kMaxFileBytes + int64_t(filler.size()) - 1) /
                                 int64_t(filler.size()));
    test::LogCapture log;
    HighScoreManager::processHighscore(HighScore(longest, 200, 5), false, "1.0");
    ASSERT_FALSE(log.lines().empty());
    const std::string& said = log.lines().front();
    EXPECT_EQ(said.rfind("WARNING highscores.dat is full (33554432 bytes): left out the lowest-ranked scores ", 0), 0u);
    size_t named = 0;
    for (size_t at = said.find(std::string(27, 'f') + "\t100\t1"); at != std::string::npos;
         at = said.find(std::string(27, 'f') + "\t100\t1", at + 1))
        ++named;
    EXPECT_EQ(named, size_t(leftOut));
    EXPECT_TRUE(readFile("highscores.dat") == be32(1) + be32(uint32_t(count - leftOut + 1)) +
                                                  rest.substr(size_t(leftOut) * filler.size()) + record("Ann", 300, 4) +
                                                  record(longest, 200, 5));
    HighScoreManager::loadScores();
    EXPECT_EQ(HighScoreManager::getAllScores()->back().getUserName(), longest);
}

// A table full by its bytes whose lowest-ranked records are far shorter than the average one: a
// long new name needs the room of more of them than its bytes over the limit suggest. The save
// leaves out exactly what a full ranking of the table would (the lowest-ranked, of equal totals the
// earliest), no more, and keeps every new score.
TEST_F(HighScoreFile, AFullTableOfShortLowestRecordsLeavesOutWhatAFullRankingWould) {
    // Low scores with empty names (10 bytes) among 200-byte records, totals 1 to 4 in turn.
    const std::string filler = record(std::string(190, 'f'), 100, 1);
    std::vector<HighScore> table;
    std::vector<std::string> records;
    int64_t bytes = TableFile::kHeaderBytes;
    for (size_t i = 0;; ++i) {
        const bool low = i % 15 == 0;
        const int32_t total = low ? 1 + int32_t(i / 15 % 4) : 100;
        std::string rec = low ? record("", total, 1) : filler;
        if (bytes + int64_t(rec.size()) > HighScoreManager::kMaxFileBytes) break;
        bytes += int64_t(rec.size());
        table.emplace_back(low ? "" : std::string(190, 'f'), total, 1);
        records.push_back(std::move(rec));
    }
    {
        std::string file = be32(1) + be32(uint32_t(records.size()));
        file.reserve(size_t(bytes));
        for (const std::string& rec : records) file += rec;
        writeFile("highscores.dat", file);
    }
    HighScoreManager::loadScores();
    ASSERT_EQ(HighScoreManager::getAllScores()->size(), table.size());

    // The longest name there is, ranking first, and a long name tying with the low totals (the
    // latest of equal totals ranks first among them).
    const std::vector<HighScore> added = {HighScore(std::string(65535, 'n'), 200, 5),
                                          HighScore(std::string(3000, 'm'), 3, 2)};
    for (const HighScore& score : added) {
        HighScoreManager::addScore(score);
        table.push_back(score);
        records.push_back(record(score.getUserName(), score.getTotalScore(), score.getHighestLevel()));
        bytes += int64_t(records.back().size());
    }
    ASSERT_NO_THROW(HighScoreManager::saveScores());

    // The full ranking, as the high-score screen makes it: best first, the later of equal totals
    // first. Its tail goes while the table is over either limit.
    std::vector<size_t> ranking(table.size());
    for (size_t i = 0; i < ranking.size(); ++i) ranking[i] = ranking.size() - 1 - i;
    const HighScoreComparator cmp;
    std::stable_sort(ranking.begin(), ranking.end(),
                     [&](size_t a, size_t b) { return cmp.compare(table[a], table[b]) < 0; });
    std::vector<char> goes(table.size(), 0);
    size_t kept = table.size();
    for (auto it = ranking.rbegin();
         bytes > HighScoreManager::kMaxFileBytes || kept > size_t(HighScoreManager::kMaxScores); ++it) {
        goes[*it] = 1;
        bytes -= int64_t(records[*it].size());
        --kept;
    }
    ASSERT_FALSE(goes[table.size() - 2] || goes[table.size() - 1]) << "the fixture drops a new score";
    std::string expected = be32(1) + be32(uint32_t(kept));
    for (size_t i = 0; i < table.size(); ++i)
        if (!goes[i]) expected += records[i];

    EXPECT_LE(int64_t(fs::file_size("highscores.dat")), HighScoreManager::kMaxFileBytes);
    // Not EXPECT_EQ: a failure would print megabytes.
    EXPECT_TRUE(readFile("highscores.dat") == expected)
        << table.size() - kept << " entries should have been left out, file of " << fs::file_size("highscores.dat")
        << " bytes instead of " << expected.size();
}

// At shutdown the scores no save could write get one more, short try; those it cannot save
// either are named in the log, with the file and why.
TEST_F(HighScoreFile, UnsavedScoresGetOneMoreTryAtShutdown) {
    HighScoreManager::setLockWait(std::chrono::milliseconds(50));
    test::LogCapture log;
    {
        HeldLock other;
        HighScoreManager::processHighscore(HighScore("Ann", 300, 4), false, "1.0");
    }
    HighScoreManager::saveUnsavedScoresAtExit();
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(1) + record("Ann", 300, 4));

    {
        HeldLock other;
        HighScoreManager::processHighscore(HighScore("Bob", 200, 3), false, "1.0");
        HighScoreManager::processHighscore(HighScore("Cy", 100, 2), false, "1.0");
        log.clear();
        HighScoreManager::saveUnsavedScoresAtExit();
    }
    const std::string why = ", not saved: IOError: Could not save the high scores: " + fs::current_path().string() +
                            "/highscores.dat.lock: another copy of the game kept it locked for 50 ms";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"WARNING Lost the high score Bob\t200\t3" + why,
                                                     "WARNING Lost the high score Cy\t100\t2" + why}));
    EXPECT_EQ(readFile("highscores.dat"), be32(1) + be32(1) + record("Ann", 300, 4));
    // Nothing left to save: the next exit neither logs nor touches the file.
    log.clear();
    HighScoreManager::saveUnsavedScoresAtExit();
    EXPECT_TRUE(log.lines().empty());
}

namespace {

// Runs `body` in a child process as `user` (in this process when none is given) and returns its text.
std::string runAs(const std::optional<std::pair<uid_t, gid_t>>& user, const std::function<std::string()>& body) {
    if (!user) return body();
    return test::runAsUser(*user, body).value_or("(could not run as another user)");
}

}  // namespace

// Every save error: its first words say whether the table itself could not be opened for writing
// (no new file can be made in its folder, or a directory stands under its name), and it then names
// the table, not its folder; or that the save failed otherwise, and it names the one path that
// failed. The path is absolute ("{folder}" below is the working folder), then comes the system's
// reason. The start-up check, which tries what a save does, gives the same path and reason
// beforehand.
TEST_F(HighScoreFile, SaveFailuresNameThePathAndTheReason) {
    const auto user = test::unprivilegedUser();
    const std::string table = be32(1) + be32(1) + record("old", 1, 1);
    auto ownedByTheUser = [&](const char* path) {
        if (geteuid() == 0 && user) {
            EXPECT_EQ(::lchown(path, user->first, user->second), 0) << path;
        }
    };
    std::optional<HeldLock> otherCopy;
    struct Case {
        const char* what;
        std::function<void()> make;
        bool asUser;            // where root would pass the permissions
        std::string reason;     // from the start-up check
        std::string saveError;  // after "Could not process high score: IOError: "
        bool fullDisk = false;  // on a small file system, filled after `make`
    };
    const std::string cannotOpen = "Could not find the highscore file: ";
    const std::string cannotSave = "Could not save the high scores: ";
    const Case cases[] = {
        {"an ordinary folder", [] {}, false, "", ""},
        {"another copy holding the lock", [&] { otherCopy.emplace(); }, false, "",
         cannotSave + "{folder}/highscores.dat.lock: another copy of the game kept it locked for 50 ms"},
        {"the lock a directory", [] { fs::create_directory("highscores.dat.lock"); }, false,
         "{folder}/highscores.dat.lock: Is a directory", cannotSave + "{folder}/highscores.dat.lock: Is a directory"},
        {"the lock a dangling link", [] { fs::create_symlink("gone/x.lock", "highscores.dat.lock"); }, false,
         "{folder}/highscores.dat.lock: No such file or directory",
         cannotSave + "{folder}/highscores.dat.lock: No such file or directory"},
        {"the lock a link loop", [] { fs::create_symlink("highscores.dat.lock", "highscores.dat.lock"); }, false,
         "{folder}/highscores.dat.lock: Too many levels of symbolic links",
         cannotSave + "{folder}/highscores.dat.lock: Too many levels of symbolic links"},
        {"the table a link into a missing folder", [] { fs::create_symlink("gone/scores.dat", "highscores.dat"); },
         false, "{folder}/gone/scores.dat.lock: No such file or directory",
         cannotSave + "{folder}/gone/scores.dat.lock: No such file or directory"},
        {"the table a directory", [] { fs::create_directory("highscores.dat"); }, false,
         "{folder}/highscores.dat: Is a directory", cannotOpen + "{folder}/highscores.dat: Is a directory"},
        {"a lock the user may not open",
         [&] {
             ownedByTheUser(".");
             writeFile("highscores.dat.lock", "");
             ::chmod("highscores.dat.lock", 0);
         },
         true, "{folder}/highscores.dat.lock: Permission denied",
         cannotSave + "{folder}/highscores.dat.lock: Permission denied"},
        {"a read-only folder holding the user's own table and lock",
         [&] {
             writeFile("highscores.dat", table);
             writeFile("highscores.dat.lock", "");
             for (const char* path : {".", "highscores.dat", "highscores.dat.lock"}) ownedByTheUser(path);
             ::chmod(".", 0555);
         },
         true, "{folder}/highscores.dat: Permission denied", cannotOpen + "{folder}/highscores.dat: Permission denied"},
        {"a read-only folder with no lock file yet",
         [&] {
             writeFile("highscores.dat", table);
             for (const char* path : {".", "highscores.dat"}) ownedByTheUser(path);
             ::chmod(".", 0555);
         },
         true, "{folder}/highscores.dat: Permission denied", cannotOpen + "{folder}/highscores.dat: Permission denied"},
        // The table a save writes is the file the link leads to.
        {"a read-only folder where the table is a link to another name",
         [&] {
             writeFile("scores.dat", table);
             writeFile("scores.dat.lock", "");
             fs::create_symlink("scores.dat", "highscores.dat");
             for (const char* path : {".", "scores.dat", "scores.dat.lock", "highscores.dat"}) ownedByTheUser(path);
             ::chmod(".", 0555);
         },
         true, "{folder}/scores.dat: Permission denied", cannotOpen + "{folder}/scores.dat: Permission denied"},
        // Only writing shows a full disk.
        {"a full disk",
         [&] {
             writeFile("highscores.dat", table);
             writeFile("highscores.dat.lock", "");
         },
         false, "", cannotSave + "{folder}/highscores.dat: No space left on device", true},
        // With no working folder to start from, the path is named as the save gave it.
        {"a folder removed during play", [] { fs::remove(fs::current_path()); }, false,
         "highscores.dat.lock: No such file or directory",
         cannotSave + "highscores.dat.lock: No such file or directory"},
    };
    std::vector<std::string> skipped;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asUser && !user) {
            skipped.push_back(std::string(c.what) + ": no unprivileged user to run as");
            continue;
        }
        const std::string dir = mDir.file("case" + std::to_string(n++));
        fs::create_directory(dir);
        std::optional<test::SmallDisk> disk;
        if (c.fullDisk) {
            disk.emplace(dir, "size=64k");
            if (!disk->unavailable().empty()) {
                skipped.push_back(std::string(c.what) + ": " + disk->unavailable());
                continue;
            }
        }
        test::ScopedCwd cwd(dir);
        c.make();
        if (disk) {
            ASSERT_TRUE(disk->fill());
        }
        std::error_code gone;  // the folder removed during play has no path
        auto inFolder = [folder = fs::canonical(dir, gone).string()](std::string text) {
            const size_t at = text.find("{folder}");
            return at == std::string::npos ? text : text.replace(at, 8, folder);
        };
        const std::string got = runAs(c.asUser ? user : std::nullopt, [] {
            HighScoreManager::reset();
            HighScoreManager::setLockWait(std::chrono::milliseconds(50));
            std::string text = HighScoreManager::whyScoresCannotBeSaved().value_or("") + "|";
            test::LogCapture log;
            HighScoreManager::processHighscore(HighScore("Ann", 300, 4), false, "1.0");
            const std::string prefix = "WARNING Could not process high score: IOError: ";
            for (const std::string& line : log.lines())
                if (line.rfind(prefix, 0) == 0) text += line.substr(prefix.size());
            return text;
        });
        EXPECT_EQ(got, inFolder(c.reason) + "|" + inFolder(c.saveError));
        otherCopy.reset();
        if (c.asUser || c.fullDisk) {
            ::chmod(".", 0755);
            if (fs::exists("highscores.dat")) {
                EXPECT_EQ(readFile("highscores.dat"), table) << "the table was changed";
            }
        }
        // The removed folder cannot be listed.
        for (fs::directory_iterator it(".", gone), end; !gone && it != end; it.increment(gone))
            EXPECT_EQ(it->path().filename().string().rfind("highscores.dat.partial-", 0), std::string::npos)
                << "the check or the save left " << it->path();
    }
    for (const std::string& what : skipped) std::cout << "not tried: " << what << "\n";
    if (!skipped.empty()) GTEST_SKIP() << "not every case could be tried here: " << skipped.front();
}
