/*
 * Computes the map's default tile width or height at a view scale for renderers. The size is
 * truncated to an int and rejected with ArithmeticError unless it is positive.
 */
#include "tessara/TileMapRenderer.h"

#include <string>

#include "tessara/TileMap.h"
#include "tessara/TileSet.h"
#include "tessara/util/FloatToInt.h"
#include "util/Errors.h"

namespace quorvel::tessara {

namespace {

int scaled(const TileMap* map, bool width, float scale) {
    if (!map) throw NullError("The renderer has no map");
    const char* side = width ? "width" : "height";
    int size = width ? map->getTileSet()->getDefaultTileWidth() : map->getTileSet()->getDefaultTileHeight();
    // At scale exactly 1 the size is used as it is. Otherwise it is truncated: for example, a
    // 16-pixel tile at scale 0.05 becomes 0.8, truncated to 0, and is refused.
    if (scale != 1.0f) size = util::truncateToInt(float(size) * scale);
    if (size == 0)
        throw ArithmeticError(std::string("/ by zero: tile ") + side + " 0 at scale " + std::to_string(scale));
    if (size < 0)
        throw ArithmeticError(std::string("tile ") + side + " " + std::to_string(size) + " at scale " +
                              std::to_string(scale) + " is not positive");
    return size;
}

}  // namespace

int TileMapRenderer::scaledTileWidth(const TileMap* map, float scale) { return scaled(map, true, scale); }
int TileMapRenderer::scaledTileHeight(const TileMap* map, float scale) { return scaled(map, false, scale); }

}  // namespace quorvel::tessara
