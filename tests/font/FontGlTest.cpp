/*
 * Draws sample lines in the shipped font at four pixel heights onto a light band and a dark band
 * in an OpenGL window, then saves the window as a PNG to be looked at; nothing is asserted. The
 * window and font are created once per suite, with the font's texture built after the font, and
 * freed in reverse order at the end. Each test clears the window and resets the font's scale, so
 * no scale carries over between tests.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "support/GlFixture.h"
#include "tessara/drawable/TextureManager.h"
#include "ui/Font.h"

namespace quorvel::test {
namespace {

using tessara::drawable::TextureManager;
using ui::Font;

class FontGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sWindow = new GlWindow();
        sFont = Font::load("media/font.qxf").release();
        sFont->build();
        TextureManager::buildTexture(sFont->getTextureName());
    }
    static void TearDownTestSuite() {
        TextureManager::removeTexture(sFont->getTextureName());
        delete sFont;
        delete sWindow;
    }
    void SetUp() override {
        sWindow->clear();
        sFont->resetScale();
    }
    // Fills a rectangle whose vertex y is the window height minus y, so the caller's y runs
    // opposite to GL's. Texturing is turned off for the flat colour, then turned back on with the
    // colour reset to white, so later text is not tinted.
    static void fill(int x, int y, int w, int h, float r, float g, float b) {
        const int wh = sWindow->getHeight();
        glDisable(GL_TEXTURE_2D);
        glColor4f(r, g, b, 1.0f);
        glBegin(GL_QUADS);
        glVertex2i(x, wh - y);
        glVertex2i(x, wh - y - h);
        glVertex2i(x + w, wh - y - h);
        glVertex2i(x + w, wh - y);
        glEnd();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
    }
    static GlWindow* sWindow;
    static Font* sFont;
};
GlWindow* FontGl::sWindow = nullptr;
Font* FontGl::sFont = nullptr;

// The fields a colour hands to drawText.
struct Rgba {
    float r, g, b, a;
};
const Rgba kBrown{128 / 255.0f, 29 / 255.0f, 4 / 255.0f, 1.0f};
const Rgba kWhite{1, 1, 1, 1};

TEST_F(FontGl, SampleTextScreenshot) {
    fill(0, 0, 800, 300, 0.93f, 0.86f, 0.70f);
    fill(0, 300, 800, 300, 0.12f, 0.09f, 0.07f);
    const std::string lines[] = {"The flood rises behind you, Explorer!", "Level 12 - Score: 4,780 (x2) [Quit?]",
                                 "abcdefghijklmnopqrstuvwxyz 0123456789",
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"};
    int y = 10;
    // Before each line, y steps down by that line's height plus a gap. Starting from 10, the first
    // 12 px line sits at 28 and the second at 44.
    for (int size : {12, 16, 24, 32}) {
        y += size + 6;
        sFont->setScaleByPixelHeight(size);
        sFont->drawText(*sWindow, lines[size % 4 == 0 && size > 16 ? 0 : 1] + "  (" + std::to_string(size) + " px)", 10,
                        y, kBrown);
        y += size + 4;
        // The 32 px row shows the lowercase-and-digits line; smaller rows show the
        // uppercase-and-punctuation line.
        sFont->drawText(*sWindow, lines[size == 32 ? 2 : 3], 10, y, kBrown);
    }
    // The second pass writes white on the dark band, which starts at y = 300.
    y = 310;
    for (int size : {12, 16, 24, 32}) {
        y += size + 6;
        sFont->setScaleByPixelHeight(size);
        sFont->drawText(*sWindow, lines[0] + "  (" + std::to_string(size) + " px)", 10, y, kWhite);
        y += size + 4;
        sFont->drawText(*sWindow, lines[size == 32 ? 2 : 3], 10, y, kWhite);
    }
    // Puts the scale back so the saved image does not depend on it and later tests start from the
    // default.
    sFont->resetScale();
    sWindow->savePng(std::string(QUORVEL_TEST_BINARY_DIR) + "/font-samples.png");
}

}  // namespace
}  // namespace quorvel::test
