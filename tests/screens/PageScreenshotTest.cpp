// Every page drawn in the game's window with the shipped pictures and font, read back and saved
// as a screenshot under the build tree.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "Quorvel.h"
#include "game/GameState.h"
#include "game/highscore/HighScoreManager.h"
#include "platform/Timer.h"
#include "support/GlFixture.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/TextureSet.h"
#include "ui/Throbber.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/DeathScreen.h"
#include "ui/screens/GameOverScreen.h"
#include "ui/screens/HighScoresScreen.h"
#include "ui/screens/IntroScreen.h"
#include "ui/screens/LevelLoadingScreen.h"
#include "ui/screens/LevelResultsScreen.h"

using namespace quorvel;
using namespace quorvel::ui::screens;
using quorvel::game::highscore::HighScore;
using quorvel::game::highscore::HighScoreManager;
using quorvel::tessara::drawable::TextureManager;
using quorvel::ui::Screen;

namespace {

// A game clock the test moves by hand, in milliseconds.
class ManualClock {
public:
    // Routes platform::Timer to this object's counter; the lambda holds this, so the clock must
    // outlive every timer read in the test. The destructor restores the timer's default source.
    ManualClock() {
        platform::Timer::setSource([this] { return mNow; }, 1000);
    }
    ~ManualClock() { platform::Timer::resetSource(); }
    void advance(int64_t millis) { mNow += millis; }

private:
    // Starts well above zero so that advancing the clock never lands on a time at or below zero.
    int64_t mNow = 1'000'000;
};

struct Rgb {
    int r, g, b;
};

// Red comes from the top byte, green and blue from the next two, and the lowest byte is dropped.
// For example, 0x8A4E2AFF gives (138, 78, 42).
Rgb rgbOf(uint32_t p) { return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)}; }

class PageShots : public ::testing::Test {
protected:
    // The window is made first, since the bundles and the font are built into GL textures while it
    // is current. The font's texture is built before sFont->build. The screenshot folder is
    // created once for the whole suite.
    static void SetUpTestSuite() {
        sWindow = std::make_unique<test::GlWindow>();
        sGeneric = ui::TextureSet::load("generic", Quorvel::kMiscGeneric, true);
        sFont = ui::Font::load(Quorvel::kDefaultFont);
        TextureManager::buildTexture(sFont->getTextureName());
        sFont->build();
        std::filesystem::create_directories(shotDir());
    }
    // Released in reverse order, the window last, so the GL objects are freed while its context
    // still exists.
    static void TearDownTestSuite() {
        sPhase.reset();
        sGeneric->destroy();
        sGeneric.reset();
        sFont.reset();
        sWindow.reset();
    }
    // Undoes the per-test changes the other tests rely on: the high-score table filled by one test
    // and the stencil bits cleared by the credits test.
    void TearDown() override {
        HighScoreManager::reset();
        Quorvel::mStencilBits = 1;
    }

    static std::string shotDir() { return std::string(QUORVEL_TEST_BINARY_DIR) + "/screenshots/pages/"; }
    static tessara::drawable::Window* window() { return &tessara::drawable::Window::getWindow(); }
    static ui::Font* font() { return sFont.get(); }
    // The bundle the phase that shows the page loads.
    static void phase(const char* bundle) {
        // Only one "phase" bundle is loaded at a time; the previous one is destroyed before the
        // next is read.
        if (sPhase) sPhase->destroy();
        sPhase = ui::TextureSet::load("phase", bundle, true);
    }

    // Draws one frame of the page and saves it.
    static void shoot(Screen& page, const std::string& name) {
        // clear also resets the matrix and the colour, so every shot starts from the same GL
        // state.
        sWindow->clear();
        page.render();
        sWindow->savePng(shotDir() + name + ".png");
    }
    static Rgb at(int x, int y) { return rgbOf(sWindow->pixel(x, y)); }
    // Rightmost x in rows [top, bottom) of the columns [left, right) whose pixel matches.
    static int rightmost(int left, int right, int top, int bottom, const std::function<bool(Rgb)>& match) {
        // Scans columns from the right and, in each column, the rows from the top; the first
        // column with any match is the right edge of the matched content. For example, a brown
        // pixel at (258, 500) gives 258 unless a column further right also holds one.
        for (int x = right - 1; x >= left; --x)
            for (int y = top; y < bottom; ++y)
                if (match(at(x, y))) return x;
        return -1;
    }
    static bool anyIn(int left, int right, int top, int bottom, const std::function<bool(Rgb)>& match) {
        return rightmost(left, right, top, bottom, match) >= 0;
    }
    // For example, (138, 78, 42) is brown because 138 > 78 + 40, while (200, 200, 200) fails on
    // every bound.
    static bool isBrown(Rgb c) { return c.r < 170 && c.g < 90 && c.b < 60 && c.r > c.g + 40; }
    static bool isWhite(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }

    static std::unique_ptr<test::GlWindow> sWindow;
    static std::unique_ptr<ui::TextureSet> sGeneric;
    static std::unique_ptr<ui::TextureSet> sPhase;
    static std::unique_ptr<ui::Font> sFont;
};

