// What the pages say and how they change, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "PageFixtures.h"
#include "game/GameState.h"
#include "game/ResourceNames.h"
#include "game/highscore/HighScoreManager.h"
#include "ui/TextureSet.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/DeathScreen.h"
#include "ui/screens/HighScoresScreen.h"
#include "ui/screens/IntroScreen.h"
#include "ui/screens/LevelLoadingScreen.h"
#include "ui/screens/LevelResultsScreen.h"
#include "util/Errors.h"

using namespace quorvel;
using namespace quorvel::ui::screens;
using quorvel::game::highscore::HighScore;
using quorvel::game::highscore::HighScoreManager;
using quorvel::ui::Rectangle;
using quorvel::ui::Screen;

namespace {

// Builds a fresh even-width font for each test and clears the static high-score table afterwards,
// so scores added by one test never reach the next.
class Pages : public ::testing::Test {
protected:
    void SetUp() override { mFont = pagetest::makeEvenFont(); }
    void TearDown() override { HighScoreManager::reset(); }

    // A game of 50 levels per cycle, at the given cycle, level and lives.
    static game::GameState gameAt(int cycle, int level, int lives = 0) {
        game::GameState gs;
        // Fifty levels per cycle, so a page shows level (cycle − 1) × 50 + level.
        std::istringstream config("Version=t\nDefaultMaxLevels=50\nDefaultMaxLives=3\n");
        gs.initialize(config);
        gs.setCurrentCycle(cycle);
        gs.setCurrentLevel(level);
        gs.addLives(lives);
        return gs;
    }

