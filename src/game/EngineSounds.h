#pragma once
#include <cstdint>
#include <string>

namespace quorvel::game {

class GameState;

// The sound operations the game engine uses, with the ids of game/SoundIds.h. Whoever builds
// the engine hands it an instance: the application the one that plays through ui::SoundManager
// (ui/SoundManagerSounds.h), tests a recorder.
class EngineSounds {
public:
    virtual ~EngineSounds() = default;
    virtual void playSound(int32_t id, const std::string& key) = 0;
    virtual void stopSound(const std::string& key) = 0;
    virtual void setFloodSound(const GameState& state) = 0;
};

}  // namespace quorvel::game
