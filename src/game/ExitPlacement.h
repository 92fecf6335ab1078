#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "maze/Maze.h"
#include "util/Random.h"

namespace quorvel::game {

// Start and exits of a freshly carved maze. The game engine's level set-up delegates here.
class ExitPlacement {
public:
    // Makes cell (0, 0) the start and places max(1, numExits + bonusExits) exits (at most seven
    // on the maze; every letter still draws its exit type). exitLetterOf(i) is the group letter
    // of the level's i-th exit, 0 to 4 for A to E, -1 (or any other value) for none of them.
    // A level whose maze has fewer than 8 cells, or that names no exit letter while bonusExits
    // is 0 or less, is a ConfigurationError naming `level`; nothing is drawn or changed then.
    static void setMazeStartEnd(maze::Maze& maze, int32_t level, int32_t numExits, int32_t bonusExits,
                                const std::function<int32_t(int32_t i)>& exitLetterOf, util::Random& random);

    // Insertion sorts, ascending and descending.
    static void sort(std::vector<int32_t>& array);
    static void inversesort(std::vector<int32_t>& array);

    // Seven cells would hold the six ranked positions, but there the last of them (the second
    // exit's) is the farthest cell itself: two exits on one cell, listed twice, the second type
    // overwriting the best one. From eight cells on every ranked position lies after the start
    // and before the farthest cell.
    static constexpr int32_t kMinimumCells = 8;
    static constexpr int32_t kMaxExits = 7;
};

}  // namespace quorvel::game