    std::unique_ptr<ui::Font> mFont;
};

TEST_F(Pages, DeathTextNamesTheLivesLeft) {
    // Negative counts read as no lives, and only a count of exactly one is singular.
    const struct {
        int lives;
        const char* text;
    } cases[] = {
        {-1, "You died!\n \nYou have no lives left.\n"}, {0, "You died!\n \nYou have no lives left.\n"},
        {1, "You died!\n \nYou have 1 life left.\n"},    {2, "You died!\n \nYou have 2 lives left.\n"},
        {12, "You died!\n \nYou have 12 lives left.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        EXPECT_EQ(DeathScreen::getDeathText(c.lives), c.text);
        // A null window is enough to build the page and read its label and score, because nothing
        // is drawn here.
        DeathScreen page(nullptr, mFont.get(), 0, c.lives, 4321);
        EXPECT_EQ(page.getMessageLabel().getSourceText(), c.text);
        EXPECT_EQ(page.getScore(), 4321);
    }
}

TEST_F(Pages, IllustrationFollowsTheLocaleAndAMissingOneIsNone) {
    // Only the generic, temple-death and prison pictures exist here, so each lookup case below
    // gets a different answer.
    pagetest::registerPicture("illo_generic", 194, 270);
    pagetest::registerPicture("illo_death_temple", 194, 270);
    pagetest::registerPicture("illo_prison", 194, 270);
    using tessara::drawable::TextureManager;
    // Locales 0 to 4 are jungle, tiki, mountains, temple and prison. So locale 3 picks the temple
    // death picture, and level 9 at locale 4 picks the prison one.
    EXPECT_EQ(DeathScreen(nullptr, mFont.get(), 3, 1, 0).getIllo(), TextureManager::getTexture("illo_death_temple"));
    EXPECT_EQ(LevelLoadingScreen(nullptr, mFont.get(), 9, 4).getIllo(), TextureManager::getTexture("illo_prison"));
    // Locales outside 0 to 4 fall back to the generic illustration on both pages.
    for (int locale : {-1, 5}) {
        EXPECT_EQ(DeathScreen(nullptr, mFont.get(), locale, 1, 0).getIllo(),
                  TextureManager::getTexture("illo_generic"));
        EXPECT_EQ(LevelLoadingScreen(nullptr, mFont.get(), 1, locale).getIllo(),
                  TextureManager::getTexture("illo_generic"));
    }
    // Not registered in this phase's bundles: no illustration, only the frame.
    LevelLoadingScreen page(nullptr, mFont.get(), 2, 0);
    // Locale 2 names the mountains picture, which was never registered, so the lookup yields null
    // instead of the generic one.
    EXPECT_EQ(page.getIllo(), nullptr);
    // The texture registry is static, so these pictures are removed for later tests.
    TextureManager::removeAllTextures({"illo_generic", "illo_death_temple", "illo_prison"});
}

TEST_F(Pages, LoadingPageWaitsForTheLevelThenAsksForAKey) {
    LevelLoadingScreen page(nullptr, mFont.get(), 53, 1);
    ui::widgets::Label* prompt = page.getBottomMessageLabel();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getSourceText(), "Loading Level 53");
    EXPECT_FALSE(prompt->getThrobbing());
    // Until loading is done, key, controller and mouse input are all refused, and the status stays
    // STATUS_NONE.
    EXPECT_FALSE(page.handleKeyPress(57, ' '));
    EXPECT_FALSE(page.handleControllerPress());
    page.updateMouseLocation(300, 300);
    page.handleMousePress();
    page.handleMouseRelease();
    EXPECT_EQ(page.getStatus(), Screen::STATUS_NONE);

    page.setFlavorText("The river runs high tonight.");
    EXPECT_EQ(page.getMessageLabel().getSourceText(), "The river runs high tonight.");
    // Flavour text replaces the message and takes the journal's minimum font size.
    EXPECT_EQ(page.getMessageLabel().getMinFontSize(), LevelLoadingScreen::kJournalFontSize);

    // doneLoading reuses the same prompt label instead of making a new one: it swaps the label's
    // text and turns its pulse on. Only after this does a key press report handled and set
    // STATUS_CONTINUE.
    page.doneLoading();
    EXPECT_TRUE(page.isDoneLoading());
    EXPECT_EQ(page.getBottomMessageLabel(), prompt);
    EXPECT_EQ(prompt->getSourceText(), "Press Any Key To Continue");
    EXPECT_TRUE(prompt->getThrobbing());
    EXPECT_TRUE(page.handleKeyPress(57, ' '));
    EXPECT_EQ(page.getStatus(), Screen::STATUS_CONTINUE);
}

TEST_F(Pages, ResultsTextCountsLevelsAcrossCyclesAndNamesTheExit) {
    const struct {
        int cycle, level, exitType;
        const char* text;
    } cases[] = {
        {1, 1, 0, "You Successfully Escaped\nLevel 1\n \nYour Exit Bonus Was\nNo Bonus"},
        {1, 50, 1, "You Successfully Escaped\nLevel 50\n \nYour Exit Bonus Was\nLevel Points Multiplier x3"},
        {2, 3, 10, "You Successfully Escaped\nLevel 53\n \nYour Exit Bonus Was\nBonus to Speed on Next Level"},
        {3, 1, 18, "You Successfully Escaped\nLevel 101\n \nYour Exit Bonus Was\n1 Less Exit on Next Level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cycle 2 level 3 shows as level 53, and cycle 3 level 1 shows as 101; the exit type picks
        // the bonus line.
        LevelResultsScreen page(nullptr, mFont.get(), gameAt(c.cycle, c.level), c.exitType);
        EXPECT_EQ(page.getMessageLabel().getSourceText(), c.text);
        EXPECT_EQ(page.getMessageLabel().getMinFontSize(), 20);
        EXPECT_EQ(page.getStatus(), Screen::STATUS_NONE);
        EXPECT_TRUE(page.handleKeyPress(57, ' '));
        EXPECT_EQ(page.getStatus(), Screen::STATUS_CONTINUE);
    }
    // Exit types 0 to 18 have a bonus text; 19 and -1 are out of range and throw IndexError.
    for (int exitType = 0; exitType < 19; ++exitType) EXPECT_NO_THROW(LevelResultsScreen::getResultsText(1, exitType));
    EXPECT_THROW(LevelResultsScreen::getResultsText(1, 19), IndexError);
    EXPECT_THROW(LevelResultsScreen::getResultsText(1, -1), IndexError);
}

TEST_F(Pages, ResultsPulseTheLastLifeOnlyWhenOneIsEarnedDuringTheTally) {
    const struct {
        std::vector<int> lives;
        bool pulses;
    } cases[] = {
        {{3}, false},                                           // the first update only learns the count
        {{3, 3, 3}, false}, {{3, 4}, true}, {{3, 4, 4}, true},  // and keeps pulsing
        {{0, 1}, true},                                         // a life earned with no spare lives pulses too
        {{0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lives));
        LevelResultsScreen page(nullptr, mFont.get(), gameAt(1, 1), 0);
        // The pulse is set when a later update shows more lives than the one before. A further
        // update with the same count leaves it set, as the case 3, 4, 4 shows.
        for (int lives : c.lives) page.updateGameState(gameAt(1, 1, lives));
        EXPECT_EQ(page.getThrobLastLife(), c.pulses);
        // The shown count follows the latest state handed in.
        EXPECT_EQ(page.getNumLives(), c.lives.back());
    }
    game::GameState gs = gameAt(1, 1, 2);
    gs.addPointsToTotal(0);
    LevelResultsScreen page(nullptr, mFont.get(), gs, 0);
    page.updateGameState(gs);
    // After an update, the page's total and level points match the state's own getters.
    EXPECT_EQ(page.getScore(), gs.getTotalPoints());
    EXPECT_EQ(page.getLevelPoints(), gs.getLevelPoints());
}

TEST_F(Pages, LifeIconsShrinkToFitTheArea) {
    const struct {
        int lives;
        size_t shown;
        int size;
        Rectangle last;
    } cases[] = {
        {1, 1, 48, {621, 149, 48, 48}},   {3, 3, 48, {717, 149, 48, 48}},
        {4, 4, 40, {741, 149, 40, 40}},   {11, 11, 24, {717, 176, 24, 24}},  // 32 holds only 10; rows 24 + 3 apart
        {60, 40, 16, {765, 203, 16, 16}},                                    // the smallest size holds 40
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        // Icons start at (621, 149) in an area 160 pixels wide, ending at x 781, and they sit edge
        // to edge. With 3 icons at 48 pixels, the third starts at 621 + 2 × 48 = 717. With 11
        // lives, 24-pixel icons fit 6 to a row, so the eleventh is fifth in row two, at x 621 + 4
        // × 24 = 717 and y 149 + 27 = 176.
        auto places = LevelResultsScreen::getLifeIconPlaces(c.lives);
        // At most 40 icons are placed, however many lives there are.
        ASSERT_EQ(places.size(), c.shown);
        EXPECT_EQ(places.front(), Rectangle(621, 149, c.size, c.size));
        EXPECT_EQ(places.back(), c.last);
        for (const auto& r : places) EXPECT_LE(r.x + r.w, 781);
    }
    // Zero or negative lives give no icons at all.
    EXPECT_TRUE(LevelResultsScreen::getLifeIconPlaces(0).empty());
    EXPECT_TRUE(LevelResultsScreen::getLifeIconPlaces(-2).empty());
}

TEST_F(Pages, HighScoreNamesLongerThanFifteenCharactersAreCut) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Fifteen chars!!", "Fifteen chars!!"},
        {"Sixteen chars!!!", "Sixteen char..."},
        // Letters, not bytes, are counted, and a letter is never split.
        {"\xC3\x89lodie \xC3\x85str\xC3\xB6m-Nyg\xC3\xA5rd", "\xC3\x89lodie \xC3\x85str\xC3\xB6..."},
        {"\xC3\x89lodie \xC3\x85str\xC3\xB6m-N", "\xC3\x89lodie \xC3\x85str\xC3\xB6m-N"},
    };
    // Names over 15 characters keep 12 and gain three dots, 15 in all: "Sixteen chars!!!" becomes
    // "Sixteen char...".
    for (const auto& c : cases) EXPECT_EQ(HighScoresScreen::getShownName(c.name), c.shown) << c.name;
}

