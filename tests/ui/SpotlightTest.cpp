/*
 * Tests how the maze view handles spotlights. It maps a light slot to a fixed-function GL light
 * and flips window rows into GL rows in each light's position. Without a stencil buffer it lights
 * at most eight GL lights per frame and leaves none enabled once the frame is done. It also checks
 * the drawn picture, once with a stencil buffer and once with GL lights. Both picture tests sample
 * brightness around the spot before and after adding a torch, then judge the result with the same
 * helper.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/MazeViewSupport.h"
#include "ui/Spotlight.h"

namespace quorvel::test {
namespace {

using SpotlightTest = MazeViewTest;

TEST(SpotlightNumbersTest, EightLightsAndNoMore) {
    EXPECT_EQ(ui::AbstractMazeRenderer::getLightNumber(0), GL_LIGHT0);
    EXPECT_EQ(ui::AbstractMazeRenderer::getLightNumber(7), GL_LIGHT7);
    EXPECT_EQ(ui::AbstractMazeRenderer::getLightNumber(8), -1);
    EXPECT_EQ(ui::AbstractMazeRenderer::getLightNumber(-1), -1);
    EXPECT_DOUBLE_EQ(ui::AbstractMazeRenderer::degreesToRadians(90.0), 1.5707963267948966);
}

TEST_F(SpotlightTest, LightPositionTurnsWindowRowsIntoGlRowsAlsoWhenMoved) {
    auto s = view->setSpotlight("a", 100, 150, 60);
    // The rows are flipped against a height of 600: window row 150 becomes 600 − 150 = 450, and
    // after the move row 500 becomes 100. The radius goes into z, and w is 1.
    EXPECT_EQ(s->getPosition(), (std::array<float, 4>{100.0f, 450.0f, 60.0f, 1.0f}));
    s->setLocation(120, 500);
    s->setRadius(70);
    EXPECT_EQ(s->getPosition(), (std::array<float, 4>{120.0f, 100.0f, 70.0f, 1.0f}));
    // The getter keeps the window row, not the flipped one.
    EXPECT_EQ(s->getY(), 500);
    EXPECT_TRUE(view->hasSpotlight("a"));
    view->removeSpotlight("a");
    EXPECT_FALSE(view->hasSpotlight("a"));
}

TEST_F(SpotlightTest, WithoutStencilOnlyEightLightsBurnAndNoneOutlivesItsFrame) {
    // With zero stencil bits the view has to light the spot with GL lights.
    tessara::drawable::Window::setStencilBits(0);
    useMaze(20, 20);
    auto& win = tessara::drawable::Window::getWindow();
    auto lit = [] {
        int n = 0;
        for (int i = 0; i < 8; ++i) n += glIsEnabled(GLenum(GL_LIGHT0 + i)) ? 1 : 0;
        return n;
    };
    // Nine spotlights for eight GL lights: the ninth has no slot, just as getLightNumber(8) gives
    // -1.
    for (int i = 0; i < 9; ++i) view->setSpotlight("light" + std::to_string(i), 50 + 60 * i, 300, 40);
    view->applySpotlights(win);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(lit(), 8);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    view->removeSpotlights();
    EXPECT_EQ(lit(), 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    // A later frame with a single torch has a single light.
    view->clearSpotlights();
    view->setSpotlight("torch", 300, 300, 100);
    view->applySpotlights(win);
    EXPECT_EQ(lit(), 1);
    view->removeSpotlights();
    // The draw checks that a whole frame also leaves every light and GL_LIGHTING off.
    draw();
    EXPECT_EQ(lit(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

uint32_t brightness(GlWindow& w, int x, int y) {
    const uint32_t p = w.pixel(x, y);
    // Takes the brightest of the three highest bytes, so the lowest byte never counts.
    return std::max({p >> 24, (p >> 16) & 255u, (p >> 8) & 255u});
}

// The brightness of a grid of points round the spot's centre (300, 320).
std::vector<uint32_t> spotSamples(GlWindow& w) {
    std::vector<uint32_t> samples;
    // A 9 × 9 grid, 81 samples spaced 10 pixels apart, all within 40 pixels of the centre.
    for (int dx = -40; dx <= 40; dx += 10)
        for (int dy = -40; dy <= 40; dy += 10) samples.push_back(brightness(w, 300 + dx, 320 + dy));
    return samples;
}

// The maze area is black outside the spot and lit inside it, where the maze keeps at least half
// of its brightness without the spot (its dark walls stay dark); the panel is untouched.
void expectSpotPicture(GlWindow& w, uint32_t panelUnlit, const std::vector<uint32_t>& unlit) {
    // Four points near the corners and (300, 150), which is 170 rows from the centre and so
    // outside the radius of 100.
    for (auto [x, y] : {std::pair{60, 60}, {540, 60}, {60, 540}, {560, 560}, {300, 150}})
        EXPECT_LT(brightness(w, x, y), 20u) << x << "," << y;
    const std::vector<uint32_t> lit = spotSamples(w);
    int litPixels = 0;
    // A sample counts as lit when it is above 20 and keeps at least half its unlit value: unlit
    // 200 with lit 100 counts, lit 99 does not. More than 60 of the 81 must pass.
    for (size_t i = 0; i < lit.size(); ++i) litPixels += lit[i] > 20 && 2 * lit[i] >= unlit[i] ? 1 : 0;
    EXPECT_GT(litPixels, 60);
    EXPECT_EQ(w.pixel(700, 300), panelUnlit);
}

TEST_F(SpotlightTest, SpotlightDarkensTheMazeOutsideItsDiscWithAStencilBuffer) {
    setupLevel(2);
    draw();
    // The panel pixel and the unlit samples are taken before the torch, so the comparison needs no
    // fixed colours.
    const uint32_t panel = window->pixel(700, 300);
    const std::vector<uint32_t> unlit = spotSamples(*window);
    view->setSpotlight("torch", 300, 320, 100);
    draw();
    window->savePng(screenshotPath("spotlight_stencil.png"));
    expectSpotPicture(*window, panel, unlit);
}

TEST_F(SpotlightTest, SpotlightDarkensTheMazeOutsideItsDiscWithGlLights) {
    tessara::drawable::Window::setStencilBits(0);
    setupLevel(2);
    draw();
    const uint32_t panel = window->pixel(700, 300);
    const std::vector<uint32_t> unlit = spotSamples(*window);
    view->setSpotlight("torch", 300, 320, 100);
    draw();
    window->savePng(screenshotPath("spotlight_lights.png"));
    expectSpotPicture(*window, panel, unlit);
}

}  // namespace
}  // namespace quorvel::test
