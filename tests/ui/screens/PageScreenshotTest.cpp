// Every page drawn in the game's window with the shipped pictures and font, read back and saved
// as a screenshot under the build tree. Checks compare a page with the same page drawn without
// the font (or without a picture), so they hold whatever the pictures look like.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "game/FlavorText.h"
#include "game/GameState.h"
#include "game/ResourceNames.h"
#include "game/highscore/HighScoreManager.h"
#include "support/GlFixture.h"
#include "support/ManualClock.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/GameStatePanel.h"
#include "ui/TextureSet.h"
#include "ui/Throbber.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/DeathScreen.h"
#include "ui/screens/GameOverScreen.h"
#include "ui/screens/HighScoresScreen.h"
#include "ui/screens/IntroScreen.h"
#include "ui/screens/LevelLoadingScreen.h"
#include "ui/screens/LevelResultsScreen.h"
#include "util/Timer.h"

using namespace quorvel;
using namespace quorvel::ui::screens;
using quorvel::game::highscore::HighScore;
using quorvel::game::highscore::HighScoreManager;
using quorvel::tessara::drawable::TextureManager;
using quorvel::test::ManualClock;
using quorvel::ui::Rectangle;
using quorvel::ui::Screen;

namespace {

// The pixels of a window region, row by row.
struct Shot {
    // The window rectangle the pixels came from; differences uses it to report in window
    // coordinates.
    Rectangle region;
    // One 32-bit RGBA value per pixel, region.w values to a row, top row first.
    std::vector<uint32_t> px;
};

// Shares one GL window, the generic bundle and the shipped font across every test in the suite.
// Each test loads its own phase bundle through phase. TearDown puts back the stencil depth, high
// scores and throbber that tests change.
class PageShots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sWindow = std::make_unique<test::GlWindow>();
        sGeneric = ui::TextureSet::load("generic", game::ResourceNames::kMiscGeneric, true);
        sFont = ui::Font::load(game::ResourceNames::kDefaultFont);
        // The font's texture is built in the GL window before build is called on the font itself.
        TextureManager::buildTexture(sFont->getTextureName());
        sFont->build();
        // Screenshots go under the build tree, and the folder is made once for the suite.
        std::filesystem::create_directories(shotDir());
    }
    static void TearDownTestSuite() {
        // The sets and the font are released before the window is reset.
        sPhase.reset();
        sGeneric->destroy();
        sGeneric.reset();
        sFont.reset();
        sWindow.reset();
    }
    void TearDown() override {
        HighScoreManager::reset();
        // One credits test sets zero stencil bits, so the default of 1 is put back for the next
        // test.
        tessara::drawable::Window::setStencilBits(1);
        ui::Throbber::reset();
    }

    static std::string shotDir() { return std::string(QUORVEL_TEST_BINARY_DIR) + "/screenshots/pages/"; }
    static tessara::drawable::Window* window() { return &tessara::drawable::Window::getWindow(); }
    static ui::Font* font() { return sFont.get(); }
    // The bundle the phase that shows the page loads.
    static void phase(const char* bundle) {
        // Only one phase bundle is loaded at a time, as in the game's phases, so the previous one
        // is destroyed first.
        if (sPhase) sPhase->destroy();
        sPhase = ui::TextureSet::load("phase", bundle, true);
    }

    // Draws one frame of the page; saves it when a name is given.
    static void draw(Screen& page, const std::string& name = "") {
        // Clearing first means a page drawn after another leaves no trace of the earlier one.
        sWindow->clear();
        page.render();
        if (!name.empty()) sWindow->savePng(shotDir() + name + ".png");
    }
    static Shot grab(const Rectangle& r) {
        // glFinish waits until drawing has ended before the read. Pack alignment 1 keeps rows
        // packed with no padding.
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint32_t> rows(size_t(r.w) * size_t(r.h));
        // GL counts rows from the bottom of the window, so a region at top y with height h starts
        // at row window height − y − h.
        glReadPixels(r.x, sWindow->getHeight() - r.y - r.h, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // GL rows run bottom up; keep them top down like the window.
        Shot s{r, {}};
        for (int y = r.h - 1; y >= 0; --y)
            s.px.insert(s.px.end(), rows.begin() + ptrdiff_t(y) * r.w, rows.begin() + ptrdiff_t(y + 1) * r.w);
        return s;
    }
    // Where two grabs of one region differ (window pixels); w = 0 when they are the same.
    static Rectangle differences(const Shot& a, const Shot& b) {
        // The start values lie beyond any region, so the first differing pixel sets all four;
        // right stays -1 when no pixel differs.
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        // Both shots must cover regions of the same size, because only a's size drives the
        // indexing.
        for (int y = 0; y < a.region.h; ++y)
            for (int x = 0; x < a.region.w; ++x) {
                size_t i = size_t(y) * size_t(a.region.w) + size_t(x);
                if (a.px[i] == b.px[i]) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        if (right < 0) return {};
        // Region-relative bounds are shifted to window pixels. For example, differences in columns
        // 3 to 7 of a region at x 600 give x 603 and width 5.
        return {a.region.x + left, a.region.y + top, right - left + 1, bottom - top + 1};
    }
    // What the font adds inside region: the page as made with the font against the page made
    // without one. The first is saved under name.
    static Rectangle textIn(const std::function<std::unique_ptr<Screen>(ui::Font*)>& make, const Rectangle& region,
                            const std::string& name = "") {
        // make is called twice, once with the font and once with null. Each page is grabbed right
        // after it is drawn, because the next draw clears the window.
        auto withFont = make(font());
        draw(*withFont, name);
        Shot with = grab(region);
        auto without = make(nullptr);
        draw(*without);
        // Only pixels the font put there differ, so the result is the text's bounding box.
        return differences(with, grab(region));
    }

    static std::unique_ptr<test::GlWindow> sWindow;
    static std::unique_ptr<ui::TextureSet> sGeneric;
    static std::unique_ptr<ui::TextureSet> sPhase;
    static std::unique_ptr<ui::Font> sFont;
};

std::unique_ptr<test::GlWindow> PageShots::sWindow;
std::unique_ptr<ui::TextureSet> PageShots::sGeneric;
std::unique_ptr<ui::TextureSet> PageShots::sPhase;
std::unique_ptr<ui::Font> PageShots::sFont;

// Window-pixel regions of the journal box, the bottom prompt strip, the total-score box and the
// illustration.
constexpr Rectangle kJournal{74, 330, 450, 194};
constexpr Rectangle kPrompt{0, 548, 600, 24};
constexpr Rectangle kTotalScore{612, 228, 176, 48};
constexpr Rectangle kIllustration{203, 52, 194, 270};

game::GameState gameAt(int cycle, int level, int lives, int levelPoints) {
    game::GameState gs;
    std::istringstream config("Version=t\nDefaultMaxLevels=50\nDefaultMaxLives=3\n");
    gs.initialize(config);
    gs.setCurrentCycle(cycle);
    gs.setCurrentLevel(level);
    gs.addLives(lives);
    gs.addPointsToTotal(12000);
    // Subtracting a negative amount adds levelPoints to the level's points, on top of the 12000
    // already in the total.
    gs.subtractPointsFromLevel(-levelPoints);  // the level points still to be tallied
    return gs;
}

TEST_F(PageShots, LoadingPageOfEveryLocale) {
    phase(game::ResourceNames::kMiscLevelLoading);
    const char* locales[] = {"jungle", "tiki", "mountains", "temple", "prison"};
    std::vector<Shot> illustrations;
    for (int locale = 0; locale < 5; ++locale) {
        SCOPED_TRACE(locales[locale]);
        auto make = [&](ui::Font* f) {
            // Locale n shows level 3 + n with a score of 1250 × n. Only locale 4 is marked done,
            // so only its prompt changes to the key request.
            auto page = std::make_unique<LevelLoadingScreen>(window(), f, 3 + locale, locale);
            page->setScore(1250 * locale);
            page->setFlavorText("Day " + std::to_string(3 + locale) +
                                ". The water found us again before dawn. We left the camp and the maps behind "
                                "and followed the old walls, looking for a way out before the flood.");
            if (locale == 4) page->doneLoading();
            return page;
        };
        Rectangle journal = textIn(make, kJournal, std::string("loading_") + locales[locale]);
        illustrations.push_back(grab(kIllustration));
        EXPECT_GT(journal.w, 300) << "the journal text";
        // The first journal line starts within one minimum font height of the text rectangle's
        // top.
        EXPECT_GE(journal.y, MessageScreen::kTextRect.y) << "from the top of the text rectangle";
        EXPECT_LT(journal.y, MessageScreen::kTextRect.y + LevelLoadingScreen::kJournalFontSize);
        EXPECT_GT(textIn(make, kPrompt).w, 0) << "the prompt";
        EXPECT_GT(textIn(make, kTotalScore).w, 0) << "the total score";
    }
    // Every pair of locales must show different illustrations.
    for (size_t a = 0; a < 5; ++a)
        for (size_t b = a + 1; b < 5; ++b)
            EXPECT_NE(differences(illustrations[a], illustrations[b]).w, 0) << locales[a] << " " << locales[b];
}

// Every shipped journal entry fits the text box whole, clear of the box's border by the border's
// width on every side; the longest fills most of the box.
TEST_F(PageShots, EveryJournalEntryFitsItsBoxClearOfTheBorder) {
    phase(game::ResourceNames::kMiscLevelLoading);
    // Reads the shipped journal entries from the source tree. FlavorText is static state and is
    // cleared once the measuring is over.
    std::ifstream in(QUORVEL_TEST_SOURCE_DIR "/content/config/flavortext.cfg");
    ASSERT_TRUE(in);
    game::FlavorText::load(in);
    int longest = 0;
    size_t mostLines = 0;
    for (int level = 1; level <= 50; ++level) {
        SCOPED_TRACE(level);
        const std::optional<std::string> text = game::FlavorText::getTextForLevel(level);
        ASSERT_TRUE(text);
        // Ten levels per locale: levels 1 to 10 use locale 0, and 41 to 50 use locale 4.
        LevelLoadingScreen page(window(), font(), level, (level - 1) / 10);
        page.setFlavorText(*text);
        const ui::widgets::Label& label = page.getMessageLabel();
        // The line height is measured at the label's minimum size, then the scale is reset so
        // later drawing is unaffected.
        font()->setScaleByPixelHeight(label.getMinFontSize());
        const int lineHeight = font()->getHeight();
        font()->resetScale();
        const size_t lines = label.getLines()->size();
        EXPECT_LE(int(lines) * lineHeight, label.getBounds().h) << "every line shown";
        // Keeps the first level with the most lines; a later tie does not replace it.
        if (lines > mostLines) mostLines = lines, longest = level;
    }
    auto make = [&](ui::Font* f) {
        auto page = std::make_unique<LevelLoadingScreen>(window(), f, longest, (longest - 1) / 10);
        page->setFlavorText(*game::FlavorText::getTextForLevel(longest));
        page->doneLoading();
        return page;
    };
    const Rectangle text = textIn(make, kJournal, "journal_longest");
    game::FlavorText::clear();
    const int border = MessageScreen::kTextBoxBorder;
    // The text must stay one border width clear of the border, which itself lies one width inside
    // the box. That gives 2 × border on each side and 4 × border off the width and height.
    const Rectangle inside{kJournal.x + 2 * border, kJournal.y + 2 * border, kJournal.w - 4 * border,
                           kJournal.h - 4 * border};
    EXPECT_GE(text.x, inside.x) << "clear of the left border";
    EXPECT_GE(text.y, inside.y) << "clear of the top border";
    EXPECT_LE(text.x + text.w, inside.x + inside.w) << "clear of the right border";
    EXPECT_LE(text.y + text.h, inside.y + inside.h) << "clear of the bottom border";
    // Filling more than two thirds of the inner height shows the box is nearly full, not only that
    // the text fits.
    EXPECT_GT(text.h, inside.h * 2 / 3) << "level " << longest << " fills the box";
}

TEST_F(PageShots, MissingPicturesDrawNothingAndAMissingBackgroundIsReported) {
    phase(game::ResourceNames::kMiscLevelLoading);
    // A page with only the background, kept as the reference for the illustration area.
    Screen plain(window(), font(), "generic_bg");
    draw(plain);
    Shot background = grab(kIllustration);

    LevelLoadingScreen page(window(), font(), 1, 0);
    // An illustration in no bundle and a removed frame picture are both skipped silently: nothing
    // is printed, and the area matches the plain background.
    page.setIllo("not_in_any_bundle");
    TextureManager::removeTexture("illo_bg");
    testing::internal::CaptureStdout();
    draw(page);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(differences(grab(kIllustration), background).w, 0) << "neither frame nor illustration";

    // Without the background picture every render prints one line. draw renders once and the extra
    // render prints again, hence two lines.
    TextureManager::removeTexture("generic_bg");
    testing::internal::CaptureStdout();
    draw(page);
    page.render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Null background: generic_bg\nNull background: generic_bg\n");
    sWindow->savePng(shotDir() + "missing_pictures.png");
    // Removing a picture deletes its GL objects: read the bundle again for the other pages.
    sGeneric->destroy();
    sGeneric = ui::TextureSet::load("generic", game::ResourceNames::kMiscGeneric, true);
}

TEST_F(PageShots, DeathPage) {
    phase(game::ResourceNames::kMiscDeath);
    auto make = [&](ui::Font* f) { return std::make_unique<DeathScreen>(window(), f, 2, 2, 8460); };
    Rectangle text = textIn(make, kJournal, "death");
    // Three lines centred both ways in the box.
    EXPECT_NEAR(text.x + text.w / 2, 81 + 436 / 2, 2);
    EXPECT_NEAR(text.y + text.h / 2, 332 + 190 / 2, 12);
    EXPECT_GT(textIn(make, kTotalScore).w, 0);
    EXPECT_GT(textIn(make, kPrompt).w, 0);
}

TEST_F(PageShots, ResultsPageMidTallyEndsThePointsAt780AndPulsesTheNewLife) {
    phase(game::ResourceNames::kMiscGame);
    int ends[2];
    int i = 0;
    // A 1-digit and a 5-digit level total are drawn mid-tally, and their right edges must agree.
    for (int points : {5, 12345}) {
        auto make = [&](ui::Font* f) {
            game::GameState gs = gameAt(2, 3, 4, points);
            auto page = std::make_unique<LevelResultsScreen>(window(), f, gs, 3);
            page->updateGameState(gs);
            gs.addLives(1);
            // A second update with one more life turns on the last-life pulse.
            page->updateGameState(gs);
            return page;
        };
        Rectangle digits = textIn(make, {612, 315, 176, 26}, "results_" + std::to_string(points));
        ends[i++] = digits.x + digits.w - 1;
    }
    EXPECT_NEAR(ends[0], ends[1], 1);  // the start is the width truncated
    EXPECT_LE(ends[0], 780);
    EXPECT_GE(ends[0], 775);

    // At the top of the pulse the fifth life icon is drawn 4 pixels larger on every side.
    game::GameState gs = gameAt(2, 3, 4, 90);
    LevelResultsScreen page(window(), font(), gs, 3);
    page.updateGameState(gs);
    gs.addLives(1);
    page.updateGameState(gs);
    ASSERT_TRUE(page.getThrobLastLife());
    // Time comes from the manual clock; reset and a first process put the pulse at 0.
    ManualClock clock{1'000'000};
    ui::Throbber::reset();
    ui::Throbber::processThrob();
    draw(page);
    Shot still = grab({600, 140, 200, 50});
    // 500 ms is one full swing from 0 to 1, the top of the pulse.
    clock.advance(500);
    ui::Throbber::processThrob();
    draw(page, "results_pulse");
    Rectangle grown = differences(grab({600, 140, 200, 50}), still);
    // Five icons of 32 pixels fit one row, so the fifth starts at 621 + 4 × 32 = 749. Growing by 4
    // on every side keeps the change between 745 and 785.
    EXPECT_GE(grown.x, 749 - 4);
    EXPECT_LE(grown.x + grown.w, 749 + 32 + 4);
    EXPECT_GE(grown.y, 149 - 4);
}

TEST_F(PageShots, ResultsColumnLinesUpWithTheStatusPanel) {
    phase(game::ResourceNames::kMiscGame);
    game::GameState gs = gameAt(1, 7, 3, 2380);
    LevelResultsScreen page(window(), font(), gs, 0);
    page.updateGameState(gs);
    draw(page, "results_column");
    // "Lives:" above the icons, and the level points box with its label and number.
    const Rectangle regions[] = {{600, 118, 200, 30}, {600, 285, 200, 60}};
    std::vector<Shot> onPage;
    for (const auto& r : regions) onPage.push_back(grab(r));

    // The panel as play shows it, over the same background.
    sWindow->clear();
    // Draws the background and then the in-game status panel at x 600, as play shows them, over
    // the page's last frame.
    TextureManager::getTexture("generic_bg")->draw(600, 0.0f, 0.0f, 0.0f);
    ui::GameStatePanel panel(font());
    panel.setLocation(600, 0);
    panel.updateGameState(gs);
    panel.render(*window());
    sWindow->savePng(shotDir() + "status_panel_column.png");
    // A width of 0 means no pixel in that region differs from the results page.
    for (size_t i = 0; i < std::size(regions); ++i) EXPECT_EQ(differences(grab(regions[i]), onPage[i]).w, 0) << i;
}

TEST_F(PageShots, GameOverScoreEndsAt262) {
    phase(game::ResourceNames::kMiscGameOver);
    // A single zero and a six-digit score must both end between x 255 and 262.
    for (int score : {0, 987654}) {
        SCOPED_TRACE(score);
        auto make = [&](ui::Font* f) { return std::make_unique<GameOverScreen>(window(), f, score); };
        Rectangle digits = textIn(make, {72, 457, 200, 80}, "game_over_" + std::to_string(score));
        EXPECT_LE(digits.x + digits.w - 1, 262);
        EXPECT_GE(digits.x + digits.w - 1, 255);
        EXPECT_LE(digits.y + digits.h, 522) << "standing on y 522";
        if (score == 0) {
            EXPECT_LT(digits.w, 20) << "a single digit";
        }
    }
}

TEST_F(PageShots, FullHighScoreTableStopsAbove590AndColoursTheLatestEntry) {
    phase(game::ResourceNames::kMiscHighscores);
    auto fill = [](bool markLatest) {
        HighScoreManager::reset();
        for (int i = 0; i < 40; ++i)
            HighScoreManager::addScore(
                HighScore(i == 7 ? "A Sixteen Letter" : "Player " + std::to_string(i), 40000 - 900 * i, 50 - i));
        // Same total as Player 4 (40000 − 4 × 900) but added later, so it is listed before that
        // entry, fifth. setLatest marks it for the flash colour.
        HighScore latest("Latest Explorer", 40000 - 900 * 4, 44);
        if (markLatest) latest.setLatest();
        HighScoreManager::addScore(latest);
    };
    ManualClock clock{1'000'000};
    // Two renders a second apart move the latest row's flash colour away from its start.
    auto make = [&](ui::Font* f) {
        auto page = std::make_unique<HighScoresScreen>(window(), f);
        page->render();
        clock.advance(1000);
        page->render();
        return page;
    };
    fill(true);
    // The whole left 600 × 600 area: the table's text must end above y 590 but below 550.
    Rectangle text = textIn(make, {0, 0, 600, 600}, "high_scores");
    EXPECT_LE(text.y + text.h, 590) << "nothing below the last line";
    EXPECT_GT(text.y + text.h, 550) << "the table fills the page";
    auto withLatest = make(font());
    draw(*withLatest);
    Shot latest = grab({0, 0, 600, 600});
    fill(false);
    auto plain = make(font());
    draw(*plain);
    // Only the latest entry's row (the fifth, listed before the older equal total) differs.
    Rectangle row = differences(grab({0, 0, 600, 600}), latest);
    EXPECT_GT(row.w, 300);
    EXPECT_LT(row.h, 25);
}

TEST_F(PageShots, CreditsScrollInsideTheirRectangleAndEndWhenAllHaveLeft) {
    phase(game::ResourceNames::kMiscHighscores);
    ManualClock clock{1'000'000};
    Screen plain(window(), font(), "generic_bg");
    draw(plain);
    // Reference strips of the bare background: the 20 rows above the credit rectangle and 60 rows
    // inside it.
    Shot top = grab({20, 0, 560, 20}), inside = grab({20, 20, 560, 60});

    CreditsScreen page(window(), font());
    // The first render only sets the base time, and the second moves the list by the time passed
    // since then.
    page.render();
    clock.advance(11400);  // 570 pixels: the title's top at y = 10
    page.render();
    ASSERT_EQ(page.getLocation(), 10);
    draw(page, "credits_mid_scroll");
    EXPECT_EQ(differences(grab({20, 0, 560, 20}), top).w, 0) << "clipped at the top";
    EXPECT_GT(differences(grab({20, 20, 560, 60}), inside).w, 0);
    EXPECT_EQ(page.getStatus(), Screen::STATUS_NONE);

    // With no stencil bits the list is not clipped, so the strip above the rectangle now shows
    // text.
    tessara::drawable::Window::setStencilBits(0);
    draw(page, "credits_unclipped");  // the list moves only once the clock does
    EXPECT_GT(differences(grab({20, 0, 560, 20}), top).w, 0) << "drawn unclipped without a stencil buffer";

    // After a further minute every line has left, and after these two renders the page reports
    // STATUS_CONTINUE.
    clock.advance(60000);
    page.render();
    page.render();
    EXPECT_EQ(page.getStatus(), Screen::STATUS_CONTINUE);
}

// Relative luminance (as the web's contrast guidelines define it) of a read-back pixel.
double luminance(uint32_t rgba) {
    auto lin = [](uint32_t c) {
        const double v = double(c & 0xFF) / 255.0;
        // Turns an sRGB channel into linear light, using the curve the contrast guidelines define.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // Red is in the lowest byte, green next and blue third, as GL_RGBA bytes load into a uint32 on
    // a little-endian machine.
    return 0.2126 * lin(rgba) + 0.7152 * lin(rgba >> 8) + 0.0722 * lin(rgba >> 16);
}

// The white titles stand out of the light paper: their letters against what lies two pixels
// round them reach a contrast of at least 3:1.
TEST_F(PageShots, CreditTitlesReadAgainstThePaper) {
    phase(game::ResourceNames::kMiscIntro);
    ManualClock clock{1'000'000};
    CreditsScreen page(window(), font());
    page.render();
    clock.advance(11000);  // 550 pixels: every line inside the rectangle
    page.render();
    draw(page, "credits");
    // Only the credit rectangle is examined.
    const Shot shot = grab(CreditsScreen::kCreditRect);
    const int w = shot.region.w, h = shot.region.h;
    auto at = [&](int x, int y) { return luminance(shot.px[size_t(y) * size_t(w) + size_t(x)]); };
    std::vector<bool> letter(shot.px.size()), round(shot.px.size());
    double letters = 0, around = 0;
    int letterCount = 0, aroundCount = 0;
    // First pass: pixels with a luminance of 0.8 or more count as letter pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) >= 0.8) letter[size_t(y) * size_t(w) + size_t(x)] = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (!letter[i]) continue;
            letters += at(x, y), ++letterCount;
            // Second pass: visits the ring exactly two steps out round each letter pixel, which is
            // the 5 × 5 square without its 3 × 3 centre. Each ring pixel is counted once, and
            // letter pixels are never counted.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // Two pixels out: past the letters' own soft edge.
                    if (std::abs(dx) < 2 && std::abs(dy) < 2) continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const size_t j = size_t(ny) * size_t(w) + size_t(nx);
                    if (letter[j] || round[j]) continue;
                    round[j] = true;
                    around += at(nx, ny), ++aroundCount;
                }
        }
    ASSERT_GT(letterCount, 150) << "the white titles";
    ASSERT_GT(aroundCount, 0);
    // Mean letter luminance against mean ring luminance, each plus 0.05, as the guidelines'
    // contrast formula; at least 3:1 is required.
    const double contrast = (letters / letterCount + 0.05) / (around / aroundCount + 0.05);
    std::cout << "credit titles' contrast " << contrast << ":1\n";
    EXPECT_GE(contrast, 3.0);
}

