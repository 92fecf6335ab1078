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
            std::string s = r.getLevel().getName() + " " + r.getSourceClassName().value_or("") + " " +
                            r.getSourceMethodName().value_or("") + " -- " + r.getMessage().value_or("");
            if (r.getParameters()) {
                for (const std::string& p : *r.getParameters()) s += " [" + p + "]";
            }
            return s;
        }
    };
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
    ASSERT_GE(recorder->lines.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(recorder->lines[i], expected[i]);
    EXPECT_EQ(recorder->lines[expected.size()].rfind("FINER Maze solvePath -- RETURN {0} [", 0), 0u)
        << recorder->lines[expected.size()];
}

}  // namespace
}  // namespace quorvel::maze
