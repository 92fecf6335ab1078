#pragma once
#include <cstdint>
#include <string>

namespace quorvel::ui {

// The tile names the maze view draws a cell with, and the rules that tie maze state (walls,
// trail, flood) to tile names and alternatives. Every tile set made for the maze view carries
// these names as primaries.
class TileNames {
public:
    TileNames() = delete;

    static inline const std::string FLOOR_NAME = "floor";
    static inline const std::string EXIT_NAME = "exit";
    static inline const std::string EXIT_TYPE_NAME = "exit_type";
    static inline const std::string FLOOD_NAME = "flood";
    static inline const std::string FLOODED_NAME = "flooded";
    static inline const std::string FLOODED_OVERLAY_NAME = "flooded_overlay";
    static constexpr int32_t NUM_FLOOR_TILES = 4;
    static constexpr int32_t NUM_FLOODED_TILES = 4;

    // "wall_" and the direction word (north 0 .. west 3); "wall_" alone for any other value.
    static std::string getWallName(int32_t direction);
    // "path_", "enter_" or "exit_", then the direction word as above.
    static std::string getPathName(int32_t direction, bool enter);
    // The flood picture of a cell: 16 pictures per side the water came from (west 0-15,
    // north 16-31, east 32-47, south 48-63), indexed by the degree.
    static int32_t getWaterIndex(int32_t origination, int32_t degree);

private:
    static const char* directionWord(int32_t direction);
};

}  // namespace quorvel::ui