TEST_F(Pages, HighScoresListBestFirstAndLaterEntriesFirstAmongEqualTotals) {
    // An empty table gives an empty list.
    EXPECT_TRUE(HighScoresScreen::generateScores().empty());
    HighScoreManager::addScore(HighScore("Ann", 100, 2));
    HighScoreManager::addScore(HighScore("Bo", 300, 5));
    HighScoreManager::addScore(HighScore("Cy", 100, 3));
    HighScoreManager::addScore(HighScore("Di", 100, 1));
    std::vector<std::string> names;
    HighScoresScreen page(nullptr, mFont.get());
    for (const HighScore& s : page.getScores()) names.push_back(s.getUserName());
    // Bo's 300 leads. The three totals of 100 come in reverse order of adding: Di, Cy, Ann.
    EXPECT_EQ(names, (std::vector<std::string>{"Bo", "Di", "Cy", "Ann"}));
}

TEST_F(Pages, LatestScoreColourCyclesByClockTimeNotByFrames) {
    // The same second in frames 1 ms, 16 ms and 1000 ms apart reaches the same colour.
    auto after = [&](int frameMillis, int total) {
        HighScoresScreen page(nullptr, mFont.get());
        // Every run starts at 5000 and covers the same span of clock time; only the spacing of the
        // frames differs.
        for (int t = 0; t <= total; t += frameMillis) page.updateFlashColor(5000 + t);
        return page.getFlashColor();
    };
    ui::Color slow = after(1000, 1000), fast = after(1, 1000), usual = after(16, 992);
    EXPECT_NEAR(fast.r, slow.r, 1e-3);
    // Frames of 16 ms stop at 992, 8 ms short of a second, and at 0.0003 per millisecond that is 8
    // × 0.0003 less red.
    EXPECT_NEAR(usual.r, slow.r - 8 * 0.0003, 1e-3);
    // Grey tones: green and blue follow red.
    EXPECT_NEAR(slow.g, slow.r + 0.005f, 1e-5);
    EXPECT_EQ(slow.g, slow.b);
    // One cycle from dark to white lasts about 3.3 s: 0.3 of it in a second.
    EXPECT_NEAR(slow.r, 128.0f / 255.0f + 0.3f, 1e-3);
    // 3333 ms is about one full cycle, so one cycle plus a second lands near the one-second
    // colour.
    ui::Color cycled = after(10, 3333 + 1000);
    EXPECT_NEAR(cycled.r, slow.r, 2e-3);
    // A clock set back restarts the steps without jumping.
    HighScoresScreen page(nullptr, mFont.get());
    // The first call at 9000 only sets the base time. 4000 is earlier, so it becomes the new base,
    // and 4100 then adds 100 × 0.0003 = 0.03 to the starting red of 128/255.
    page.updateFlashColor(9000);
    page.updateFlashColor(4000);
    page.updateFlashColor(4100);
    EXPECT_NEAR(page.getFlashColor().r, 128.0f / 255.0f + 0.03f, 1e-4);
}

