#include "ui/TileNames.h"

namespace quorvel::ui {

const char* TileNames::directionWord(int32_t direction) {
    switch (direction) {
        case 0:
            return "north";
        case 1:
            return "east";
        case 2:
            return "south";
        case 3:
            return "west";
        default:
            return "";
    }
}

std::string TileNames::getWallName(int32_t direction) { return std::string("wall_") + directionWord(direction); }

std::string TileNames::getPathName(int32_t direction, bool enter) {
    return std::string("path_") + (enter ? "enter_" : "exit_") + directionWord(direction);
}

int32_t TileNames::getWaterIndex(int32_t origination, int32_t degree) {
    // The remainder keeps the sign of origination + 1, as C++'s % does; widened so that no
    // origination value overflows.
    return int32_t(((int64_t(origination) + 1) % 4) * 16 + degree);
}

}  // namespace quorvel::ui
