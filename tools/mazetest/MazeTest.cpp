// Developer driver: average longest path of carved mazes, and timings of carving and solving.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "maze/Maze.h"
#include "maze/MazePath.h"
#include "tessara/SortedList.h"
#include "util/Random.h"

using quorvel::maze::Maze;
using quorvel::maze::MazePath;
using quorvel::maze::MazePathLengthComparator;

namespace {

// Milliseconds since the epoch on the system clock, used as the seed so each run carves different
// mazes.
int64_t wallClockMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A double as its shortest exact decimal text, with ".0" for whole numbers.
std::string doubleText(double v) {
    char buf[64];
    // With no format argument, to_chars writes the shortest text that reads back as the same
    // double.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? end : buf);
    // Text that already has a point, an exponent or an 'n' (as in "inf" and "nan") is left alone:
    // 12 becomes "12.0", while 12.5 and 1e+20 stay as they are.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// For sides 12, 14, 16, 18 and 20, carves 1000 mazes of each size and lists every path from cell
// (0, 0). It sorts them with MazePathLengthComparator and adds up the length of the last one. The
// printed average is that sum divided by 1000 as a double.
void averagePathLengths(quorvel::util::Random& random) {
    for (int side = 12; side <= 20; side += 2) {
        int64_t sum = 0;
        const int runs = 1000;
        for (int i = 0; i < runs; ++i) {
            Maze maze(side, side, random);
            maze.generateMaze();
            std::vector<MazePath> all = maze.solveAllPaths(maze.getCell(0, 0));
            quorvel::tessara::SortedList<MazePath> sorted(MazePathLengthComparator{});
            sorted.addAll(all);
            sum += sorted.getLast().getPathLength();
        }
        std::cout << "MazeSize = " << side << ", average path length = " << doubleText(static_cast<double>(sum) / runs)
                  << std::endl;
    }
}

}  // namespace

// Times carving and both ways of listing all paths; kept for profiling by hand.
void timeMazeOperations(quorvel::util::Random& random, int side) {
    using Clock = std::chrono::steady_clock;
    // t1 - t0 covers construction and carving. Each solve timing runs from the previous stamp, so
    // it also includes printing the count before it.
    auto t0 = Clock::now();
    Maze maze(side, side, random);
    maze.generateMaze();
    auto t1 = Clock::now();
    std::cout << "  time to create: " << std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count()
              << std::endl;
    std::vector<MazePath> oldPaths = maze.solveAllPathsOld(maze.getCell(0, 0));
    std::cout << "oldPaths.size() = " << oldPaths.size() << std::endl;
    auto t2 = Clock::now();
    std::cout << "  time to solve: " << std::chrono::duration_cast<std::chrono::milliseconds>(t2 - t1).count()
              << std::endl;
    std::vector<MazePath> allPaths = maze.solveAllPaths(maze.getCell(0, 0));
    std::cout << "allPaths.size() = " << allPaths.size() << std::endl;
    auto t3 = Clock::now();
    std::cout << "  time to solve: " << std::chrono::duration_cast<std::chrono::milliseconds>(t3 - t2).count()
              << std::endl;
}

int main() {
    std::cout << "Starting MazeTest..." << std::endl;
    // One generator serves every maze of the run, so the mazes within a run differ from each
    // other.
    quorvel::util::Random random(wallClockMillis());
    averagePathLengths(random);
    std::cout << "Finished MazeTest." << std::endl;
    return 0;
}
