#include "support/OtherXClient.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <memory>

#include "logging/AppLog.h"
#include "logging/Handler.h"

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

struct LineFormat : logging::Formatter {
    std::string format(const logging::LogRecord& r) override {
        return r.getLevel().getName() + " " + r.getMessage().value_or("") + "\n";
    }
};

struct StderrHandler : logging::Handler {
    StderrHandler() : Handler(logging::Level::ALL, std::make_shared<LineFormat>()) {}
    using Handler::publish;
    void publish(const std::string& text) override { std::fputs(text.c_str(), stderr); }
    void flush() override { std::fflush(stderr); }
    void close() override { std::fflush(stderr); }
};

std::shared_ptr<StderrHandler>& stderrHandler() {
    static std::shared_ptr<StderrHandler> handler;
    return handler;
}

}  // namespace

unsigned long currentGlWindowId() {
    unsigned long window = 0;
    return gameDisplay(&window) ? window : 0;
}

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
    XMapWindow(display, missing);
    XSync(display, False);
    return missing;
}

void syncGameDisplay() {
    if (Display* display = gameDisplay()) XSync(display, False);
}

LogToStderr::LogToStderr() {
    stderrHandler() = std::make_shared<StderrHandler>();
    logging::appLogger().addHandler(stderrHandler());
}

LogToStderr::~LogToStderr() {
    logging::appLogger().removeHandler(stderrHandler());
    stderrHandler().reset();
}

}  // namespace quorvel::test
