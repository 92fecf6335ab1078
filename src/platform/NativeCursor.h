#pragma once
#include <cstdint>
#include <vector>

struct SDL_Cursor;

namespace quorvel::platform {

// A native mouse cursor made from RGBA pixels (rows top-down) and a hot spot.
class NativeCursor {
public:
    // Throws PlatformError when the platform refuses the cursor.
    NativeCursor(int width, int height, int hotX, int hotY, const std::vector<uint8_t>& rgba);
    ~NativeCursor();
    NativeCursor(const NativeCursor&) = delete;
    NativeCursor& operator=(const NativeCursor&) = delete;
    SDL_Cursor* handle() const { return mCursor; }

private:
    SDL_Cursor* mCursor = nullptr;
};

}  // namespace quorvel::platform
