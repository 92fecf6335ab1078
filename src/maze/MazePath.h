#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "maze/MazeCell.h"

namespace quorvel::maze {

// An ordered list of cells; the first cell is where the path starts. The cells belong to the
// maze, a path only refers to them.
//
// A path is a view of a chain of cells that copies share: `clone` is O(1) and `addCell` on a copy
// appends a link of its own, so the source path never changes. Listing one path per cell of a
// large maze therefore costs one link per cell instead of one copy of every path.
class MazePath {
public:
    static constexpr int32_t kPathNormal = 1;
    static constexpr int32_t kPathBack = 2;

    MazePath() : MazePath(kPathNormal) {}
    explicit MazePath(int32_t type);

    void addCell(MazeCell* cell);
    // The first and last cell; an empty path has none (IndexError).
    MazeCell* getFirstCell() const;
    MazeCell* getLastCell() const;
    int32_t getPathLength() const { return mLength; }
    // The cells in order, first to last.
    std::vector<MazeCell*> iterator() const;
    std::vector<MazeCell*> getCells() const { return iterator(); }
    int32_t getPathType() const { return mPathType; }
    void setPathType(int32_t type) { mPathType = type; }
    // The same type and cells; the cells themselves are shared.
    MazePath clone() const { return *this; }

    std::string toString() const;

private:
    struct Link {
        MazeCell* cell;
        int32_t previous;  // index of the link before, -1 for the first cell
    };
    // Links only ever get appended, so every path keeps seeing its own chain.
    using Chain = std::vector<Link>;

    int32_t mPathType;
    std::shared_ptr<Chain> mChain;
    int32_t mLast = -1;
    int32_t mLength = 0;
    MazeCell* mFirst = nullptr;
};

// Orders paths by length. Two different path objects never compare equal, so a path added to
// a sorted list goes behind every path of its length: equal lengths keep their order of adding.
class MazePathLengthComparator {
public:
    int32_t compare(const MazePath& a, const MazePath& b) const {
        int32_t d = a.getPathLength() - b.getPathLength();
        if (d == 0 && &a != &b) return 1;
        return d;
    }
    int32_t operator()(const MazePath& a, const MazePath& b) const { return compare(a, b); }
};

}  // namespace quorvel::maze
