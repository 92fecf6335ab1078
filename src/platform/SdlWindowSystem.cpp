#include "platform/SdlWindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "platform/Alert.h"
#include "platform/AlertBox.h"
#include "platform/CloseSignals.h"
#include "platform/Controller.h"
#include "platform/DisplayLoss.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/PlatformError.h"
#include "platform/Sdl.h"
#include "util/Timer.h"

namespace quorvel::platform {

namespace {

std::unique_ptr<WindowSystem>& current() {
    static std::unique_ptr<WindowSystem> s;
    return s;
}

char32_t translate(SDL_Keycode sym, bool shift) {
    if (sym < 32 || sym > 126) return 0;
    char c = static_cast<char>(sym);
    if (!shift) return static_cast<char32_t>(c);
    if (c >= 'a' && c <= 'z') return static_cast<char32_t>(c - 'a' + 'A');
    static const char kFrom[] = "1234567890-=[];'`\\,./";
    static const char kTo[] = "!@#$%^&*()_+{}:\"~|<>?";
    for (size_t i = 0; kFrom[i]; ++i) {
        if (kFrom[i] == c) return static_cast<char32_t>(kTo[i]);
    }
    return static_cast<char32_t>(c);
}

}  // namespace

WindowSystem& WindowSystem::instance() {
    if (!current()) current() = std::make_unique<SdlWindowSystem>();
    return *current();
}

std::unique_ptr<WindowSystem> WindowSystem::install(std::unique_ptr<WindowSystem> system) {
    std::unique_ptr<WindowSystem> old = std::move(current());
    current() = std::move(system);
    return old;
}

SdlWindowSystem::~SdlWindowSystem() { destroy(); }

std::vector<DisplayMode> SdlWindowSystem::availableDisplayModes() {
    ensureSdlVideo();
    std::vector<DisplayMode> modes;
    int n = SDL_GetNumDisplayModes(0);
    if (n < 0) throw PlatformError(std::string("The display modes are not known: ") + SDL_GetError());
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0) {
            modes.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate});
        }
    }
    return modes;
}

DisplayMode SdlWindowSystem::desktopDisplayMode() {
    ensureSdlVideo();
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) throw PlatformError(std::string("desktop mode: ") + SDL_GetError());
    int bpp = static_cast<int>(SDL_BITSPERPIXEL(m.format));
    // X servers report 24-bit true colour as 24 bits per pixel in a 32-bit word.
    return {m.w, m.h, bpp, m.refresh_rate};
}

void SdlWindowSystem::setDisplayMode(const DisplayMode& mode) {
    for (const DisplayMode& m : availableDisplayModes()) {
        if (m == mode) {
            mMode = mode;
            mHaveMode = true;
            return;
        }
    }
    throw PlatformError("display mode " + std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
                        std::to_string(mode.bitsPerPixel) + " is not available");
}

void SdlWindowSystem::resetDisplayMode() { mHaveMode = false; }

void SdlWindowSystem::createFullscreen(const std::string& title, int bitsPerPixel, int alphaBits, int depthBits,
                                       int stencilBits) {
    if (!mHaveMode) throw PlatformError("no display mode set");
    create(title, 0, 0, mMode.width, mMode.height, bitsPerPixel, alphaBits, depthBits, stencilBits, true);
}

void SdlWindowSystem::createWindowed(const std::string& title, int x, int y, int width, int height, int bitsPerPixel,
                                     int alphaBits, int depthBits, int stencilBits) {
    create(title, x, y, width, height, bitsPerPixel, alphaBits, depthBits, stencilBits, false);
}

