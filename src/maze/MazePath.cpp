/*
 * Paths are views onto one shared, append-only chain of links, each naming a cell and the index of
 * the link before it. addCell appends a link and moves mLast to it. iterator walks the previous
 * indices back from mLast and fills its result from the back, giving first-to-last order. A copy
 * shares the chain and its own mLast, so appending to it leaves the source's cells as they were.
 */
#include "maze/MazePath.h"

#include <algorithm>

#include "util/Errors.h"

namespace quorvel::maze {

MazePath::MazePath(int32_t type) : mPathType(type) {}

void MazePath::addCell(MazeCell* cell) {
    if (cell == nullptr) throw NullError("a path holds no absent cell");
    // The chain is created lazily, so a new or empty path holds none; iterator on length 0 never
    // reads it.
    if (!mChain) {
        mChain = std::make_shared<Chain>();
        mChain->reserve(10);
    }
    // Indices rather than pointers, so links stay reachable after push_back reallocates the shared
    // vector.
    mChain->push_back(Link{cell, mLast});
    mLast = static_cast<int32_t>(mChain->size() - 1);
    if (mLength == 0) mFirst = cell;
    ++mLength;
}

MazeCell* MazePath::getFirstCell() const {
    if (mLength == 0) throw IndexError("The path is empty.");
    return mFirst;
}

MazeCell* MazePath::getLastCell() const {
    if (mLength == 0) throw IndexError("The path is empty.");
    return (*mChain)[static_cast<size_t>(mLast)].cell;
}

std::vector<MazeCell*> MazePath::iterator() const {
    std::vector<MazeCell*> cells(static_cast<size_t>(mLength));
    int32_t at = mLast;
    // For three links 0←1←2 this writes cells[2], then cells[1], then cells[0].
    for (size_t i = cells.size(); i-- > 0;) {
        const Link& link = (*mChain)[static_cast<size_t>(at)];
        cells[i] = link.cell;
        at = link.previous;
    }
    return cells;
}

std::string MazePath::toString() const {
    std::string s = "MazePath: type=" + std::to_string(mPathType) + ", length=" + std::to_string(mLength);
    for (MazeCell* c : iterator()) s += ", [" + c->toString() + "]";
    return s;
}

}  // namespace quorvel::maze
