/*
 * Builds and solves the grid of one maze. The constructor checks the size and sizes the carving
 * stack. generateMaze fills mMazeArray column by column, then carves passages with a randomized
 * depth-first walk that records each step's direction in mStack and backs up along it. solvePath
 * finds the route between two cells with another randomized depth-first search, while
 * solveAllPaths explores once from a start cell without drawing numbers. Every lookup goes through
 * getCell, which maps a column and row to an index and returns null outside the grid.
 */
#include "maze/Maze.h"

#include <string>

#include "logging/AppLog.h"
#include "util/Errors.h"

namespace quorvel::maze {

using C = MazeCellConstants;
using logging::Level;

// A static reference, bound once to the application logger during static initialization.
logging::Logger& Maze::kLog = logging::appLogger();

namespace {
const std::string kClass = "Maze";
}

Maze::Maze(int32_t columns, int32_t rows, util::Random& random)
    : mColumns(columns), mRows(rows), mTotalCells(0), mRandom(random) {
    // Zero or negative sizes are rejected before any multiplication.
    if (columns < 1 || rows < 1) {
        throw IllegalArgumentError("maze size must be at least 1 x 1: " + std::to_string(columns) + " x " +
                                   std::to_string(rows));
    }
    // Multiplying in 64 bits lets overflow be caught: 50000 x 50000 = 2,500,000,000 exceeds
    // INT32_MAX and throws instead of wrapping.
    int64_t total = static_cast<int64_t>(columns) * rows;
    if (total > INT32_MAX) {
        throw IllegalArgumentError("maze too large: " + std::to_string(columns) + " x " + std::to_string(rows));
    }
    mTotalCells = static_cast<int32_t>(total);
    // One slot per cell is enough, because carving pushes exactly one direction per carve and
    // there are totalCells - 1 carves.
    mStack.assign(static_cast<size_t>(mTotalCells), 0);
}

void Maze::initializeMaze() {
    kLog.entering(kClass, "initializeMaze");
    // Clearing and refilling lets a repeat call start from fresh, uncarved cells, and reserve
    // keeps emplace_back from reallocating while the grid fills.
    mMazeArray.clear();
    mMazeArray.reserve(static_cast<size_t>(mTotalCells));
    // Column-outer, row-inner order matches indexOf: cell (c, r) lands at c * rows + r.
    for (int32_t column = 0; column < mColumns; ++column) {
        for (int32_t row = 0; row < mRows; ++row) {
            MazeCell& cell = mMazeArray.emplace_back(column, row);
            // Border flags mark the outer edge of the grid, and carving skips bordered sides. A 1
            // x 1 maze gets all four.
            if (row == 0) cell.setBorder(C::NORTH, true);
            if (column == mColumns - 1) cell.setBorder(C::EAST, true);
            if (row == mRows - 1) cell.setBorder(C::SOUTH, true);
            if (column == 0) cell.setBorder(C::WEST, true);
        }
    }
    kLog.exiting(kClass, "initializeMaze");
}

void Maze::generateMaze() {
    kLog.entering(kClass, "generateMaze");
    initializeMaze();
    // The carving start is drawn column first, then row. This draw order is part of which maze a
    // given generator state yields.
    int32_t column = mRandom.nextInt(mColumns);
    int32_t row = mRandom.nextInt(mRows);
    mStackPtr = 0;
    // A single-cell maze has nothing to carve and draws no further numbers.
    if (mTotalCells > 1) {
        int32_t carved = 1;
        // Each carve reaches one new cell, so the loop stops after exactly totalCells - 1
        // openings.
        while (carved < mTotalCells) {
            MazeCell* current = getCell(column, row);
            int32_t candidates[4];
            MazeCell* neighbours[4];
            int32_t k = 0;
            // Candidates are gathered in direction order, north through west. A neighbour
            // qualifies only while hasAllWalls holds for it, that is, before carving has opened
            // it.
            for (int32_t d = C::NORTH; d <= C::WEST; ++d) {
                if (current->hasBorder(d)) continue;
                MazeCell* next = getRelativeCellIgnoreWalls(current, d);
                if (next != nullptr && next->hasAllWalls()) {
                    candidates[k] = d;
                    neighbours[k] = next;
                    ++k;
                }
            }
            if (k > 0) {
                int32_t pick = mRandom.nextInt(k);
                int32_t d = candidates[pick];
                // Records the direction moved so that a dead end can retrace it.
                mStack[static_cast<size_t>(mStackPtr++)] = d;
                current->setWall(d, false);
                // Opens the shared side from both cells so that their walls agree.
                neighbours[pick]->setWall(C::opposite(d), false);
                column = neighbours[pick]->getColumn();
                row = neighbours[pick]->getRow();
                ++carved;
            } else {
                // Dead end: step back against the last carved direction; no draw.
                if (mStackPtr == 0) throw IllegalStateError("maze carving ran out of cells to back up to");
                // Undoes the recorded step: NORTH had decreased the row, so the row is increased;
                // EAST is undone by decreasing the column, and so on. The default branch covers
                // WEST.
                int32_t d = mStack[static_cast<size_t>(--mStackPtr)];
                switch (d) {
                    case C::NORTH:
                        ++row;
                        break;
                    case C::EAST:
                        --column;
                        break;
                    case C::SOUTH:
                        --row;
                        break;
                    default:
                        ++column;
                        break;
                }
            }
        }
    }
    kLog.exiting(kClass, "generateMaze");
}

MazeCell* Maze::getCell(int32_t column, int32_t row) const {
    // Also returns null before generateMaze, while the array is empty.
    if (column < 0 || column >= mColumns || row < 0 || row >= mRows || mMazeArray.empty()) return nullptr;
    // The grid is never resized after it is built, so handing out pointers to its cells is safe.
    return const_cast<MazeCell*>(
        &mMazeArray[static_cast<size_t>(column) * static_cast<size_t>(mRows) + static_cast<size_t>(row)]);
}

std::vector<MazeCell*> Maze::getAdjacentCells(const MazeCell* cell) const {
    if (cell == nullptr) throw NullError("getAdjacentCells of an absent cell");
    std::vector<MazeCell*> cells;
    for (int32_t d = C::NORTH; d <= C::WEST; ++d) {
        // Tests walls rather than borders, so a side counts as open only once carving has removed
        // its wall.
        if (cell->hasWall(d)) continue;
        MazeCell* next = getRelativeCellIgnoreWalls(cell, d);
        if (next != nullptr) cells.push_back(next);
    }
    return cells;
}

MazeCell* Maze::getRelativeCellIgnoreWalls(const MazeCell* cell, int32_t direction) const {
    if (cell == nullptr) throw NullError("getRelativeCellIgnoreWalls of an absent cell");
    int32_t column = cell->getColumn();
    int32_t row = cell->getRow();
    switch (direction) {
        case C::NORTH:
            return getCell(column, row - 1);
        case C::EAST:
            return getCell(column + 1, row);
        case C::SOUTH:
            return getCell(column, row + 1);
        case C::WEST:
            return getCell(column - 1, row);
        case C::CENTER:
            return getCell(column, row);
        default:
            return nullptr;
    }
}

MazeCell* Maze::getRelativeCell(const MazeCell* cell, int32_t direction) const {
    if (cell == nullptr) throw NullError("getRelativeCell of an absent cell");
    // CENTER ignores walls and gives this grid's cell at the same position.
    if (direction == C::CENTER) return getCell(cell->getColumn(), cell->getRow());
    // A direction out of range or a closed wall gives null rather than throwing.
    if (direction < C::NORTH || direction > C::WEST || cell->hasWall(direction)) return nullptr;
    return getRelativeCellIgnoreWalls(cell, direction);
}

int32_t Maze::getRelativeDirection(const MazeCell* from, const MazeCell* to) {
    if (from == nullptr || to == nullptr) throw NullError("getRelativeDirection of an absent cell");
    // Cells that share neither a row nor a column, and a cell compared with itself, fall through
    // to NOCHOICE.
    if (from->getColumn() == to->getColumn()) {
        if (to->getRow() < from->getRow()) return C::NORTH;
        if (to->getRow() > from->getRow()) return C::SOUTH;
    } else if (from->getRow() == to->getRow()) {
        if (to->getColumn() > from->getColumn()) return C::EAST;
        if (to->getColumn() < from->getColumn()) return C::WEST;
    }
    return C::NOCHOICE;
}

void Maze::checkCell(const MazeCell* cell, const char* what) const {
    if (cell == nullptr) throw NullError(std::string(what) + ": absent cell");
    // Rejects a non-null cell whose position lies outside this grid.
    if (mMazeArray.empty()) throw IllegalStateError(std::string(what) + ": the maze is not generated");
    if (getCell(cell->getColumn(), cell->getRow()) == nullptr) {
        throw IndexError(std::string(what) + ": cell outside the maze: " + cell->toString());
    }
}

MazePath Maze::solvePath(MazeCell* fromCell, MazeCell* toCell) {
    checkCell(fromCell, "solvePath");
    checkCell(toCell, "solvePath");
    // The check is made once, so trace strings are built only when some handler would take them.
    const bool finer = kLog.isLoggable(Level::FINER);
    const bool finest = kLog.isLoggable(Level::FINEST);
    if (finer) kLog.entering(kClass, "solvePath", logging::Logger::Params{fromCell->toString(), toCell->toString()});
    // Works on this grid's own cells, looked up by position, so visited is indexed correctly
    // whatever cell objects were passed in.
    MazeCell* from = getCell(fromCell->getColumn(), fromCell->getRow());
    MazeCell* to = getCell(toCell->getColumn(), toCell->getRow());

    std::vector<MazeCell*> stack;
    stack.reserve(static_cast<size_t>(mTotalCells));
    // One flag per cell, indexed like mMazeArray. A cell is marked when pushed and never cleared,
    // so each cell is pushed at most once.
    std::vector<char> visited(static_cast<size_t>(mTotalCells), 0);
    stack.push_back(from);
    visited[indexOf(from)] = 1;
    MazeCell* current = from;
    std::vector<int32_t> choices;
    choices.reserve(4);
    // The stack always holds the route from `from` to current, so when current reaches `to` the
    // stack is the answer.
    while (current != to) {
        if (finest)
            kLog.finest("currentCell = " + current->toString() + ", stackPtr = " + std::to_string(stack.size()));
        choices.clear();
        for (MazeCell* cell : getAdjacentCells(current)) {
            if (visited[indexOf(cell)]) continue;
            int32_t relativeDir = getRelativeDirection(current, cell);
            if (relativeDir == C::NOCHOICE) {
                if (finest) kLog.finest("relativeDir = NOCHOICE");
            } else {
                choices.push_back(relativeDir);
            }
        }
        int32_t choice = C::REVERSE;
        // Draws one number per step that has choices; a dead end draws nothing.
        if (!choices.empty())
            choice = choices[static_cast<size_t>(mRandom.nextInt(static_cast<int32_t>(choices.size())))];
        if (finest) kLog.finest("choice = " + std::to_string(choice));
        if (choice != C::REVERSE) {
            current = getRelativeCell(current, choice);
            stack.push_back(current);
            visited[indexOf(current)] = 1;
            if (finest) kLog.finest("after push: currentCell = " + current->toString());
        } else {
            // At a dead end, drops the current cell and resumes from the cell below it on the
            // stack.
            stack.pop_back();
            // Only a maze whose passages do not connect the two cells gets here.
            if (stack.empty()) {
                throw IllegalStateError("no path from " + from->toString() + " to " + to->toString());
            }
            current = stack.back();
            if (finest) kLog.finest("after pop: currentCell = " + current->toString());
        }
    }

    // The path runs from `from` to `to`, both included; solving a cell to itself yields a one-cell
    // path.
    MazePath path;
    for (size_t i = 0; i < stack.size(); ++i) {
        if (finest) kLog.finest("pathStack[" + std::to_string(i) + "] = " + stack[i]->toString());
        path.addCell(stack[i]);
    }
    if (finer) kLog.exiting(kClass, "solvePath", path.toString());
    return path;
}

std::vector<MazePath> Maze::solveAllPaths(MazeCell* startCell) const {
    checkCell(startCell, "solveAllPaths");
    MazeCell* start = getCell(startCell->getColumn(), startCell->getRow());
    std::vector<MazePath> result;
    result.reserve(static_cast<size_t>(mTotalCells));
    std::vector<char> visited(static_cast<size_t>(mTotalCells), 0);
    visited[indexOf(start)] = 1;
    MazePath first;
    first.addCell(start);
    // The start cell alone is the first path.
    result.push_back(first);

    // Depth-first pre-order with an explicit stack: each frame is a path being explored and the
    // next side of its last cell to look at, so the order matches exploring each new path at once.
    struct Frame {
        size_t path;
        MazeCell* last;
        int32_t nextDirection;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{0, start, C::NORTH});
    while (!stack.empty()) {
        // The reference is not used after the push below, which may reallocate the stack.
        Frame& frame = stack.back();
        MazeCell* next = nullptr;
        while (frame.nextDirection <= C::WEST) {
            // The direction is advanced before it is tested, so a resumed frame continues with the
            // next side rather than the one already taken.
            int32_t d = frame.nextDirection++;
            if (frame.last->hasWall(d)) continue;
            MazeCell* cell = getRelativeCellIgnoreWalls(frame.last, d);
            if (cell != nullptr && !visited[indexOf(cell)]) {
                next = cell;
                break;
            }
        }
        if (next == nullptr) {
            stack.pop_back();
            continue;
        }
        visited[indexOf(next)] = 1;
        // Each new path is its parent's path plus one cell. For a start cell with open unvisited
        // neighbours A and then B, the paths come as start, start-A, everything under A, then
        // start-B.
        MazePath copy = result[frame.path].clone();
        copy.addCell(next);
        result.push_back(std::move(copy));
        stack.push_back(Frame{result.size() - 1, next, C::NORTH});
    }
    return result;
}

// Each solvePath call draws numbers, so unlike solveAllPaths this advances the shared generator.
std::vector<MazePath> Maze::solveAllPathsOld(MazeCell* start) {
    checkCell(start, "solveAllPathsOld");
    std::vector<MazePath> result;
    result.reserve(static_cast<size_t>(mTotalCells));
    for (int32_t column = 0; column < mColumns; ++column) {
        // Includes the start cell itself, which gives a one-cell path.
        for (int32_t row = 0; row < mRows; ++row) result.push_back(solvePath(start, getCell(column, row)));
    }
    return result;
}

int32_t Maze::getTurnCount(MazeCell* from, MazeCell* to) {
    MazePath path = solvePath(from, to);
    // Starting from NOCHOICE makes the first real step count as a turn.
    int32_t previousDirection = C::NOCHOICE;
    const MazeCell* previous = from;
    int32_t count = 0;
    // The path begins with `from`, and comparing `from` with itself gives NOCHOICE, which adds
    // nothing. For example, going east from (0,0) to (1,0) and then south to (1,1) gives EAST and
    // then SOUTH, a count of 2.
    for (MazeCell* cell : path.iterator()) {
        int32_t d = getRelativeDirection(previous, cell);
        if (d != previousDirection) {
            ++count;
            previousDirection = d;
        }
        previous = cell;
    }
    return count;
}

void Maze::clearFlood() {
    // Resets only the flood fields and the dirty flag; walls, borders and path marks stay as they
    // are.
    for (MazeCell& cell : mMazeArray) {
        cell.setFloodDegree(0);
        cell.setFlooded(false);
        cell.setDirty(true);
    }
}

}  // namespace quorvel::maze
