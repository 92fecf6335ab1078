#pragma once
#include <cstdint>
#include <string>

namespace quorvel::game {

class GameState;

// The sound operations the game engine uses. The default forwards to ui::SoundManager; tests
// hand the engine a recorder instead.
class EngineSounds {
public:
    virtual ~EngineSounds() = default;
    virtual void playSound(int32_t id, const std::string& key) = 0;
    virtual void stopSound(const std::string& key) = 0;
    virtual void setFloodSound(const GameState& state) = 0;

    // The one forwarding instance.
    static EngineSounds& soundManager();
};

}  // namespace quorvel::game
