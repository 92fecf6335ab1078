/*
 * Adapts the game engine's sound interface to SoundManager's static calls, through one
 * function-local instance built on first use and shared by every caller.
 */
#include "ui/SoundManagerSounds.h"

#include "game/GameState.h"
#include "ui/SoundManager.h"

namespace quorvel::ui {

namespace {

class SoundManagerSounds final : public game::EngineSounds {
public:
    void playSound(int32_t id, const std::string& key) override { SoundManager::playSound(id, key); }
    void stopSound(const std::string& key) override { SoundManager::stopSound(key); }
    void setFloodSound(const game::GameState& state) override {
        // The flood sound follows the tile set of the state's current level.
        SoundManager::setFloodSound(state.getLevelTileSet(state.getCurrentLevel()));
    }
};

}  // namespace

game::EngineSounds& soundManagerSounds() {
    static SoundManagerSounds instance;
    return instance;
}

}  // namespace quorvel::ui
