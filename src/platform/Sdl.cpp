/*
 * Starts SDL's video and joystick subsystems on demand and maps SDL scan codes onto PC set-1
 * codes. ensureSdlVideo sets its hints and installs the game's signal handling before
 * initialising. It turns a failure, or a driver that shows nothing, into a PlatformError naming
 * the likely cause, and arms DisplayLoss only after a usable display is found. Both ensure
 * functions return at once when their subsystem is already running, so they can be called before
 * each use.
 */
#include "platform/Sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/CloseSignals.h"
#include "platform/DisplayLoss.h"
#include "platform/PlatformError.h"

namespace quorvel::platform {

namespace {

// Why no display took the window: the usual causes, in the player's terms.
std::string noDisplayCause() {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY is treated the same as an unset one.
    if (!display || !*display) return "DISPLAY is not set";
    return std::string("the X display \"") + display + "\" could not be opened";
}

// SDL falls back to these when no display answers; they open no window anyone can see.
bool showsNothing(const char* driver) {
    // A null driver name, meaning none is running, counts as blind; the names compare without
    // regard to case.
    if (!driver) return true;
    for (const char* blind : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, blind) == 0) return true;
    return false;
}

}  // namespace

void ensureSdlVideo() {
    // Repeated calls return here; after the blind-driver failure below, the subsystem is quit, so
    // a later call tries again.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    // SDL reads hints when the subsystem starts, so both are set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SIGINT and SIGTERM are the game's own close requests (SDL would catch them only once its
    // events start, and not SIGHUP).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Installed before initialisation, so the game's own close signals are handled even if
    // starting the video fails.
    CloseSignals::install();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The error text is copied before noDisplayCause or anything else can run.
        const std::string error = SDL_GetError();
        throw PlatformError("SDL video: " + error + " (" + noDisplayCause() + ")");
    }
    // Without a display the game would fail later, at the first thing a display must do (the
    // mouse cursors), with an error that hides the cause. A blind driver asked for by name is
    // the caller's choice.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((!asked || !*asked) && showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw PlatformError("SDL video: no display to open the window on (" + noDisplayCause() + ")");
    }
    DisplayLoss::install();
}

void ensureSdlJoystick() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    // Unlike video, a joystick failure carries only SDL's own message.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) throw PlatformError(std::string("SDL joystick: ") + SDL_GetError());
}

int sdlScancodeToSet1(int sc) {
    // SDL numbers A to Z consecutively, so the offset indexes kLetters, which holds one set-1 code
    // per letter in alphabetical order.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        static const int kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                         0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return kLetters[sc - SDL_SCANCODE_A];
    }
    // SDL orders the digit keys 1 through 9 and then 0, so the offset runs 0 to 9: SDL_SCANCODE_1
    // gives 0x02 and SDL_SCANCODE_0 gives 0x0B.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return 0x02 + (sc - SDL_SCANCODE_1);
    // F1 to F10 are consecutive in SDL: F1 gives 0x3B and F10 gives 0x3B + 9 = 0x44; F11 and F12
    // fall outside this run and are handled by the switch below.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 0x3B + (sc - SDL_SCANCODE_F1);
    // The remaining keys are mapped one by one; results of 0x80 and above are extended keys, 0x80
    // plus their code.
    switch (sc) {
        case SDL_SCANCODE_ESCAPE:
            return 0x01;
        case SDL_SCANCODE_MINUS:
            return 0x0C;
        case SDL_SCANCODE_EQUALS:
            return 0x0D;
        case SDL_SCANCODE_BACKSPACE:
            return 0x0E;
        case SDL_SCANCODE_TAB:
            return 0x0F;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0x1A;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0x1B;
        case SDL_SCANCODE_RETURN:
            return 0x1C;
        case SDL_SCANCODE_LCTRL:
            return 0x1D;
        case SDL_SCANCODE_SEMICOLON:
            return 0x27;
        case SDL_SCANCODE_APOSTROPHE:
            return 0x28;
        case SDL_SCANCODE_GRAVE:
            return 0x29;
        case SDL_SCANCODE_LSHIFT:
            return 0x2A;
        case SDL_SCANCODE_BACKSLASH:
            return 0x2B;
        case SDL_SCANCODE_COMMA:
            return 0x33;
        case SDL_SCANCODE_PERIOD:
            return 0x34;
        case SDL_SCANCODE_SLASH:
            return 0x35;
        case SDL_SCANCODE_RSHIFT:
            return 0x36;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 0x37;
        case SDL_SCANCODE_LALT:
            return 0x38;
        case SDL_SCANCODE_SPACE:
            return 0x39;
        case SDL_SCANCODE_CAPSLOCK:
            return 0x3A;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return 0x45;
        case SDL_SCANCODE_SCROLLLOCK:
            return 0x46;
        case SDL_SCANCODE_KP_7:
            return 0x47;
        case SDL_SCANCODE_KP_8:
            return 0x48;
        case SDL_SCANCODE_KP_9:
            return 0x49;
        case SDL_SCANCODE_KP_MINUS:
            return 0x4A;
        case SDL_SCANCODE_KP_4:
            return 0x4B;
        case SDL_SCANCODE_KP_5:
            return 0x4C;
        case SDL_SCANCODE_KP_6:
            return 0x4D;
        case SDL_SCANCODE_KP_PLUS:
            return 0x4E;
        case SDL_SCANCODE_KP_1:
            return 0x4F;
        case SDL_SCANCODE_KP_2:
            return 0x50;
        case SDL_SCANCODE_KP_3:
            return 0x51;
        case SDL_SCANCODE_KP_0:
            return 0x52;
        case SDL_SCANCODE_KP_PERIOD:
            return 0x53;
        case SDL_SCANCODE_F11:
            return 0x57;
        case SDL_SCANCODE_F12:
            return 0x58;
        case SDL_SCANCODE_KP_ENTER:
            // Keypad Enter shares Return's code 0x1C and is told apart by the extended offset:
            // 0x80 + 0x1C = 0x9C.
            return 0x9C;
        case SDL_SCANCODE_RCTRL:
            return 0x9D;
        case SDL_SCANCODE_KP_DIVIDE:
            return 0xB5;
        case SDL_SCANCODE_PRINTSCREEN:
            return 0xB7;
        case SDL_SCANCODE_RALT:
            return 0xB8;
        case SDL_SCANCODE_PAUSE:
            return 0xC5;
        case SDL_SCANCODE_HOME:
            return 0xC7;
        case SDL_SCANCODE_UP:
            return 0xC8;
        case SDL_SCANCODE_PAGEUP:
            return 0xC9;
        case SDL_SCANCODE_LEFT:
            return 0xCB;
        case SDL_SCANCODE_RIGHT:
            return 0xCD;
        case SDL_SCANCODE_END:
            return 0xCF;
        case SDL_SCANCODE_DOWN:
            return 0xD0;
        case SDL_SCANCODE_PAGEDOWN:
            return 0xD1;
        case SDL_SCANCODE_INSERT:
            return 0xD2;
        case SDL_SCANCODE_DELETE:
            return 0xD3;
        case SDL_SCANCODE_LGUI:
            return 0xDB;
        case SDL_SCANCODE_RGUI:
            return 0xDC;
        case SDL_SCANCODE_APPLICATION:
            return 0xDD;
        default:
            // Unmapped keys give 0, which Keyboard::pushEvent drops.
            return 0;
    }
}

}  // namespace quorvel::platform
