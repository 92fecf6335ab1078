// Level set-up cost: carving, listing all paths and placing the exits.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/ExitPlacement.h"
#include "maze/Maze.h"
#include "util/Random.h"

namespace {

using quorvel::game::ExitPlacement;
using quorvel::maze::Maze;

// The one generator lives outside the loop, so each iteration carves a different maze from where
// the last left the random state.
void BM_Carve(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    quorvel::util::Random random(42);
    for (auto _ : state) {
        Maze maze(side, side, random);
        maze.generateMaze();
        // Handing a cell to DoNotOptimize keeps the carved maze from counting as unused.
        benchmark::DoNotOptimize(maze.getCell(0, 0));
    }
}

void BM_SolveAllPaths(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    quorvel::util::Random random(42);
    // Carved once, outside the timed loop, so each iteration times only the solving of the same
    // maze from cell (0, 0).
    Maze maze(side, side, random);
    maze.generateMaze();
    for (auto _ : state) {
        auto paths = maze.solveAllPaths(maze.getCell(0, 0));
        benchmark::DoNotOptimize(paths.data());
    }
}

// The whole set-up of a level: a new maze, carved, with start and seven exits.
void BM_LevelSetup(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    quorvel::util::Random random(42);
    // The lambda looks entries up by index, so it must only be asked for indices 0 to 6, matching
    // the seven passed below.
    const std::vector<int32_t> letters{0, 1, 1, 2, 3, 4, 4};
    for (auto _ : state) {
        Maze maze(side, side, random);
        maze.generateMaze();
        ExitPlacement::setMazeStartEnd(
            maze, 1, 7, 0, [&](int32_t i) { return letters[static_cast<size_t>(i)]; }, random);
        benchmark::DoNotOptimize(maze.getEndCells().data());
    }
}

}  // namespace

// Each argument is the side of a square maze: 60 gives 3,600 cells, 36 times the 100 of side 10.
BENCHMARK(BM_Carve)->Arg(10)->Arg(20)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveAllPaths)->Arg(10)->Arg(20)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelSetup)->Arg(10)->Arg(20)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);
