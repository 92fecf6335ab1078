/*
 * Builds an SDL colour cursor from a caller's RGBA pixels and frees it along with the object.
 */
#include "platform/NativeCursor.h"

#include <SDL.h>

#include "platform/PlatformError.h"
#include "platform/Sdl.h"

namespace quorvel::platform {

NativeCursor::NativeCursor(int width, int height, int hotX, int hotY, const std::vector<uint8_t>& rgba) {
    // The buffer must hold exactly four bytes per pixel, one per channel; the product is computed
    // in size_t, not int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        throw PlatformError("cursor pixels do not match its size");
    }
    ensureSdlVideo();
    // The surface reads the vector's bytes in place, rows width*4 bytes apart; it is only read
    // from, and it is freed as soon as the cursor exists.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw PlatformError(std::string("cursor surface: ") + SDL_GetError());
    mCursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!mCursor) throw PlatformError(std::string("cursor: ") + SDL_GetError());
}

NativeCursor::~NativeCursor() {
    if (mCursor) SDL_FreeCursor(mCursor);
}

}  // namespace quorvel::platform
