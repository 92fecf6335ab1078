/*
 * Tests the logging layer from formatted text down to the file on disk. Three helpers support the
 * tests. MemoryHandler keeps every formatted line in a vector so that exact output can be
 * compared. utcMillis and record build LogRecords with a fixed time, so timestamps do not depend
 * on the clock. The tests cover both formatters' layouts, the logger's level cut and entry/exit
 * traces, stamping from the game clock, Level parsing and hashing, and how FileHandler truncates,
 * refuses, filters and shares its file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <future>
#include <sstream>

#include "logging/FileHandler.h"
#include "logging/Logger.h"
#include "logging/SimpleFormatter.h"
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/Timer.h"

using namespace quorvel;
using namespace quorvel::logging;

namespace {

// Collects formatted records.
class MemoryHandler : public Handler {
public:
    MemoryHandler() : Handler(Level::INFO, std::make_shared<QVLogFormatter>()) {}
    using Handler::publish;
    // Receives text that has already been formatted, so the tests see exactly what a real handler
    // would write.
    void publish(const std::string& text) override { lines.push_back(text); }
    void flush() override {}
    void close() override {}
    std::vector<std::string> lines;
};

// Milliseconds since the epoch of a UTC wall time (tests run with TZ=UTC).
int64_t utcMillis(int y, int mo, int d, int h, int mi, int s) {
    // timegm reads the fields as UTC whatever the local zone is. The year is stored minus 1900 and
    // the month from zero: 2001-02-03 gives tm_year 101 and tm_mon 1. The result is whole seconds
    // times 1000.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<int64_t>(timegm(&tm)) * 1000;
}

LogRecord record(const Level& level, int64_t millis, const std::string& message) {
    // The record gets a fixed timestamp, which keeps the formatted date stable from run to run.
    LogRecord r(level, message);
    r.setMillis(millis);
    return r;
}

}  // namespace

TEST(QVLogFormatter, LineFormat) {
    QVLogFormatter f;
    LogRecord plain = record(Level::INFO, utcMillis(2001, 2, 3, 4, 5, 6), "text");
    // With no source class or method, the two source fields are empty and leave a double space
    // before "--".
    EXPECT_EQ(f.format(plain), "[2001.02.03 04:05:06 I]  -- text\n");

    LogRecord traced = record(Level::INFO, utcMillis(2001, 2, 3, 4, 5, 6), "text");
    traced.setSourceClassName(std::string("Maze"));
    traced.setSourceMethodName(std::string("generateMaze"));
    // The parameters are set only to show that this line format leaves them out.
    traced.setParameters(std::vector<std::string>{"never shown"});
    EXPECT_EQ(f.format(traced), "[2001.02.03 04:05:06 I] Maze generateMaze -- text\n");

    struct Case {
        int hour, minute;
        const Level* level;
        const char* expected;
    };
    // The hour is printed on a 12-hour clock with no AM/PM: 13 gives 01, 0 gives 12, 12 stays 12
    // and 23 gives 11. The level shows as one letter, so FINEST and FINER both print as F.
    const Case cases[] = {
        {13, 5, &Level::SEVERE, "[2001.02.03 01:05:09 S]  -- m\n"},
        {0, 30, &Level::WARNING, "[2001.02.03 12:30:09 W]  -- m\n"},
        {12, 0, &Level::CONFIG, "[2001.02.03 12:00:09 C]  -- m\n"},
        {23, 59, &Level::FINEST, "[2001.02.03 11:59:09 F]  -- m\n"},
        {1, 1, &Level::FINER, "[2001.02.03 01:01:09 F]  -- m\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.format(record(*c.level, utcMillis(2001, 2, 3, c.hour, c.minute, 9), "m")), c.expected);
    }
}

TEST(QVLogFormatter, ExceptionFollowsTheLine) {
    QVLogFormatter f;
    LogRecord r = record(Level::SEVERE, utcMillis(2001, 2, 3, 4, 5, 6), "failed");
    r.setThrown(std::make_exception_ptr(IOError("disk gone")));
    // The thrown exception follows the line on a line of its own, as its type name and its
    // message.
    EXPECT_EQ(f.format(r), "[2001.02.03 04:05:06 S]  -- failed\nIOError: disk gone\n");
}

TEST(Logger, LevelFilterAndTraces) {
    Logger log;
    auto h = std::make_shared<MemoryHandler>();
    log.addHandler(h);
    // A new Logger drops these four levels below INFO, so only the next three calls count.
    for (const Level* l : {&Level::FINEST, &Level::FINER, &Level::FINE, &Level::CONFIG}) log.log(*l, "dropped");
    log.info("i");
    log.warning("w");
    log.severe("s");
    ASSERT_EQ(h->lines.size(), 3u);

    h->lines.clear();
    log.setLevel(Level::OFF);
    // With the logger at OFF, exactly one of these two calls gets through.
    log.severe("s");
    log.log(Level::OFF, "off");
    ASSERT_EQ(h->lines.size(), 1u);

    h->lines.clear();
    log.setLevel(Level::ALL);
    log.entering("C", "m", Logger::Params{});
    // Trace parameters appear as numbered placeholders {0} {1} {2}, not as their values. The class
    // and method fill the source fields.
    log.entering("C", "m", Logger::Params{"a", "b", "c"});
    log.exiting("C", "m", "r");
    ASSERT_EQ(h->lines.size(), 3u);
    EXPECT_NE(h->lines[0].find("F] C m -- ENTRY\n"), std::string::npos);
    EXPECT_NE(h->lines[1].find("F] C m -- ENTRY {0} {1} {2}\n"), std::string::npos);
    EXPECT_NE(h->lines[2].find("F] C m -- RETURN {0}\n"), std::string::npos);
}

TEST(Logger, StampsRecordsWithTheGameClock) {
    // The source returns 2500999 and the second argument is 1000000. The expected stamp of 2500
    // matches 2500999 * 1000 / 1000000 with the fraction dropped.
    util::Timer::setSource([] { return int64_t{2500999}; }, 1000000);
    Logger log;
    struct Stamp : MemoryHandler {
        using Handler::publish;
        void publish(const std::string& t) override { lines.push_back(t); }
    };
    auto h = std::make_shared<MemoryHandler>();
    h->setFormatter(nullptr);
    struct MillisFormatter : Formatter {
        // Prints only the record's millis, so the stamp can be compared on its own.
        std::string format(const LogRecord& r) override { return std::to_string(r.getMillis()); }
    };
    h->setFormatter(std::make_shared<MillisFormatter>());
    log.addHandler(h);
    log.info("x");
    // The source is restored before the assertions, so a failed ASSERT, which returns early,
    // cannot leave the stub in place for later tests.
    util::Timer::resetSource();
    ASSERT_EQ(h->lines.size(), 1u);
    EXPECT_EQ(h->lines[0], "2500");
}

TEST(Level, ParseAndIdentity) {
    // Parse accepts a level's number, with or without a leading plus, and a name in any case. A
    // lone sign or a doubled sign is rejected. The error message shows the input in lower case.
    EXPECT_EQ(Level::parse("800"), Level::INFO);
    EXPECT_EQ(Level::parse("FiNeR"), Level::FINER);
    EXPECT_EQ(Level::parse("-2147483648"), Level::ALL);
    EXPECT_EQ(Level::parse("+900"), Level::WARNING);
    EXPECT_THROW(Level::parse("+"), std::invalid_argument);
    EXPECT_THROW(Level::parse("+-900"), std::invalid_argument);
    try {
        Level::parse("LOUD");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Could not parse string [loud] as Level.");
    }
    // Equality compares names with case, not just values.
    EXPECT_FALSE(Level("INFO", 800) == Level("info", 800));
    // 37 * (800 + 37) + "INFO".hashCode()
    EXPECT_EQ(Level::INFO.hashCode(), 37 * 837 + 2251950);
}

TEST(FileHandler, EmptiesTheFileAndDropsTextAfterClose) {
    test::TempDir dir;
    std::string path = dir.path() + "/vrelk.log";
    { std::ofstream(path) << "an older run\n"; }
    // Opening the file empties it, so the older run's text is gone.
    FileHandler h(path);
    h.publish(std::string("first\n"));
    h.close();
    // Text published after close is dropped without an exception.
    h.publish(std::string("after close\n"));
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "first\n");
    // A missing directory makes the constructor throw IOError.
    EXPECT_THROW(FileHandler(dir.path() + "/no/such/dir/vrelk.log"), IOError);
}

// A second copy of the game started in the same folder empties the log again; the first copy's
// later lines follow the second's instead of landing at its old offset behind a run of NULs.
TEST(FileHandler, AFileEmptiedByASecondCopyIsWrittenAtItsEnd) {
    test::TempDir dir;
    const std::string path = dir.path() + "/vrelk.log";
    FileHandler first(path);
    first.publish(std::string("first copy, a line long enough to leave a gap behind\n"));
    // The child opens the same path, which empties the file, and writes its line. The parent's
    // later write must then follow that line.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileHandler second(path);
        second.publish(std::string("second\n"));
        // _exit ends the child without running static destructors or exit handlers that belong to
        // the parent's test run.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    first.publish(std::string("first again\n"));
    // Binary mode keeps any NUL bytes visible in the comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "second\nfirst again\n");
}

// Only a regular file (or a new one) takes the log. A FIFO without a reader would block the
// opening for ever, one with a reader stalls every later write once the reader stops reading,
// and a device is no log: each is refused at once, and left as it was.
TEST(FileHandler, RefusesWhatIsNoRegularFileWithoutWaiting) {
    test::TempDir dir;
    const std::string fifo = dir.path() + "/vrelk.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = dir.path() + "/device.log";
    // A symlink to /dev/null stands for a device under an ordinary-looking name.
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    const struct {
        const char* what;
        std::string path;
        bool reader;
    } cases[] = {{"FIFO nobody reads", fifo, false}, {"FIFO with a reader", fifo, true}, {"device", device, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The read end is opened non-blocking, so this open returns at once even with no writer.
        const int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        // The opening runs on its own thread, so a blocking open cannot hang the test. The wait
        // below bounds it at five seconds.
        auto opening = std::async(std::launch::async, [&] {
            try {
                FileHandler h(c.path);
                h.publish(std::string("written\n"));
                return std::string("opened");
            } catch (const IOError& e) {
                return std::string(e.what());
            }
        });
        const bool done = opening.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // A blocked opening is released by a reader, so that the test ends either way.
        const int release = done ? -1 : ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_TRUE(done) << "the opening blocked";
        EXPECT_EQ(opening.get(), c.path + " (not a regular file)");
        char buffer[16];
        if (reader >= 0) {
            // Read on a non-blocking FIFO returns 0 or -1 when nothing was written, so any
            // positive count means text got through.
            EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "text reached the FIFO";
        }
        for (int fd : {reader, release})
            if (fd >= 0) ::close(fd);
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    // The refused FIFO must still exist as a FIFO and not have been replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A filter decides per record: refused records never reach the file, the rest are written in order;
// the handler's level is still applied on top of the filter.
TEST(FileHandler, WritesOnlyWhatItsFilterLets) {
    struct NoSecrets : Filter {
        bool isLoggable(const LogRecord& r) override {
            // value_or lets a record with no message through.
            return r.getMessage().value_or("").find("secret") == std::string::npos;
        }
    };
    test::TempDir dir;
    const std::string path = dir.path() + "/filtered.log";
    {
        auto h = std::make_shared<FileHandler>(path);
        h->setFormatter(std::make_shared<QVLogFormatter>());
        h->setFilter(std::make_shared<NoSecrets>());
        Logger log;
        log.addHandler(h);
        log.info("open 1");
        log.severe("secret 2");
        log.warning("open 3");
        log.info("a secret 4");
        log.fine("open but too fine");
        // With the filter removed, a secret message is written.
        h->setFilter(nullptr);
        log.info("secret after the filter is gone");
    }
    std::ifstream in(path);
    std::vector<std::string> messages;
    // Each line keeps only the text after " -- ", which drops the timestamp and source.
    for (std::string line; std::getline(in, line);) messages.push_back(line.substr(line.find(" -- ") + 4));
    EXPECT_EQ(messages, std::vector<std::string>({"open 1", "open 3", "secret after the filter is gone"}));
}

TEST(SimpleFormatter, MultiLineForm) {
    SimpleFormatter f;
    LogRecord r = record(Level::WARNING, utcMillis(2001, 2, 3, 14, 5, 6), "careful");
    r.setSourceClassName(std::string("Maze"));
    r.setSourceMethodName(std::string("solve"));
    r.setParameters(std::vector<std::string>{"1", "two"});
    // This form uses a 24-hour clock, a day with no zero padding and the weekday. It puts source
    // and parameters on their own lines, with parameters joined by ", ".
    EXPECT_EQ(f.format(r), "[Sat, 3 Feb 2001 14:05:06]\n  WARNING: careful\n  in Maze.solve\n  Parameters: 1, two\n");
}

TEST(SimpleFormatter, LevelNameInUpperCase) {
    SimpleFormatter f;
    const Level notice("notice", 850);
    // A lower-case custom level name is upper-cased. Lines for source and parameters are left out
    // when neither is set.
    EXPECT_EQ(f.format(record(notice, utcMillis(2001, 2, 3, 14, 5, 6), "m")),
              "[Sat, 3 Feb 2001 14:05:06]\n  NOTICE: m\n");
}