TEST_F(Pages, CreditsScrollOnePixelEverySecondFrameAtTenMilliseconds) {
    CreditsScreen page(nullptr, mFont.get());
    EXPECT_EQ(page.getLocation(), 580);
    std::vector<int> locations;
    // The first scroll at 20000 only sets the base time. From 580, the page then moves one pixel
    // per 20 ms, which is 50 pixels a second.
    for (int64_t t = 20000; t <= 20080; t += 10) {
        page.scroll(t);
        locations.push_back(page.getLocation());
    }
    EXPECT_EQ(locations, (std::vector<int>{580, 580, 579, 579, 578, 578, 577, 577, 576}));
    // A long frame moves by all the whole pixels due at once.
    page.scroll(21080);
    // 1000 ms after 20080 is 50 more pixels: 576 − 50 = 526.
    EXPECT_EQ(page.getLocation(), 526);
}

TEST_F(Pages, CreditsKeepTheirSectionsAndLineCounts) {
    const auto& titles = CreditsScreen::kCreditTitles;
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.end()),
              (std::vector<std::string>{"Game Design", "Art and Sound", "Testing"}));
    // Only lines that fit their heading: the team under design, the tools, libraries and
    // typefaces that made the pictures and the sounds under art and sound, the team and the test
    // tools under testing.
    EXPECT_EQ(CreditsScreen::kCreditContents[0].size(), 1u);
    // Three headings, with 1, 3 and 5 lines under them.
    EXPECT_EQ(CreditsScreen::kCreditContents[1].size(), 3u);
    EXPECT_EQ(CreditsScreen::kCreditContents[2].size(), 5u);
}

