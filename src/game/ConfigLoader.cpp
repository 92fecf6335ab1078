/*
 * Loads one enciphered configuration resource from the embedded archive into the game state and
 * turns every failure along the way into IllegalStateError.
 */
#include "game/ConfigLoader.h"

#include <iostream>

#include "util/EncryptedInputStream.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::game {

std::string ConfigLoader::loadConfigFile(std::unique_ptr<GameState>& gameState, const std::string& name) {
    try {
        auto location = util::ResourceArchive::findEmbedded("/" + name);
        if (!location) throw IOError("Resource not found: /" + name);
        // An existing state is reused, so it is filled in rather than replaced.
        if (!gameState) gameState = std::make_unique<GameState>();
        auto raw = location->open();
        util::EncryptedInputStream in(*raw);
        return gameState->initialize(in);
    } catch (const std::exception& e) {
        std::cout << "Error loading: " << name << std::endl;
        throw IllegalStateError(name + ": " + e.what());
    }
}

}  // namespace quorvel::game
