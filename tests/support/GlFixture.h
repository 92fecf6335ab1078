#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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
    // The whole window as a PNG file; on a GL without framebuffer objects the name ends in
    // "_without_fbo.png".
    void savePng(const std::string& path) const;

private:
    int mWidth;
    int mHeight;
};

// The whole window read back once; at(x, y) with the origin top left.
class Frame {
public:
    explicit Frame(int w = 800, int h = 600);
    // RGB of pixel (x, y) as rgba gives it, opaque.
    uint32_t at(int x, int y) const;
    // The first and last x in row y (from x0 to x1) whose colour is c; {-1, -1} when none.
    std::pair<int, int> span(int y, int x0, int x1, uint32_t c) const;
    // The same down column x.
    std::pair<int, int> column(int x, int y0, int y1, uint32_t c) const;

private:
    // The first and last i from `from` to `to` whose colour is c; {-1, -1} when none.
    static std::pair<int, int> firstLast(int from, int to, uint32_t c, const std::function<uint32_t(int)>& colourAt);

    int mW, mH;
    std::vector<uint8_t> mPixels;
};

// A suite whose tests share one hidden 800 x 600 window: each test starts on a cleared window,
// and the pictures it registered under the suite's name prefix are removed after it.
class SharedGlWindowTest : public ::testing::Test {
protected:
    explicit SharedGlWindowTest(std::string prefix) : mPrefix(std::move(prefix)) {}
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    GlWindow& win() { return *sWindow; }

private:
    static GlWindow* sWindow;
    std::string mPrefix;
};

}  // namespace quorvel::test