TEST_F(Pages, TitlePageShowsItsMenuOnlyOnceLoadingIsDone) {
    pagetest::registerPicture("startgame_off", 168, 64);
    pagetest::registerPicture("startgame_on", 168, 60);
    pagetest::registerPicture("highscore_off", 160, 64);
    pagetest::registerPicture("credits_off", 160, 50);
    pagetest::registerPicture("quit_off", 162, 48);
    // Before setDoneLoading the page has no buttons, only the loading label and the disabled
    // version label at (18, 570).
    IntroScreen page(nullptr, mFont.get(), "1.4.2");
    EXPECT_FALSE(page.isDoneLoading());
    EXPECT_EQ(page.getQuitButton(), nullptr);
    EXPECT_EQ(page.getStartGameButton(), nullptr);
    EXPECT_TRUE(page.getLoadingLabel().getVisible());
    EXPECT_EQ(page.getLoadingLabel().getSourceText(), "Loading\n Please Wait");
    EXPECT_EQ(page.getVersionLabel().getSourceText(), "Version 1.4.2");
    EXPECT_EQ(page.getVersionLabel().getX(), 18);
    EXPECT_EQ(page.getVersionLabel().getY(), 570);
    EXPECT_FALSE(page.getVersionLabel().getEnabled());

    page.setDoneLoading();
    page.setDoneLoading();  // a second call adds nothing
    ASSERT_NE(page.getQuitButton(), nullptr);
    // Buttons made by setDoneLoading become children of the page.
    EXPECT_EQ(page.getQuitButton()->getParent(), &page);
    EXPECT_FALSE(page.getLoadingLabel().getVisible());
    EXPECT_FALSE(page.getLoadingLabel().getEnabled());
    // One column under the start button's left edge, 2 pixels apart.
    EXPECT_EQ(page.getStartGameButton()->getBounds(), Rectangle(616, 16, 168, 64));
    // Each button's height comes from its off picture: 16 + 64 + 2 = 82 and 82 + 64 + 2 = 148. The
    // start button's 60-pixel on picture leaves its bounds at 64.
    EXPECT_EQ(page.getHighScoreButton()->getBounds(), Rectangle(616, 82, 160, 64));
    EXPECT_EQ(page.getCreditsButton()->getBounds(), Rectangle(616, 148, 160, 50));
    EXPECT_TRUE(page.getStartGameButton()->getThrobbing());
    EXPECT_TRUE(page.getCreditsButton()->getVisible());

    const struct {
        int x, y, action;
    } clicks[] = {{700, 40, IntroScreen::ACTION_START_GAME},
                  {700, 100, IntroScreen::ACTION_SHOW_HIGHSCORES},
                  {700, 170, IntroScreen::ACTION_SHOW_CREDITS}};
    // A click on a menu button records an action but leaves the status at STATUS_NONE, and
    // clearAction returns the action to ACTION_NONE.
    for (const auto& c : clicks) {
        page.updateMouseLocation(c.x, c.y);
        EXPECT_TRUE(page.handleMousePress());
        EXPECT_TRUE(page.handleMouseRelease());
        EXPECT_EQ(page.getAction(), c.action);
        EXPECT_EQ(page.getStatus(), Screen::STATUS_NONE);
        page.clearAction();
        EXPECT_EQ(page.getAction(), IntroScreen::ACTION_NONE);
    }
    // The quit button is the one click that changes the status instead of the action.
    page.updateMouseLocation(630, 500);
    page.handleMousePress();
    page.handleMouseRelease();
    EXPECT_EQ(page.getStatus(), Screen::STATUS_QUIT);
    EXPECT_EQ(page.getAction(), IntroScreen::ACTION_NONE);
    // The texture registry is static, so the menu pictures are removed again.
    tessara::drawable::TextureManager::removeAllTextures(
        {"startgame_off", "startgame_on", "highscore_off", "credits_off", "quit_off"});
}

