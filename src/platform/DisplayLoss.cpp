#include "platform/DisplayLoss.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

namespace quorvel::platform {

namespace {

std::function<void(const std::string&)>& action() {
    static std::function<void(const std::string&)> a;
    return a;
}

int onIOError(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    DisplayLoss::lost(std::string("Lost the connection to the display ") + (name ? name : "(unknown)"));
}

}  // namespace

void DisplayLoss::setAction(std::function<void(const std::string&)> a) { action() = std::move(a); }

void DisplayLoss::install() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL loads the same libX11 that this program links, so the handler is process-wide.
    XSetIOErrorHandler(&onIOError);
}

void DisplayLoss::lost(const std::string& reason) {
    std::cerr << reason << std::endl;
    // Run once: an action that still hits the dead display must not loop back here.
    static bool running = false;
    if (!running && action()) {
        running = true;
        try {
            action()(reason);
        } catch (...) {
            // Nothing more can be done for a process without its display.
        }
    }
    std::_Exit(kExitStatus);
}

}  // namespace quorvel::platform
