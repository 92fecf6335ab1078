/*
 * Looks up an instance's priority through the set's primary of the same name and compares two
 * shared instances by it, throwing rather than ordering nulls or unknown names.
 */
#include "tessara/TilePriorityComparator.h"

#include "tessara/TileSet.h"
#include "util/Errors.h"

namespace quorvel::tessara {

int32_t TilePriorityComparator::getPriority(const TileInstance& instance) const {
    if (!mSet) throw IllegalStateError("TilePriorityComparator given TileInfo without setting TileSet.");
    auto tile = mSet->getPrimary(instance.getName());
    if (!tile) throw NullError("Tile set has no tile \"" + instance.getName() + "\"");
    return tile->getPriority();
}

int TilePriorityComparator::operator()(const std::shared_ptr<TileInstance>& a,
                                       const std::shared_ptr<TileInstance>& b) const {
    // Null instances throw here instead of being dereferenced in compare.
    if (!a || !b) throw NullError("A map cell cannot hold a missing tile instance");
    return compare(*a, *b);
}

}  // namespace quorvel::tessara
