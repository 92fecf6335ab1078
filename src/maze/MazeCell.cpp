/*
 * Stores one maze cell's grid position and its drawable state: walls and border flags, path and
 * back-path marks per direction, flood state and a death flag. Every setter shown also marks the
 * cell dirty, and direction arguments are range-checked before they index the arrays.
 */
#include "maze/MazeCell.h"

#include "util/Errors.h"

namespace quorvel::maze {

MazeCell::MazeCell(int32_t column, int32_t row) : mColumn(column), mRow(row) {}

// Walls and borders accept directions 0 through kWallCount - 1; any other value throws IndexError.
size_t MazeCell::wallIndex(int32_t direction) {
    if (direction < 0 || direction >= kWallCount) {
        throw IndexError("wall direction out of range: " + std::to_string(direction));
    }
    return static_cast<size_t>(direction);
}

// Path marks accept directions 0 through CENTER inclusive; any other value throws IndexError.
size_t MazeCell::pathIndex(int32_t direction) {
    if (direction < 0 || direction > MazeCellConstants::CENTER) {
        throw IndexError("path direction out of range: " + std::to_string(direction));
    }
    return static_cast<size_t>(direction);
}

void MazeCell::setWall(int32_t direction, bool present) {
    mWalls[wallIndex(direction)] = present;
    mDirty = true;
}

void MazeCell::setBorder(int32_t direction, bool present) {
    mBorders[wallIndex(direction)] = present;
    mDirty = true;
}

void MazeCell::setPath(int32_t direction, bool b) {
    mPaths[pathIndex(direction)] = b;
    mDirty = true;
}

void MazeCell::setBackPath(int32_t direction, bool b) {
    mBackPaths[pathIndex(direction)] = b;
    mDirty = true;
}

void MazeCell::setFlooded(bool b) {
    mFlooded = b;
    mDirty = true;
}

void MazeCell::setFloodDegree(int32_t degree) {
    mFloodDegree = degree;
    mDirty = true;
}

void MazeCell::setDeath(bool b) {
    mDeath = b;
    mDirty = true;
}

int32_t MazeCell::hashCode() const {
    // Wraps around like 32-bit integer arithmetic.
    uint32_t h = 17u * 37u + static_cast<uint32_t>(mColumn);
    h = h * 37u + static_cast<uint32_t>(mRow);
    return static_cast<int32_t>(h);
}

std::string MazeCell::toString() const {
    return "MazeCell: x=" + std::to_string(mColumn) + ", y=" + std::to_string(mRow);
}

}  // namespace quorvel::maze
