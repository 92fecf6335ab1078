#pragma once
#include <cstdint>

namespace quorvel::platform {

// Starts the SDL subsystems on first use (throws PlatformError on failure).
void ensureSdlVideo();
void ensureSdlJoystick();
// SDL's scan code as a PC set-1 scan code (extended keys as 0x80 + code); 0 when unknown.
int sdlScancodeToSet1(int sdlScancode);

}  // namespace quorvel::platform
