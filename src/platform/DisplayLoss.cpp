#include "platform/DisplayLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "logging/AppLog.h"

namespace quorvel::platform {

namespace {

// GLX's own error numbers for a drawable and a window that do not exist, counted from its first
// error number.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;
// Past this many, further X errors that the game survives are no longer logged one by one.
constexpr int kMaxLoggedErrors = 100;

std::function<void(const std::string&)>& action() {
    static std::function<void(const std::string&)> a;
    return a;
}

std::atomic<unsigned long> sWatched{0};
// Learnt from the server when the window is watched, since an error handler must not ask it: the
// names of the extensions by major opcode, and GLX's first error number (-1: no GLX).
std::array<std::string, 128> sExtensionNames;
int sGlxFirstError = -1;
std::atomic<int> sLoggedErrors{0};

int onIOError(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    DisplayLoss::lost(std::string("Lost the connection to the display ") + (name ? name : "(unknown)"));
}

std::string hex(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

// "X_PutImage (72)", "X_ShmPutImage (MIT-SHM 130.3)", from Xlib's local error database.
std::string requestName(Display* display, int major, int minor) {
    char name[128] = "";
    std::string number = std::to_string(major);
    std::string key = number;
    if (major >= 128) {
        const std::string& extension = sExtensionNames[major - 128];
        number = (extension.empty() ? "" : extension + " ") + number + "." + std::to_string(minor);
        key = extension.empty() ? "" : extension + "." + std::to_string(minor);
    }
    if (!key.empty()) XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", name, sizeof name);
    return name[0] ? std::string(name) + " (" + number + ")" : "request " + number;
}

bool namesTheLostWindow(const XErrorEvent& e) {
    const unsigned long watched = sWatched.load();
    if (watched == 0 || e.resourceid != watched) return false;
    if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
    return sGlxFirstError >= 0 &&
           (e.error_code == sGlxFirstError + kGlxBadDrawable || e.error_code == sGlxFirstError + kGlxBadWindow);
}

// Called by Xlib inside the call whose request failed (or a later one that read the error). It
// asks the server nothing: the error text and request name come from Xlib's local tables.
int onXError(Display* display, XErrorEvent* e) {
    char text[256] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    const std::string what = std::string("X error ") + text + " in " +
                             requestName(display, e->request_code, e->minor_code) + " on resource " +
                             hex(e->resourceid);
    if (namesTheLostWindow(*e)) DisplayLoss::lost("Lost the game's window: " + what);
    const int logged = sLoggedErrors.fetch_add(1);
    if (logged < kMaxLoggedErrors) {
        logging::appLogger().severe(what);
    } else if (logged == kMaxLoggedErrors) {
        logging::appLogger().severe(what + "; further X errors are not logged");
    }
    return 0;
}

}  // namespace

void DisplayLoss::setAction(std::function<void(const std::string&)> a) { action() = std::move(a); }

void DisplayLoss::install() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL loads the same libX11 that this program links, so the handlers are process-wide. The
    // error handler replaces SDL's, which puts the desktop's display mode back and then hands the
    // error to Xlib's default handler, which ends the process. SDL and Mesa set handlers of their
    // own only around single calls and then restore the one they found, this one.
    XSetIOErrorHandler(&onIOError);
    XSetErrorHandler(&onXError);
}

void DisplayLoss::watchWindow(SDL_Window* window) {
    if (!window) {
        sWatched = 0;
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    int count = 0;
    if (char** names = XListExtensions(display, &count)) {
        for (int i = 0; i < count; ++i) {
            int major = 0, firstEvent = 0, firstError = 0;
            if (XQueryExtension(display, names[i], &major, &firstEvent, &firstError) && major >= 128 && major < 256)
                sExtensionNames[major - 128] = names[i];
        }
        XFreeExtensionList(names);
    }
    int major = 0, firstEvent = 0;
    if (!XQueryExtension(display, "GLX", &major, &firstEvent, &sGlxFirstError)) sGlxFirstError = -1;
    sWatched = info.info.x11.window;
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
