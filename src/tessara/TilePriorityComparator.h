#pragma once
#include <cstdint>
#include <memory>

#include "tessara/Tile.h"
#include "tessara/TileInstance.h"

namespace quorvel::tessara {

class TileSet;

// Orders tiles and tile instances by priority; an instance counts with the priority of the set's
// primary of its name.
class TilePriorityComparator {
public:
    TilePriorityComparator() = default;
    explicit TilePriorityComparator(bool ascending) : mAscending(ascending) {}
    explicit TilePriorityComparator(const TileSet* set, bool ascending = true) : mSet(set), mAscending(ascending) {}

    void setTileSet(const TileSet* set) { mSet = set; }
    void setAscending(bool ascending) { mAscending = ascending; }

    int32_t getPriority(const Tile& tile) const { return tile.getPriority(); }
    // IllegalStateError without a set; NullError when the set has no primary of that name.
    int32_t getPriority(const TileInstance& instance) const;

    template <class A, class B>
    int compare(const A& a, const B& b) const {
        uint32_t pa = uint32_t(getPriority(a));
        uint32_t pb = uint32_t(getPriority(b));
        return int32_t(mAscending ? pa - pb : pb - pa);
    }
    template <class A, class B>
    bool equals(const A& a, const B& b) const {
        return getPriority(a) == getPriority(b);
    }
    int operator()(const std::shared_ptr<TileInstance>& a, const std::shared_ptr<TileInstance>& b) const;

private:
    const TileSet* mSet = nullptr;
    bool mAscending = true;
};

}  // namespace quorvel::tessara
