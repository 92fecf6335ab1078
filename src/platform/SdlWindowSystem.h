#pragma once
#include <cstdint>
#include <string>

#include "platform/WindowSystem.h"

struct SDL_Window;

namespace quorvel::platform {

// The window system on SDL2 with an OpenGL 1.x compatibility context.
class SdlWindowSystem : public WindowSystem {
public:
    ~SdlWindowSystem() override;

    std::vector<DisplayMode> availableDisplayModes() override;
    DisplayMode desktopDisplayMode() override;
    void setDisplayMode(const DisplayMode& mode) override;
    void resetDisplayMode() override;
    void createFullscreen(const std::string& title, int bitsPerPixel, int alphaBits, int depthBits,
                          int stencilBits) override;
    void createWindowed(const std::string& title, int x, int y, int width, int height, int bitsPerPixel, int alphaBits,
                        int depthBits, int stencilBits) override;
    bool isCreated() override { return mWindow != nullptr; }
    void processMessages() override;
    bool isMinimized() override { return mMinimized; }
    bool isCloseRequested() override { return mCloseRequested; }
    void swapBuffers() override;
    void destroy() override;

    // Shows a native modal message box (falls back to standard error without a display); a close
    // signal ends it as its OK button does, and stays for the window's close request.
    static void showMessageBox(const std::string& title, const std::string& text);

private:
    void create(const std::string& title, int x, int y, int width, int height, int bitsPerPixel, int alphaBits,
                int depthBits, int stencilBits, bool fullscreen);

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    bool mHaveMode = false;
    DisplayMode mMode;
    bool mMinimized = false;
    bool mCloseRequested = false;
    int64_t mLastRead = -1;  // when the events were last read (InputTime.h); -1 before the first
};

}  // namespace quorvel::platform
