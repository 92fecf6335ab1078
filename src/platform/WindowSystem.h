#pragma once
#include <memory>
#include <string>
#include <vector>

namespace quorvel::platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int frequency = 0;
    bool operator==(const DisplayMode&) const = default;
};

// The GL window and display modes. The real one sits on SDL2; tests may install another.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual std::vector<DisplayMode> availableDisplayModes() = 0;
    virtual DisplayMode desktopDisplayMode() = 0;
    // Throws PlatformError when the mode cannot be used.
    virtual void setDisplayMode(const DisplayMode& mode) = 0;
    virtual void resetDisplayMode() = 0;
    // Both throw PlatformError when no context can be made.
    virtual void createFullscreen(const std::string& title, int bitsPerPixel, int alphaBits, int depthBits,
                                  int stencilBits) = 0;
    virtual void createWindowed(const std::string& title, int x, int y, int width, int height, int bitsPerPixel,
                                int alphaBits, int depthBits, int stencilBits) = 0;
    virtual bool isCreated() = 0;
    // Pumps pending events into the keyboard, mouse and controller buffers and updates the flags.
    virtual void processMessages() = 0;
    virtual bool isMinimized() = 0;
    virtual bool isCloseRequested() = 0;
    virtual void swapBuffers() = 0;
    virtual void destroy() = 0;

    static WindowSystem& instance();
    // Test seam: replaces the window system (nullptr restores SDL's); returns the previous one.
    static std::unique_ptr<WindowSystem> install(std::unique_ptr<WindowSystem> system);
};

}  // namespace quorvel::platform
