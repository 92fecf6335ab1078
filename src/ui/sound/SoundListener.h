#pragma once
#include <string>

namespace quorvel::ui::sound {

// Told when a sound of the pool's play list has ended.
class SoundListener {
public:
    virtual ~SoundListener() = default;
    virtual void soundStopped(const std::string& instanceKey) = 0;
};

}  // namespace quorvel::ui::sound