std::unique_ptr<test::GlWindow> PageShots::sWindow;
std::unique_ptr<ui::TextureSet> PageShots::sGeneric;
std::unique_ptr<ui::TextureSet> PageShots::sPhase;
std::unique_ptr<ui::Font> PageShots::sFont;

// Each call builds a fresh state from a three-line config, then sets the cycle, level and lives
// and adds 12000 to the total.
game::GameState gameAt(int cycle, int level, int lives, int levelPoints) {
    game::GameState gs;
    std::istringstream config("Version=t\nDefaultMaxLevels=50\nDefaultMaxLives=3\n");
    gs.initialize(config);
    gs.setCurrentCycle(cycle);
    gs.setCurrentLevel(level);
    gs.addLives(lives);
    gs.addPointsToTotal(12000);
    // Subtracting a negative amount raises the level points by levelPoints.
    gs.subtractPointsFromLevel(-levelPoints);  // the level points still to be tallied
    return gs;
}

// Five locales at levels 3 to 7, with scores 0, 1250, ... 5000; only the last page is marked done
// loading. The pixel at (300, 187) lies in each locale's illustration, and all ten pairs must
// differ.
TEST_F(PageShots, LoadingPageOfEveryLocale) {
    phase(Quorvel::kMiscLevelLoading);
    const char* locales[] = {"jungle", "tiki", "mountains", "temple", "prison"};
    std::vector<uint32_t> middles;
    for (int locale = 0; locale < 5; ++locale) {
        LevelLoadingScreen page(window(), font(), 3 + locale, locale);
        page.setScore(1250 * locale);
        page.setFlavorText("Day " + std::to_string(3 + locale) +
                           ". The water found us again before dawn. We left the camp and the maps behind "
                           "and followed the old walls, looking for a way out before the flood.");
        if (locale == 4) page.doneLoading();
        shoot(page, std::string("loading_") + locales[locale]);
        middles.push_back(sWindow->pixel(300, 187));
        EXPECT_TRUE(anyIn(81, 517, 332, 360, isBrown)) << "the journal text";
        EXPECT_TRUE(anyIn(0, 600, 548, 572, isBrown)) << "the prompt";
    }
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) EXPECT_NE(middles[size_t(a)], middles[size_t(b)]) << a << " " << b;
}

// A name found in no bundle and a missing frame picture must both draw nothing and print nothing,
// so the frame's middle keeps the plain page's red and blue.
TEST_F(PageShots, MissingPicturesDrawNothingAndAMissingBackgroundIsReported) {
    phase(Quorvel::kMiscLevelLoading);
    LevelLoadingScreen page(window(), font(), 1, 0);
    page.setIllo("not_in_any_bundle");
    TextureManager::removeTexture("illo_bg");
    sWindow->clear();
    testing::internal::CaptureStdout();
    page.render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Rgb inFrame = at(300, 187);
    Rgb plainPage = at(40, 187);
    EXPECT_EQ(inFrame.r, plainPage.r);
    EXPECT_EQ(inFrame.b, plainPage.b);

    // Without the background, each render prints one line, so two renders must print it twice.
    TextureManager::removeTexture("generic_bg");
    sWindow->clear();
    testing::internal::CaptureStdout();
    page.render();
    page.render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Null background: generic_bg\nNull background: generic_bg\n");
    sWindow->savePng(shotDir() + "missing_pictures.png");
    // Removing a picture deletes its GL objects: read the bundle again for the other pages.
    sGeneric->destroy();
    sGeneric = ui::TextureSet::load("generic", Quorvel::kMiscGeneric, true);
}

TEST_F(PageShots, DeathPage) {
    phase(Quorvel::kMiscDeath);
    DeathScreen page(window(), font(), 2, 2, 8460);
    shoot(page, "death");
    EXPECT_TRUE(anyIn(81, 517, 332, 522, isBrown));
    EXPECT_TRUE(anyIn(656, 780, 252, 270, isWhite)) << "the total score";
}

// Throbber is reset and processed once, then again 500 later on the manual clock, which reaches
// the top of its pulse (1.0).
TEST_F(PageShots, ResultsPageMidTallyEndsThePointsAt780) {
    phase(Quorvel::kMiscGame);
    // The pulse at its top: the last life icon is drawn 4 pixels larger on every side.
    ManualClock clock;
    ui::Throbber::reset();
    ui::Throbber::processThrob();
    clock.advance(500);
    ui::Throbber::processThrob();
    ASSERT_EQ(ui::Throbber::getCurrentThrob(), 1.0f);
    int ends[2];
    int i = 0;
    for (int points : {5, 12345}) {
        // Point totals 5 and 12345 must end at the same x, within 1, which shows the digits are
        // right-aligned.
        game::GameState gs = gameAt(2, 3, 4, points);
        LevelResultsScreen page(window(), font(), gs, 3);
        page.updateGameState(gs);
        gs.addLives(1);
        // The second update, after a life is added, is what makes getThrobLastLife true.
        page.updateGameState(gs);
        ASSERT_TRUE(page.getThrobLastLife());
        shoot(page, "results_" + std::to_string(points));
        // Five 32-pixel icons in a row from y 149; the pulsing fifth reaches above it.
        Rgb pulsed = at(765, 147);
        EXPECT_GT(pulsed.r, pulsed.g + 80) << "the last life pulses";
        // Light digits on the points box, below "Level Points:".
        ends[i++] = rightmost(600, 800, 315, 340, isWhite);
    }
    EXPECT_NEAR(ends[0], ends[1], 1);  // the start is the width truncated
    EXPECT_LE(ends[0], 780);
    EXPECT_GE(ends[0], 770);
}

