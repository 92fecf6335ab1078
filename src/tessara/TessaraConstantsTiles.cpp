// The part of TessaraConstants that needs the tile classes (and with them the drawing library).
#include "tessara/TessaraConstants.h"
#include "tessara/Tile.h"
#include "tessara/TileInstance.h"
#include "tessara/TileSet.h"

namespace quorvel::tessara {

std::shared_ptr<TileInstance> TessaraConstants::createRandomPrimaryTile(const Tile& tile, const TileSet& set) {
    auto instance = std::make_shared<TileInstance>(tile.getName(), 0, TileInstance::TYPE_TILE);
    instance->setIndex(getRandom(0, tile.numDrawables() - 1));
    for (int type = 0; type <= 1; ++type) {
        for (int mask = 1; mask <= 15; ++mask) {
            auto t = set.getTransition(tile.getName(), type, mask);
            if (t) instance->setTransitionIndex(15 * type + mask - 1, getRandom(0, t->numDrawables() - 1));
        }
    }
    return instance;
}

}  // namespace quorvel::tessara