TEST_F(PageShots, TitlePageLoadingThenReady) {
    phase(game::ResourceNames::kMiscIntro);
    const Rectangle column{600, 200, 200, 200};
    auto make = [&](ui::Font* f) { return std::make_unique<IntroScreen>(window(), f, "1.0"); };
    // The loading text in the right column, found by drawing with and without the font.
    Rectangle loading = textIn(make, column, "title_loading");
    EXPECT_GT(loading.w, 0) << "the loading text";
    EXPECT_NEAR(loading.x + loading.w / 2, 700, 8) << "centred in the column (the second line starts with a space)";
    EXPECT_GT(textIn(make, {0, 550, 200, 50}).w, 0) << "the version";
    // The menu area while loading, kept to compare once the menu appears.
    Shot menuPlace = grab({600, 0, 200, 200});

    auto ready = [&](ui::Font* f) {
        auto page = make(f);
        page->setDoneLoading();
        return page;
    };
    // Puts the static pulse at a known value before the ready pages with the throbbing start
    // button are drawn.
    ui::Throbber::reset();
    EXPECT_EQ(textIn(ready, column, "title_ready").w, 0) << "the loading text is gone";
    EXPECT_GT(differences(grab({600, 0, 200, 200}), menuPlace).w, 0) << "the menu";
}

}  // namespace