void SdlWindowSystem::create(const std::string& title, int x, int y, int width, int height, int bitsPerPixel,
                             int alphaBits, int depthBits, int stencilBits, bool fullscreen) {
    if (mWindow) throw PlatformError("the window already exists");
    ensureSdlVideo();
    int channel = bitsPerPixel >= 24 ? 8 : (bitsPerPixel >= 16 ? 5 : 1);
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    // A negative size (a setting that was not a number) asks for none.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, std::max(0, alphaBits));
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(0, depthBits));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, std::max(0, stencilBits));
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    mWindow = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!mWindow) throw PlatformError(SDL_GetError());
    if (fullscreen) {
        SDL_DisplayMode m{};
        m.w = mMode.width;
        m.h = mMode.height;
        m.refresh_rate = mMode.frequency;
        SDL_SetWindowDisplayMode(mWindow, &m);
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        throw PlatformError(error);
    }
    int gotStencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &gotStencil);
    if (gotStencil < stencilBits) {
        destroy();
        throw PlatformError("no pixel format with " + std::to_string(stencilBits) + " stencil bits");
    }
    // Frames are timed by the game clock, never by the display's refresh.
    SDL_GL_SetSwapInterval(0);
    DisplayLoss::watchWindow(mWindow);
    mMinimized = false;
    mCloseRequested = false;
}

void SdlWindowSystem::processMessages() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (CloseSignals::take()) mCloseRequested = true;
    // SDL dates an event when it reads it from the system, not when the key or button went down:
    // an event read now may have happened at any moment since the previous read. It is dated at
    // the earliest of those moments, so that a press made during a slow frame never counts as a
    // later one (a page takes only presses made a while after it was shown).
    const int64_t now = util::Timer::uptimeMillis();
    const int64_t previousRead = mLastRead >= 0 ? mLastRead : now;
    mLastRead = now;
    const Uint32 sdlNow = SDL_GetTicks();
    // (SDL reads more events while they are taken: one may be dated after `sdlNow`.)
    auto happened = [&](Uint32 stamp) {
        const auto age = static_cast<int64_t>(static_cast<int32_t>(sdlNow - stamp));
        return std::max<int64_t>(0, std::min(previousRead, now - age));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                mCloseRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) mCloseRequested = true;
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) mMinimized = true;
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    mMinimized = false;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Keyboard::Event k;
                k.key = sdlScancodeToSet1(e.key.keysym.scancode);
                k.state = e.type == SDL_KEYDOWN;
                k.character = translate(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
                k.time = happened(e.key.timestamp);
                Keyboard::pushEvent(k, e.key.repeat != 0);
                break;
            }
            case SDL_MOUSEMOTION:
                Mouse::motionTo(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : e.button.button;
                Mouse::motionTo(e.button.x, e.button.y);
                Mouse::button(b, e.type == SDL_MOUSEBUTTONDOWN, happened(e.button.timestamp));
                break;
            }
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                Controller::buttonEvent(e.jbutton.which, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN,
                                        happened(e.jbutton.timestamp));
                break;
            default:
                break;
        }
    }
    if (mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED)) mMinimized = true;
}

void SdlWindowSystem::swapBuffers() {
    if (mWindow) SDL_GL_SwapWindow(mWindow);
}

void SdlWindowSystem::destroy() {
    DisplayLoss::watchWindow(nullptr);
    if (mContext) SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
    if (mWindow) SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    mMinimized = false;
    mCloseRequested = false;
}

void SdlWindowSystem::showMessageBox(const std::string& title, const std::string& text) {
    // The box does not wrap its text; it stands on the first display, whose work area (the
    // screen less any panels) its lines must fit. Without video there is no width to ask for.
    int screenWidth = 0;
    SDL_Rect usable{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &usable) == 0) screenWidth = usable.w;
    const std::string shown = Alert::wrap(text, Alert::charactersPerLine(screenWidth));
    // A box nobody saw (none could be shown, or a close signal came first) leaves its words where a
    // terminal shows them.
    if (AlertBox::show(title, shown) != AlertBox::Outcome::Closed) std::cerr << title << ": " << text << std::endl;
}

}  // namespace quorvel::platform
