#pragma once
#include <cstdint>
#include <vector>

#include "logging/Logger.h"
#include "maze/MazeCell.h"
#include "maze/MazePath.h"
#include "util/Random.h"

namespace quorvel::maze {

// The maze of one level: a columns x rows grid of cells, its start cell and its exits.
// Carving and path solving draw from the generator handed in, which is the game's one shared
// generator, so their order of draws is part of the game's behaviour.
class Maze {
public:
    // The cells do not exist until generateMaze builds them.
    Maze(int32_t columns, int32_t rows, util::Random& random);
    Maze(const Maze&) = delete;
    Maze& operator=(const Maze&) = delete;

    // Builds the grid of uncarved cells with their border flags (generateMaze calls it).
    void initializeMaze();
    // Builds the grid and carves a perfect maze into it by depth-first search.
    void generateMaze();

    // The cell, or none outside the grid (or before the grid is built).
    MazeCell* getCell(int32_t column, int32_t row) const;
    // The neighbours on the sides without a wall, in the order north, east, south, west.
    std::vector<MazeCell*> getAdjacentCells(const MazeCell* cell) const;
    // The neighbour in that direction, the cell itself for CENTER; none outside the grid or
    // for any other value.
    MazeCell* getRelativeCellIgnoreWalls(const MazeCell* cell, int32_t direction) const;
    // As above, but only through an open side.
    MazeCell* getRelativeCell(const MazeCell* cell, int32_t direction) const;
    // The direction from one cell to another in the same row or column, else NOCHOICE.
    static int32_t getRelativeDirection(const MazeCell* from, const MazeCell* to);

    // The one path between two cells, both included, found by a randomized depth-first search.
    MazePath solvePath(MazeCell* from, MazeCell* to);
    // One path from start to every cell, in depth-first pre-order (neighbours north, east,
    // south, west). Draws no random number.
    std::vector<MazePath> solveAllPaths(MazeCell* start) const;
    // solvePath from start to every cell, column by column.
    std::vector<MazePath> solveAllPathsOld(MazeCell* start);
    // Direction changes along solvePath(from, to); the first step counts as one.
    int32_t getTurnCount(MazeCell* from, MazeCell* to);

    // Every cell dry at degree 0 and dirty; the flood origination stays.
    void clearFlood();
    void retryMaze() { clearFlood(); }

    int32_t getColumns() const { return mColumns; }
    int32_t getRows() const { return mRows; }
    int32_t getTotalCells() const { return mTotalCells; }
    MazeCell* getStartCell() const { return mStartCell; }
    void setStartCell(MazeCell* cell) { mStartCell = cell; }
    const std::vector<MazeCell*>& getEndCells() const { return mEndCells; }
    void addEndCell(MazeCell* cell) { mEndCells.push_back(cell); }
    util::Random& getRandom() const { return mRandom; }

private:
    static logging::Logger& kLog;

    // Index into mMazeArray; the grid is stored column by column ([column][row]).
    size_t indexOf(const MazeCell* cell) const {
        return static_cast<size_t>(cell->getColumn()) * static_cast<size_t>(mRows) +
               static_cast<size_t>(cell->getRow());
    }
    void checkCell(const MazeCell* cell, const char* what) const;

    std::vector<MazeCell> mMazeArray;
    int32_t mColumns;
    int32_t mRows;
    int32_t mTotalCells;
    util::Random& mRandom;
    MazeCell* mStartCell = nullptr;
    std::vector<MazeCell*> mEndCells;
    std::vector<int32_t> mStack;
    int32_t mStackPtr = 0;
};

}  // namespace quorvel::maze
