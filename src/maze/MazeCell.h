#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "maze/MazeCellConstants.h"

namespace quorvel::maze {

// One cell of the maze: walls, borders, start/exit marks and the flood state. Setters that
// change what the maze view draws also mark the cell dirty so the view rebuilds it.
class MazeCell {
public:
    static constexpr int32_t kWallCount = 4;

    MazeCell(int32_t column, int32_t row);

    void setWall(int32_t direction, bool present);
    void setBorder(int32_t direction, bool present);
    void setPath(int32_t direction, bool b);
    void setBackPath(int32_t direction, bool b);
    void setFlooded(bool b);
    void setFloodDegree(int32_t degree);
    void setDeath(bool b);
    // These change no picture and leave the dirty flag alone.
    void setStart(bool b) { mStart = b; }
    void setEnd(bool b) { mEnd = b; }
    void setExitType(int32_t type) { mExitType = type; }
    void setFloodOrigination(int32_t direction) { mFloodOrigination = direction; }
    void setDirty(bool b) { mDirty = b; }

    bool hasWall(int32_t direction) const { return mWalls[wallIndex(direction)]; }
    bool hasBorder(int32_t direction) const { return mBorders[wallIndex(direction)]; }
    bool hasPath(int32_t direction) const { return mPaths[pathIndex(direction)]; }
    bool hasBackPath(int32_t direction) const { return mBackPaths[pathIndex(direction)]; }
    // True while the cell is not carved.
    bool hasAllWalls() const { return mWalls[0] && mWalls[1] && mWalls[2] && mWalls[3]; }

    int32_t getColumn() const { return mColumn; }
    int32_t getRow() const { return mRow; }
    int32_t getExitType() const { return mExitType; }
    int32_t getFloodDegree() const { return mFloodDegree; }
    int32_t getFloodOrigination() const { return mFloodOrigination; }
    bool isStart() const { return mStart; }
    bool isEnd() const { return mEnd; }
    bool isFlooded() const { return mFlooded; }
    bool isDeath() const { return mDeath; }
    bool isDirty() const { return mDirty; }

    // Cells are the same cell when column and row agree.
    bool operator==(const MazeCell& o) const { return mColumn == o.mColumn && mRow == o.mRow; }
    int32_t hashCode() const;
    // "MazeCell: x=<column>, y=<row>"
    std::string toString() const;

private:
    static size_t wallIndex(int32_t direction);
    static size_t pathIndex(int32_t direction);

    std::array<bool, 4> mWalls{true, true, true, true};
    std::array<bool, 4> mBorders{};
    std::array<bool, 5> mPaths{};
    std::array<bool, 5> mBackPaths{};
    int32_t mExitType = 0;
    int32_t mColumn;
    int32_t mRow;
    int32_t mFloodOrigination = MazeCellConstants::NORTH;
    int32_t mFloodDegree = 0;
    bool mStart = false;
    bool mEnd = false;
    bool mFlooded = false;
    bool mDeath = false;
    bool mDirty = false;
};

}  // namespace quorvel::maze
