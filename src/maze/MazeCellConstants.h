#pragma once
#include <cstdint>

namespace quorvel::maze {

// Directions shared by the maze, the engine, the input routing and the maze views.
// Row 0 is the top; a cell measures 16 x 16 maze units.
struct MazeCellConstants {
    static constexpr int32_t NORTH = 0;      // towards row - 1
    static constexpr int32_t EAST = 1;       // towards column + 1
    static constexpr int32_t SOUTH = 2;      // towards row + 1
    static constexpr int32_t WEST = 3;       // towards column - 1
    static constexpr int32_t CENTER = 4;     // the cell itself; for the hero: stopped
    static constexpr int32_t NOCHOICE = -1;  // the two cells share neither row nor column
    static constexpr int32_t REVERSE = -2;   // the path solver's step back

    static constexpr int32_t opposite(int32_t direction) { return (direction + 2) % 4; }
};

}  // namespace quorvel::maze
