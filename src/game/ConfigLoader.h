#pragma once
#include <memory>
#include <string>

#include "game/GameState.h"

namespace quorvel::game {

// Reads the enciphered game configuration from the program's embedded archive.
class ConfigLoader {
public:
    // Finds "/" + name in the embedded archive only (a working-directory file of that name is
    // ignored), creates the game state when there is none, deciphers the resource into it and
    // returns its "Version". On any failure writes "Error loading: " + name to standard output
    // and throws IllegalStateError carrying the failure's message.
    static std::string loadConfigFile(std::unique_ptr<GameState>& gameState, const std::string& name);
};

}  // namespace quorvel::game
