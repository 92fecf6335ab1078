#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/PictureTestSupport.h"

namespace quorvel::test {

// A hidden 800 x 600 OpenGL window with the game's projection (one GL unit at depth 0 is one
// window pixel, origin bottom left), texturing and the alpha test (alpha > 0.5) on.
class GlWindow {
public:
    GlWindow(int width = 800, int height = 600);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    void clear();
    // RGBA of window pixel (x, y), origin top left.
    uint32_t pixel(int x, int y) const;
    // The whole window as a PNG file.
    void savePng(const std::string& path) const;

private:
    int mWidth;
    int mHeight;
};

}  // namespace quorvel::test
