#pragma once
#include "game/EngineSounds.h"

namespace quorvel::ui {

// The engine's sounds played through SoundManager: the instance the application hands the
// game engine it builds.
game::EngineSounds& soundManagerSounds();

}  // namespace quorvel::ui
