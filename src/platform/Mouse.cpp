/*
 * Keeps the one mouse's state in a function-local static that create and destroy reset. The event
 * pump writes the latest position through motionTo and queues button changes through button. poll
 * then freezes that position for getX and getY, turns its difference from the previous poll into
 * getDX and getDY, and makes the queued changes readable by nextButtonEvent.
 */
#include "platform/Mouse.h"

#include <SDL.h>

#include <array>
#include <cstddef>

#include "platform/EventBuffer.h"
#include "platform/InputTime.h"
#include "platform/NativeCursor.h"
#include "platform/PlatformError.h"

namespace quorvel::platform {

namespace {
struct MouseState {
    bool created = false;
    int x = 0, y = 0;  // latest position from the event pump
    int polledX = 0, polledY = 0;
    int dx = 0, dy = 0;
    std::array<bool, 8> buttons{};
    EventBuffer<Mouse::ButtonEvent> events{Mouse::kBufferSize};
};
MouseState& ms() {
    static MouseState s;
    return s;
}
}  // namespace

void Mouse::create() {
    ms() = MouseState{};
    ms().created = true;
}

void Mouse::destroy() { ms() = MouseState{}; }
bool Mouse::isCreated() { return ms().created; }

void Mouse::poll() {
    // Example: positions 100 and then 130 at two polls give dx 30; with no motion between polls,
    // dx is 0.
    ms().dx = ms().x - ms().polledX;
    ms().dy = ms().y - ms().polledY;
    ms().polledX = ms().x;
    ms().polledY = ms().y;
    ms().events.poll();
}

int Mouse::getDX() { return ms().dx; }
int Mouse::getDY() { return ms().dy; }
int Mouse::getX() { return ms().polledX; }
int Mouse::getY() { return ms().polledY; }

bool Mouse::isButtonDown(int b) { return b >= 0 && b < 8 && ms().buttons[static_cast<size_t>(b)]; }

bool Mouse::nextButtonEvent(ButtonEvent& event) { return ms().events.next(event); }

void Mouse::setNativeCursor(const NativeCursor* cursor) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) throw PlatformError("no display for a cursor");
    SDL_SetCursor(cursor ? cursor->handle() : SDL_GetDefaultCursor());
}

void Mouse::motionTo(int x, int y) {
    if (!ms().created) return;
    ms().x = x;
    ms().y = y;
}

void Mouse::button(int b, bool down, int64_t time) {
    // A change to the state already held is dropped, so repeated downs queue one event; button
    // numbers outside 0 to 7 are ignored.
    if (!ms().created || b < 0 || b >= 8 || ms().buttons[static_cast<size_t>(b)] == down) return;
    ms().buttons[static_cast<size_t>(b)] = down;
    ms().events.push({b, down, dateEvent(time)});
}

}  // namespace quorvel::platform