// Checks picture names against each bundle's list without drawing anything.
TEST(PagePictures, EveryPictureAPageNamesIsLoadedInThePhaseThatShowsIt) {
    // Pages of each phase with the bundle that phase loads; the generic bundle stays loaded.
    const struct {
        const char* page;
        const char* bundle;
        std::vector<std::string> pictures;
    } cases[] = {
        {"title",
         game::ResourceNames::kMiscIntro,
         {"generic_bg", "quit_off", "quit_on", "splash", "startgame_off", "startgame_on", "highscore_off",
          "highscore_on", "credits_off", "credits_on"}},
        {"level loading",
         game::ResourceNames::kMiscLevelLoading,
         {"generic_bg", "logo_small", "totalscore_box", "quit_off", "quit_on", "illo_bg", "journal_box", "illo_generic",
          "illo_jungle", "illo_tiki", "illo_mountains", "illo_temple", "illo_prison"}},
        {"results",
         game::ResourceNames::kMiscGame,
         {"generic_bg", "logo_small", "totalscore_box", "quit_off", "illo_bg", "journal_box", "illo_generic",
          "levelpoints_box", "life_icon"}},
        {"death",
         game::ResourceNames::kMiscDeath,
         {"generic_bg", "logo_small", "totalscore_box", "quit_off", "illo_bg", "journal_box", "illo_generic",
          "illo_death_jungle", "illo_death_tiki", "illo_death_mountains", "illo_death_temple", "illo_death_prison"}},
        {"game over",
         game::ResourceNames::kMiscGameOver,
         {"generic_bg", "logo_small", "quit_off", "title_gameover", "illo_gameover", "gameover_score_box"}},
        {"high scores", game::ResourceNames::kMiscHighscores, {"generic_bg", "quit_off", "highscores_title"}},
        // Credits keep the bundle they find: the title page's or the high-score table's.
        {"credits", game::ResourceNames::kMiscIntro, {"generic_bg", "quit_off", "quit_on"}},
    };
    auto namesOf = [](const char* bundle) {
        // Each set is destroyed right after its names are read, so no bundle stays loaded between
        // cases.
        auto set = ui::TextureSet::load("check", bundle, false);
        std::vector<std::string> names = set->getNames();
        set->destroy();
        return names;
    };
    std::vector<std::string> generic = namesOf(game::ResourceNames::kMiscGeneric);
    for (const auto& c : cases) {
        std::vector<std::string> loaded = namesOf(c.bundle);
        // Every phase also sees the generic bundle, so its names are appended to each list.
        loaded.insert(loaded.end(), generic.begin(), generic.end());
        for (const std::string& name : c.pictures)
            EXPECT_NE(std::find(loaded.begin(), loaded.end(), name), loaded.end()) << c.page << ": " << name;
    }
}

}  // namespace
