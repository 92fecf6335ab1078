/*
 * Provides a shared EngineSounds instance that passes each call straight on to ui::SoundManager.
 */
#include "game/EngineSounds.h"

#include "game/GameState.h"
#include "ui/SoundManager.h"

namespace quorvel::game {

namespace {

class SoundManagerSounds final : public EngineSounds {
public:
    void playSound(int32_t id, const std::string& key) override { ui::SoundManager::playSound(id, key); }
    void stopSound(const std::string& key) override { ui::SoundManager::stopSound(key); }
    void setFloodSound(const GameState& state) override {
        // The flood sound follows the tile set of the current level.
        ui::SoundManager::setFloodSound(state.getLevelTileSet(state.getCurrentLevel()));
    }
};

}  // namespace

EngineSounds& EngineSounds::soundManager() {
    // Built on first call and shared by every caller afterwards.
    static SoundManagerSounds instance;
    return instance;
}

}  // namespace quorvel::game
