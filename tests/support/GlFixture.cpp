/*
 * Implements the GL test support: GlWindow opens the game's own window, clears it, reads single
 * pixels and writes the whole window as a PNG through zlib. Frame reads the window once and
 * answers later pixel and span queries from that copy. GL rows run bottom-up, so every read flips
 * y to a top-left origin. SharedGlWindowTest keeps one window per suite, clears it before each
 * test and afterwards removes the textures named with the suite's prefix.
 */
#include "support/GlFixture.h"

#include <GL/gl.h>
#include <SDL.h>
#include <zlib.h>

#include <fstream>
#include <stdexcept>

#include "platform/GlFramebuffer.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"

namespace quorvel::test {

// The game's own window, so the tests draw with exactly the projection and GL state it sets up.
GlWindow::GlWindow(int width, int height) : mWidth(width), mHeight(height) {
    tessara::drawable::Window::createWindow("test", width, height, 24, false, 0, 0, 1);
}

GlWindow::~GlWindow() {
    tessara::drawable::Window::destroyWindow();
    SDL_Quit();  // also releases the session-bus connection SDL opens for video
}

void GlWindow::clear() {
    // Clearing the stencil too keeps one frame's clipping from reaching the next. The identity
    // matrix and opaque white keep the next draw from inheriting a transform or a tint.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
}

uint32_t GlWindow::pixel(int x, int y) const {
    // All queued drawing finishes before the read.
    glFinish();
    uint8_t p[4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Flips y: in a 600-high window, y 187 reads GL row 412.
    glReadPixels(x, mHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return rgba(p[0], p[1], p[2], 255);
}

// For 800 x 600 the buffer is 1,920,000 bytes, stored bottom row first as GL returns it.
Frame::Frame(int w, int h) : mW(w), mH(h), mPixels(size_t(w) * size_t(h) * 4) {
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
}

uint32_t Frame::at(int x, int y) const {
    // Pixel (0, 0) of 800 x 600 is in GL row 599, at byte 599 x 800 x 4 = 1,916,800.
    const uint8_t* p = &mPixels[(size_t(mH - 1 - y) * size_t(mW) + size_t(x)) * 4];
    return rgba(p[0], p[1], p[2]);
}

// The range is inclusive at both ends; first is set once, at the first match, and second moves to
// every later one.
std::pair<int, int> Frame::firstLast(int from, int to, uint32_t c, const std::function<uint32_t(int)>& colourAt) {
    std::pair<int, int> s{-1, -1};
    for (int i = from; i <= to; ++i)
        if (colourAt(i) == c) {
            if (s.first < 0) s.first = i;
            s.second = i;
        }
    return s;
}

std::pair<int, int> Frame::span(int y, int x0, int x1, uint32_t c) const {
    return firstLast(x0, x1, c, [&](int x) { return at(x, y); });
}

std::pair<int, int> Frame::column(int x, int y0, int y1, uint32_t c) const {
    return firstLast(y0, y1, c, [&](int y) { return at(x, y); });
}

namespace {
// Each chunk is written as a big-endian data length, the 4-byte type, the data, then a CRC-32 over
// the type and data, as PNG defines.
void chunk(std::ofstream& out, const char* type, const std::vector<uint8_t>& data) {
    auto be = [&](uint32_t v) {
        char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        out.write(b, 4);
    };
    be(uint32_t(data.size()));
    out.write(type, 4);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // IEND has no data, so its CRC covers only the type.
    if (!data.empty()) crc = crc32(crc, data.data(), uInt(data.size()));
    be(uint32_t(crc));
}
}  // namespace

void GlWindow::savePng(const std::string& name) const {
    // Tests run again on a GL without framebuffer objects keep their pictures beside the others.
    std::string path = name;
    // "shot.png" becomes "shot_without_fbo.png".
    if (!platform::GlFramebuffer::available() && path.size() > 4 && path.ends_with(".png"))
        path.insert(path.size() - 4, "_without_fbo");
    glFinish();
    std::vector<uint8_t> pixels(size_t(mWidth) * size_t(mHeight) * 3);
    // Rows are packed without padding; at the default alignment of 4, a row of 3 x width bytes
    // could be padded and the copy below would shift.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<uint8_t> raw;
    // Rows are copied top row first, the order PNG uses, each led by filter byte 0. For 800 x 600
    // this is 600 x 2401 = 1,440,600 bytes.
    for (int y = mHeight - 1; y >= 0; --y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels.begin() + ptrdiff_t(size_t(y) * size_t(mWidth) * 3),
                   pixels.begin() + ptrdiff_t(size_t(y + 1) * size_t(mWidth) * 3));
    }
    // compressBound gives the worst-case size; compress sets len to the real size, and resize
    // trims to it.
    uLongf len = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, raw.data(), uLong(raw.size()));
    z.resize(len);
    std::ofstream out(path, std::ios::binary);
    out.write("\x89PNG\r\n\x1a\n", 8);
    // IHDR holds the width and height big-endian, then bit depth 8, colour type 2 (RGB), and
    // compression, filter and interlace all 0.
    std::vector<uint8_t> ihdr = {uint8_t(mWidth >> 24),
                                 uint8_t(mWidth >> 16),
                                 uint8_t(mWidth >> 8),
                                 uint8_t(mWidth),
                                 uint8_t(mHeight >> 24),
                                 uint8_t(mHeight >> 16),
                                 uint8_t(mHeight >> 8),
                                 uint8_t(mHeight),
                                 8,
                                 2,
                                 0,
                                 0,
                                 0};
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
}

GlWindow* SharedGlWindowTest::sWindow = nullptr;

// The window exists only between these two suite hooks, so win() is valid only inside a test.
void SharedGlWindowTest::SetUpTestSuite() { sWindow = new GlWindow(); }

void SharedGlWindowTest::TearDownTestSuite() {
    delete sWindow;
    sWindow = nullptr;
}

void SharedGlWindowTest::SetUp() { sWindow->clear(); }

void SharedGlWindowTest::TearDown() {
    using tessara::drawable::TextureManager;
    // rfind(mPrefix, 0) == 0 tests whether the name starts with the prefix.
    for (const std::string& n : TextureManager::getNames())
        if (n.rfind(mPrefix, 0) == 0) TextureManager::removeTexture(n);
}

}  // namespace quorvel::test
