/*
 * Captures what the application logger emits while a 4x3 maze with seed 12345 is carved and
 * solved, and checks it line by line. Recorder is attached to appLogger only around the calls
 * under test; it formats each record with Plain and keeps the text. The first test reads the FINER
 * entry and return records of generateMaze and of a one-step solvePath. The second reads only
 * solvePath's FINEST step records through a dead end and back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/AppLog.h"
#include "maze/Maze.h"

namespace quorvel::maze {
namespace {

using logging::Level;
using logging::LogRecord;

// "level class method -- message [parameters]" of every record the application logger delivers.
class Recorder : public logging::Handler {
public:
    struct Plain : logging::Formatter {
        std::string format(const LogRecord& r) override {
            // A record without class or method names gives empty fields, which is why step lines
            // start "FINEST   -- " with three spaces.
            std::string s = r.getLevel().getName() + " " + r.getSourceClassName().value_or("") + " " +
                            r.getSourceMethodName().value_or("") + " -- " + r.getMessage().value_or("");
            if (r.getParameters()) {
                for (const std::string& p : *r.getParameters()) s += " [" + p + "]";
            }
            return s;
        }
    };
    // Level::ALL lets every level through this handler, FINEST included.
    Recorder() : Handler(Level::ALL, std::make_shared<Plain>()) {}
    using Handler::publish;
    void publish(const std::string& text) override { lines.push_back(text); }
    void flush() override {}
    void close() override {}
    std::vector<std::string> lines;
};

TEST(MazeTraceTest, CarvingAndSolvingTraceTheirSteps) {
    auto recorder = std::make_shared<Recorder>();
    logging::Logger& log = logging::appLogger();
    log.addHandler(recorder);
    util::Random random(12345);
    Maze maze(4, 3, random);
    maze.generateMaze();
    maze.solvePath(maze.getCell(0, 0), maze.getCell(1, 0));
    log.removeHandler(recorder);

    const std::vector<std::string> expected{
        "FINER Maze generateMaze -- ENTRY",
        "FINER Maze initializeMaze -- ENTRY",
        "FINER Maze initializeMaze -- RETURN",
        "FINER Maze generateMaze -- RETURN",
        "FINER Maze solvePath -- ENTRY {0} {1} [MazeCell: x=0, y=0] [MazeCell: x=1, y=0]",
        "FINEST   -- currentCell = MazeCell: x=0, y=0, stackPtr = 1",
        "FINEST   -- choice = 1",
        "FINEST   -- after push: currentCell = MazeCell: x=1, y=0",
        "FINEST   -- pathStack[0] = MazeCell: x=0, y=0",
        "FINEST   -- pathStack[1] = MazeCell: x=1, y=0",
    };
    // One line past the expected ones must exist: the RETURN record, whose path text is checked
    // only by its prefix.
    ASSERT_GE(recorder->lines.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(recorder->lines[i], expected[i]);
    EXPECT_EQ(recorder->lines[expected.size()].rfind("FINER Maze solvePath -- RETURN {0} [", 0), 0u)
        << recorder->lines[expected.size()];
}

TEST(MazeTraceTest, BacktrackingOutOfADeadEndTracesEachPop) {
    util::Random random(12345);
    Maze maze(4, 3, random);
    maze.generateMaze();
    auto recorder = std::make_shared<Recorder>();
    logging::Logger& log = logging::appLogger();
    log.addHandler(recorder);
    // East along the top row, down into the dead end at (3, 2), back up to (2, 0), then round.
    maze.solvePath(maze.getCell(0, 0), maze.getCell(0, 2));
    log.removeHandler(recorder);

    std::vector<std::string> steps;
    for (const std::string& line : recorder->lines) {
        // "FINEST   -- " is 12 characters, and cutting it off leaves the step text.
        if (line.rfind("FINEST   -- ", 0) == 0) steps.push_back(line.substr(12));
    }
    // There are twelve loop passes of three lines each: five pushes down to (3,2), three pops back
    // to (2,0) and four pushes to (0,2), which make 36. Seven pathStack lines for the returned
    // path follow, giving 43.
    ASSERT_EQ(steps.size(), 43u);
    const std::vector<std::string> around{
        "currentCell = MazeCell: x=3, y=2, stackPtr = 6", "choice = -2", "after pop: currentCell = MazeCell: x=3, y=1",
        "currentCell = MazeCell: x=3, y=1, stackPtr = 5", "choice = -2", "after pop: currentCell = MazeCell: x=3, y=0",
        "currentCell = MazeCell: x=3, y=0, stackPtr = 4", "choice = -2", "after pop: currentCell = MazeCell: x=2, y=0",
        "currentCell = MazeCell: x=2, y=0, stackPtr = 3", "choice = 2",  "after push: currentCell = MazeCell: x=2, y=1",
    };
    // Entries 15 to 26 are loop passes 5 to 8, counting from 0: the three pops, each traced with
    // choice = -2, and then the push south from (2,0).
    EXPECT_EQ(std::vector<std::string>(steps.begin() + 15, steps.begin() + 27), around);
    EXPECT_EQ(steps[35], "after push: currentCell = MazeCell: x=0, y=2");
    // pathStack holds the returned path, and (2,1) is its fourth cell after (0,0), (1,0) and
    // (2,0).
    EXPECT_EQ(steps[39], "pathStack[3] = MazeCell: x=2, y=1");
}

}  // namespace
}  // namespace quorvel::maze
