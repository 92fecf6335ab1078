/*
 * Maps an exit type to the player's label; a type below 0 or from 19 up, e.g. -1 or 19, throws
 * IndexError.
 */
#include "maze/MazeExitConstants.h"

#include "util/Errors.h"

namespace quorvel::maze {

std::string MazeExitConstants::description(int32_t exitType) {
    if (exitType < 0 || exitType >= EXIT_TYPE_COUNT) {
        throw IndexError("exit type out of range: " + std::to_string(exitType));
    }
    return kExitTypeDescriptions[static_cast<size_t>(exitType)];
}

}  // namespace quorvel::maze
