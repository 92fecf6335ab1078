#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tessara/util/Point.h"

namespace quorvel::tessara {

class Tile;
class TileSet;
class TileInstance;

// The tile engine's constants and small static helpers.
class TessaraConstants {
public:
    static constexpr int NORTH = 0;
    static constexpr int EAST = 1;
    static constexpr int SOUTH = 2;
    static constexpr int WEST = 3;
    static constexpr int NORTH_EAST = 4;
    static constexpr int SOUTH_EAST = 5;
    static constexpr int SOUTH_WEST = 6;
    static constexpr int NORTH_WEST = 7;

    static constexpr int EDGES = 0;
    static constexpr int CORNERS = 1;
    static constexpr int WEST_EDGE = 1;
    static constexpr int NORTH_EDGE = 2;
    static constexpr int EAST_EDGE = 4;
    static constexpr int SOUTH_EDGE = 8;
    static constexpr int NW_CORNER = 1;
    static constexpr int NE_CORNER = 2;
    static constexpr int SE_CORNER = 4;
    static constexpr int SW_CORNER = 8;

    // Milliseconds of the high-resolution timer (util::Timer::currentTimeMillis).
    static int64_t currentTimeMillis();
    // An integer in [lo, hi] (either order); the two ends come up half as often as the values between.
    static int32_t getRandom(int32_t lo, int32_t hi);
    // A uniform double in [0, 1) from the same source (particles, effects).
    static double random();
    static std::string transitionName(const Point& transition);
    // Built with the tile classes (they live in the drawing library).
    static std::shared_ptr<TileInstance> createRandomPrimaryTile(const Tile& tile, const TileSet& set);

    // Test seam: the source of uniform doubles in [0, 1) behind getRandom.
    static void setUniformSource(std::function<double()> source);
};

}  // namespace quorvel::tessara
