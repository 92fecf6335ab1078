/*
 * Keeps the first SDL joystick open in a function-local static and reads its axes and buttons
 * straight from SDL. Button changes reported by the event pump go into an EventBuffer of
 * kBufferSize entries, and poll makes them readable. Until create succeeds, and after destroy,
 * every query returns 0 or false and button events are dropped.
 */
#include "platform/Controller.h"

#include <SDL.h>

#include "platform/EventBuffer.h"
#include "platform/InputTime.h"
#include "platform/PlatformError.h"
#include "platform/Sdl.h"

namespace quorvel::platform {

namespace {
SDL_Joystick*& stick() {
    static SDL_Joystick* s = nullptr;
    return s;
}
EventBuffer<Controller::ButtonEvent>& events() {
    static EventBuffer<Controller::ButtonEvent> e{Controller::kBufferSize};
    return e;
}
}  // namespace

void Controller::create() {
    if (stick()) return;
    ensureSdlJoystick();
    // Only joystick index 0 is ever opened, however many are attached.
    if (SDL_NumJoysticks() < 1) throw PlatformError("no controller found");
    stick() = SDL_JoystickOpen(0);
    if (!stick()) throw PlatformError(std::string("controller: ") + SDL_GetError());
    // Each create and destroy starts with an empty buffer, so changes recorded before them are
    // dropped.
    events() = EventBuffer<ButtonEvent>{kBufferSize};
}

void Controller::destroy() {
    if (stick()) SDL_JoystickClose(stick());
    stick() = nullptr;
    events() = EventBuffer<ButtonEvent>{kBufferSize};
}

bool Controller::isCreated() { return stick() != nullptr; }

void Controller::poll() {
    if (stick()) SDL_JoystickUpdate();
    events().poll();
}

int Controller::getXAxisValue() {
    return stick() && SDL_JoystickNumAxes(stick()) > 0 ? SDL_JoystickGetAxis(stick(), 0) : 0;
}
int Controller::getYAxisValue() {
    return stick() && SDL_JoystickNumAxes(stick()) > 1 ? SDL_JoystickGetAxis(stick(), 1) : 0;
}
int Controller::getButtonCount() { return stick() ? SDL_JoystickNumButtons(stick()) : 0; }

bool Controller::isButtonPressed(int button) {
    if (!stick() || button < 0 || button >= SDL_JoystickNumButtons(stick())) return false;
    return SDL_JoystickGetButton(stick(), button) != 0;
}

bool Controller::nextButtonEvent(ButtonEvent& event) { return events().next(event); }

void Controller::buttonEvent(int instanceId, int button, bool down, int64_t time) {
    // Changes from any other joystick, or arriving while none is open, are ignored.
    if (!stick() || SDL_JoystickInstanceID(stick()) != instanceId) return;
    events().push({button, down, dateEvent(time)});
}

}  // namespace quorvel::platform