// Scores 0 and 987654 must both end between x 252 and 262 in the 26 rows above y 522.
TEST_F(PageShots, GameOverScoreEndsAt262) {
    phase(Quorvel::kMiscGameOver);
    for (int score : {0, 987654}) {
        GameOverScreen page(window(), font(), score);
        shoot(page, "game_over_" + std::to_string(score));
        int end = rightmost(72, 300, 522 - 26, 522, isBrown);
        EXPECT_LE(end, 262) << score;
        EXPECT_GE(end, 252) << score;
    }
}

// 41 entries, one with a 16-letter name. Entry i scores 40000 - 900 i, so the latest entry's 36400
// ties Player 4's.
TEST_F(PageShots, FullHighScoreTableStopsAbove590) {
    phase(Quorvel::kMiscHighscores);
    for (int i = 0; i < 40; ++i) {
        HighScore s(i == 7 ? "A Sixteen Letter" : "Player " + std::to_string(i), 40000 - 900 * i, 50 - i);
        HighScoreManager::addScore(s);
    }
    HighScore latest("Latest Explorer", 40000 - 900 * 4, 44);
    latest.setLatest();
    HighScoreManager::addScore(latest);
    ManualClock clock;
    HighScoresScreen page(window(), font());
    page.render();
    // The page is drawn once before and once after a second passes on the manual clock, and the
    // shot is taken on the third frame.
    clock.advance(1000);
    page.render();
    shoot(page, "high_scores");
    // The latest entry (fifth, the later of two equal totals) in a grey tone, not in brown.
    auto grey = [](Rgb c) { return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12 && c.r > 150 && c.r < 235; };
    EXPECT_TRUE(anyIn(25, 140, 234, 252, grey));
    EXPECT_FALSE(anyIn(25, 140, 234, 252, isBrown));
    EXPECT_FALSE(anyIn(0, 600, 590, 600, isBrown)) << "nothing below the last line";
    EXPECT_TRUE(anyIn(0, 600, 540, 590, isBrown));
}

TEST_F(PageShots, CreditsScrollInsideTheirRectangleAndEndWhenAllHaveLeft) {
    phase(Quorvel::kMiscHighscores);
    ManualClock clock;
    CreditsScreen page(window(), font());
    page.render();
    // 11400 ms for 570 pixels is one pixel every 20 ms.
    clock.advance(11400);  // 570 pixels: the title's top at y = 10
    page.render();
    ASSERT_EQ(page.getLocation(), 10);
    shoot(page, "credits_mid_scroll");
    auto text = [](Rgb c) { return isBrown(c) || isWhite(c); };
    // Text may appear in rows 20 to 60 but not above y 20, which shows the stencil clip holds.
    EXPECT_FALSE(anyIn(20, 580, 0, 20, text)) << "clipped at the top";
    EXPECT_TRUE(anyIn(20, 580, 20, 60, text));
    EXPECT_EQ(page.getStatus(), Screen::STATUS_NONE);

    // With no stencil bits the same frame is drawn without clipping; TearDown puts the value back
    // to 1.
    Quorvel::mStencilBits = 0;
    page.render();  // the location moves only once the clock does
    sWindow->savePng(shotDir() + "credits_unclipped.png");
    EXPECT_TRUE(anyIn(20, 580, 0, 20, text)) << "drawn unclipped without a stencil buffer";

    // Sixty more seconds carries every line out of the rectangle, after which the status turns to
    // CONTINUE.
    clock.advance(60000);
    page.render();
    page.render();
    EXPECT_EQ(page.getStatus(), Screen::STATUS_CONTINUE);
}

TEST_F(PageShots, TitlePageLoadingThenReady) {
    phase(Quorvel::kMiscIntro);
    IntroScreen page(window(), font(), "1.0");
    shoot(page, "title_loading");
    EXPECT_TRUE(anyIn(600, 800, 280, 320, isBrown)) << "the loading text";
    // The pixel at (700, 40) is kept so the drawing after setDoneLoading can be compared against
    // it.
    uint32_t column = sWindow->pixel(700, 40);
    page.setDoneLoading();
    ui::Throbber::reset();
    shoot(page, "title_ready");
    EXPECT_FALSE(anyIn(600, 800, 280, 320, isBrown)) << "the loading text is gone";
    EXPECT_NE(sWindow->pixel(700, 40), column) << "the start button";
}

}  // namespace
