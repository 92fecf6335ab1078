#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"

namespace quorvel::tessara::drawable {

// The one OpenGL window. One GL unit at depth 0 is one window pixel, (0, 0) at the bottom left.
class Window {
public:
    static Window& createWindow(const std::string& title, int width, int height, int bitsPerPixel, bool fullscreen);
    static Window& createWindow(const std::string& title, int width, int height, int bitsPerPixel, bool fullscreen,
                                int alphaBits, int depthBits, int stencilBits);
    static Window& getWindow();
    static bool exists() { return sWindow != nullptr; }
    // The stencil bits the window is asked for: 1 unless the settings or a failed set-up say 0.
    // Drawing that needs a stencil buffer (spotlights, clipped credits) asks isStencilSupported().
    static int getStencilBits() { return sStencilBits; }
    static void setStencilBits(int bits) { sStencilBits = bits; }
    static bool isStencilSupported() { return sStencilBits > 0; }
    static void destroyWindow();

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }

    void clear();
    // Whether clear() leaves the colour black (the clear colour's red, green and blue are 0).
    static bool isClearedToBlack();
    void update();
    // Starts drawing what was drawn so far; show() later puts it on screen.
    void submit();
    void show();
    bool isMinimized() const;
    bool isCloseRequested() const;
    std::vector<platform::DisplayMode> findDisplayModes(int width, int height, int bitsPerPixel) const;

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() = default;

private:
    // Why no fullscreen mode fits: the modes the display offers.
    static std::string noModeReason(int width, int height, int bitsPerPixel);
    Window(const std::string& title, int width, int height, int bitsPerPixel, bool fullscreen, int alphaBits,
           int depthBits, int stencilBits);
    static void setUpGl(int width, int height);

    static std::unique_ptr<Window> sWindow;
    static int sStencilBits;
    int mWidth;
    int mHeight;
};

}  // namespace quorvel::tessara::drawable
