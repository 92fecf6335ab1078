#include <gtest/gtest.h>

#include "VcSupport.h"
#include "ui/vc/LightningChallenge.h"
#include "ui/vc/MouseOverlayChallenge.h"
#include "ui/vc/QuakeChallenge.h"
#include "ui/vc/RotationChallenge.h"
#include "ui/vc/SearchLightChallenge.h"
#include "ui/vc/SnowChallenge.h"
#include "ui/vc/TorchChallenge.h"
#include "ui/vc/VisualChallengeFactory.h"

namespace quorvel::test {
namespace {

using namespace ui::vc;
using game::VisualChallengeDescriptor;
using game::VisualChallengeKind;

int brightness(uint32_t c) { return int(c >> 24) + int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF); }

std::string shot(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots" / "vc";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A seeded 20 x 20 jungle level (600 x 600 at (0, 0)) with the hero a few cells in.
class ChallengeScreensTest : public ChallengeTest {
protected:
    void SetUp() override {
        ChallengeTest::SetUp();
        setupLevel(2);
        view->setAvatarLocation(5 * 16 + 8, 6 * 16 + 15, false);
    }
    // The brightest of a 5 x 5 patch: the tiles have dark seams.
    int patch(int x, int y) {
        int best = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) best = std::max(best, brightness(window->pixel(x + dx, y + dy)));
        return best;
    }
    // Lit near the hero, dark in the far corner of the maze.
    void expectDarkAroundTheHero(const std::string& what) {
        EXPECT_GT(patch(view->getAvatarX(), view->getAvatarY() - 20), 150) << what;
        EXPECT_LT(patch(560, 560), 60) << what;
    }
    void setLevel(std::vector<VisualChallengeDescriptor> list) {
        VisualChallengeFactory::setLevelChallenges(*view, list);
    }
};

TEST_F(ChallengeScreensTest, BareLevelForComparison) {
    frame();
    window->savePng(shot("bare.png"));
    EXPECT_GT(patch(560, 560), 150);
}

TEST_F(ChallengeScreensTest, RotationTurnsTheSmallerMaze) {
    setLevel({{VisualChallengeKind::Rotation}});
    frame();
    frame(3500);  // 42 degrees
    window->savePng(shot("rotation.png"));
    EXPECT_NEAR(view->getRotation(), 42.0f, 0.01f);
    EXPECT_EQ(view->getMazeWidth(), 450);
    // The maze's corner at the top left is now the page's background.
    const int bare = brightness(window->pixel(20, 20));
    clock.advance(16);
    view->clearVisualChallenges();
    frame();
    EXPECT_NE(brightness(window->pixel(20, 20)), bare);
}

TEST_F(ChallengeScreensTest, QuakeMidShake) {
    setLevel({{VisualChallengeKind::Quake}});
    frame();
    do frame();
    while (view->getOffsetX() == 0 || view->getOffsetY() == 0);
    window->savePng(shot("quake.png"));
    EXPECT_LE(std::abs(view->getOffsetX()), 5);
    EXPECT_LE(std::abs(view->getOffsetY()), 5);
}

TEST_F(ChallengeScreensTest, TorchWithAndWithoutStencil) {
    for (int stencil : {1, 0}) {
        tessara::drawable::Window::setStencilBits(stencil);
        setLevel({{VisualChallengeKind::Torch, 200}});
        frame();
        window->savePng(shot(stencil ? "torch_stencil.png" : "torch_lights.png"));
        expectDarkAroundTheHero(stencil ? "stencil" : "lights");
    }
}

TEST_F(ChallengeScreensTest, SearchLightsWithAndWithoutStencilKeepTheHerosTorch) {
    for (int stencil : {1, 0}) {
        tessara::drawable::Window::setStencilBits(stencil);
        game::GameState::seedRandom(48);
        setLevel({{VisualChallengeKind::Torch, 40}, {VisualChallengeKind::SearchLight}});
        frame();
        frame(500);
        window->savePng(shot(stencil ? "searchlights_stencil.png" : "searchlights_lights.png"));
        EXPECT_EQ(view->getSpotlights().size(), 11u);
        // Inside a search light and at the hero (the eleventh light, lit also when GL has only eight).
        auto light = view->getSpotlight(SearchLightChallenge::keyOf(3));
        EXPECT_GT(patch(light->getX(), light->getY()), 100) << stencil;
        EXPECT_GT(patch(view->getAvatarX(), view->getAvatarY() - 10), 100) << stencil;
        // Far from every light: dark.
        int darkX = -1, darkY = -1;
        for (int y = 20; y < 580 && darkX < 0; y += 20)
            for (int x = 20; x < 580 && darkX < 0; x += 20) {
                bool far = true;
                for (const auto& [key, s] : view->getSpotlights()) {
                    const int dx = x - s->getX(), dy = y - s->getY(), r = s->getRadius() + 40;
                    if (dx * dx + dy * dy < r * r) far = false;
                }
                if (far) {
                    darkX = x;
                    darkY = y;
                }
            }
        ASSERT_GE(darkX, 0);
        EXPECT_LT(patch(darkX, darkY), 60) << darkX << "," << darkY;
    }
}

TEST_F(ChallengeScreensTest, LightningDarkAndInAFlash) {
    constantRandom(0.0);  // the first episode 1000 ms after the challenge was made
    for (int stencil : {1, 0}) {
        tessara::drawable::Window::setStencilBits(stencil);
        setLevel({{VisualChallengeKind::Lightning}});
        frame();
        window->savePng(shot(stencil ? "lightning_dark_stencil.png" : "lightning_dark_lights.png"));
        expectDarkAroundTheHero(stencil ? "stencil" : "lights");
        frame(1001);  // the episode starts
        frame(50);    // the first flash
        ASSERT_FALSE(view->hasSpotlight(LightningChallenge::KEY));
        window->savePng(shot(stencil ? "lightning_flash_stencil.png" : "lightning_flash_lights.png"));
        EXPECT_GT(patch(560, 560), 150);
    }
}

TEST_F(ChallengeScreensTest, SnowFallsOverTheMaze) {
    setLevel({{VisualChallengeKind::Snow}});
    for (int i = 0; i < 30; ++i) frame(17);
    window->savePng(shot("snow.png"));
    // Flakes are white and added to the picture: somewhere the maze is brighter than without snow.
    int white = 0;
    for (int y = 2; y < 598; y += 4)
        for (int x = 2; x < 598; x += 4)
            if (brightness(window->pixel(x, y)) > 700) ++white;
    EXPECT_GT(white, 20);
}

// The page keeps the status panel's pictures in its own picture where the snow cannot reach
// them: no flake may be drawn outside the reach the snow gives.
TEST_F(ChallengeScreensTest, SnowDrawsOnlyWithinItsReachAndHasNoneInTheWind) {
    useMaze(6, 4);  // a small area: flakes start again at its top within a few dozen steps
    auto snow = add<SnowChallenge>();
    frame();
    auto* sprite = SnowChallenge::getSnowSprite();
    ASSERT_TRUE(sprite);
    const int w = window->getWidth(), h = window->getHeight();
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{37, -21}}) {
        SCOPED_TRACE("offsets " + std::to_string(dx) + ", " + std::to_string(dy));
        sprite->setOffsets(dx, dy);
        int outside = 0, lit = 0, lowest = 0;
        for (int step = 0; step < 80; ++step) {
            clock.advance(17);
            const ui::vc::DrawnAfterMaze drawn = snow->describeDrawing(*view);
            ASSERT_TRUE(drawn.reachKnown);
            const ui::Rectangle& reach = drawn.reach;
            window->clear();
            snow->postApply(*view);
            const Frame pixels(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (pixels.at(x, y) == rgba(0, 0, 0)) continue;
                    ++lit;
                    lowest = std::max(lowest, y);
                    if (!reach.contains(x, y) || x == reach.x + reach.w || y == reach.y + reach.h) ++outside;
                }
        }
        EXPECT_GT(lit, 1000);
        EXPECT_GT(lowest, dy + view->getMazeHeight() - 12);  // the flakes went all the way down
        EXPECT_EQ(outside, 0);
    }
    SnowChallenge::getGenerator()->setWind(2);
    EXPECT_FALSE(snow->describeDrawing(*view).reachKnown);
}

TEST_F(ChallengeScreensTest, CreatureCrossingAboveTheDarkness) {
    setLevel({{VisualChallengeKind::Torch, 200}, {VisualChallengeKind::MouseOverlay}});
    frame();
    std::shared_ptr<MouseOverlayChallenge> creature;
    for (const auto& c : view->getVisualChallenges())
        if (auto m = std::dynamic_pointer_cast<MouseOverlayChallenge>(c)) creature = m;
    ASSERT_TRUE(creature);
    creature->setPath({{-creature->getWidth(), 480}, {520, 480}});
    frame(10 * 400);  // 400 pixels on
    window->savePng(shot("creature.png"));
    const auto& at = creature->getLocation();
    EXPECT_EQ(at.x, -creature->getWidth() + 400);
    // Drawn in the dark corner, away from the torch.
    EXPECT_GT(patch(at.x + creature->getWidth() / 2, at.y + creature->getHeight() / 2), 100);
}

}  // namespace
}  // namespace quorvel::test
