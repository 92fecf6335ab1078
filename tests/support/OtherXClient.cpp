/*
 * Reaches the X11 display connection and window behind SDL's current GL window, so tests can send
 * X requests over the game's own connection or destroy its window from a second connection.
 * gameDisplay returns null, and leaves the window id untouched, when no GL window is current or
 * SDL reports a window system other than X11.
 */
#include "support/OtherXClient.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace quorvel::test {

namespace {

Display* gameDisplay(unsigned long* window = nullptr) {
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    if (!sdlWindow) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (window) *window = info.info.x11.window;
    return info.info.x11.display;
}

}  // namespace

unsigned long currentGlWindowId() {
    unsigned long window = 0;
    return gameDisplay(&window) ? window : 0;
}

_XDisplay* gameConnection() { return gameDisplay(); }

bool destroyWindowFromAnotherClient(unsigned long window) {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return false;
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

unsigned long requestOnAMissingWindow() {
    Display* display = gameDisplay();
    if (!display) return 0;
    // An id from the game's own range that nothing was made with.
    const XID missing = XAllocID(display);
    // mapWindowOver syncs, so the server's answer for this id has arrived before the id is
    // returned.
    mapWindowOver(display, missing);
    return missing;
}

void mapWindowOver(_XDisplay* connection, unsigned long window) {
    if (!connection) return;
    XMapWindow(connection, window);
    XSync(connection, False);
}

void syncGameDisplay() {
    if (Display* display = gameDisplay()) XSync(display, False);
}

}  // namespace quorvel::test
