#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "support/MazeViewSupport.h"
#include "ui/GameStatePanel.h"

namespace quorvel::test {
namespace {

using ui::GameStatePanel;
using Icon = std::tuple<int, int, int>;  // x, y, size

std::vector<Icon> icons(int lives) {
    std::vector<Icon> out;
    GameStatePanel::forEachLifeIcon(lives, [&](int x, int y, int s) { out.emplace_back(x, y, s); });
    return out;
}

TEST(StatusPanelLayoutTest, LivesShrinkToFitTheirArea) {
    EXPECT_TRUE(icons(0).empty());
    EXPECT_EQ(icons(3), (std::vector<Icon>{{21, 149, 46}, {67, 149, 46}, {113, 149, 46}}));
    EXPECT_EQ(icons(4), (std::vector<Icon>{{21, 149, 38}, {59, 149, 38}, {97, 149, 38}, {135, 149, 38}}));

    // 11 lives do not fit the 30-pixel grid (10): 22 pixels, rows of 7 that lie 25 apart.
    const auto eleven = icons(11);
    ASSERT_EQ(eleven.size(), 11u);
    EXPECT_EQ(eleven[0], Icon(21, 149, 22));
    EXPECT_EQ(eleven[6], Icon(21 + 6 * 22, 149, 22));
    EXPECT_EQ(eleven[7], Icon(21, 174, 22));
    EXPECT_EQ(eleven[10], Icon(21 + 3 * 22, 174, 22));

    // 60 lives: the smallest size holds 55, and no more are drawn.
    const auto sixty = icons(60);
    ASSERT_EQ(sixty.size(), 55u);
    EXPECT_EQ(sixty.back(), Icon(21 + 10 * 14, 149 + 4 * (14 + 2), 14));

    struct Case {
        int lives, size, gap, capacity;
    };
    for (const Case& c : {Case{1, 46, 6, 3}, Case{4, 38, 5, 4}, Case{5, 30, 4, 10}, Case{10, 30, 4, 10},
                          Case{11, 22, 3, 21}, Case{22, 14, 2, 55}, Case{1000, 14, 2, 55}}) {
        const auto l = GameStatePanel::livesLayout(c.lives);
        EXPECT_EQ(std::tie(l.size, l.gap, l.capacity), std::tie(c.size, c.gap, c.capacity)) << c.lives;
    }
}

TEST(StatusPanelLayoutTest, ClockHandTurnsThirtySixDegreesPerSecondLeft) {
    EXPECT_FLOAT_EQ(GameStatePanel::handRotation(2500), -90.0f);
    EXPECT_FLOAT_EQ(GameStatePanel::handRotation(10000), -360.0f);
    EXPECT_FLOAT_EQ(GameStatePanel::handRotation(0), 0.0f);
    EXPECT_FLOAT_EQ(GameStatePanel::handRotation(-50), 0.0f);
}

using StatusPanelTest = MazeViewTest;

TEST_F(StatusPanelTest, PlayPicturesComeWithTheGenericAndGameBundles) {
    for (const char* name : {"generic_bg", "logo_small", "totalscore_box", "levelpoints_box", "life_icon", "clock_face",
                             "clock_hand", "spot_mask"}) {
        auto grid = tessara::drawable::TextureManager::getTexture(name);
        ASSERT_TRUE(grid) << name;
        EXPECT_GT(grid->getWidth(), 0) << name;
    }
    const auto& inGame = game->getNames();
    for (const char* name : {"levelpoints_box", "clock_face", "clock_hand", "spot_mask"})
        EXPECT_NE(std::find(inGame.begin(), inGame.end(), name), inGame.end()) << name;
}

TEST_F(StatusPanelTest, ShowsTheLevelCountedAcrossCycles) {
    struct Case {
        int cycle, level, shown;
    };
    // Seven levels per cycle in this table.
    for (const Case& c : {Case{1, 3, 3}, Case{2, 3, 10}, Case{3, 7, 21}}) {
        state.setCurrentCycle(c.cycle);
        state.setCurrentLevel(c.level);
        view->updateGameState(state);
        EXPECT_EQ(view->getGameStatePanel().getAdjustedLevel(), c.shown);
    }
}

TEST_F(StatusPanelTest, PanelDrawsLivesAndTheClockHandWhereTheCountdownPointsIt) {
    setupLevel(2);
    // The picture with no lives and the flood running (hand upright) is the reference.
    while (state.getNumLives() > 0) state.processDeath();
    engine->startLevel(state);
    const int64_t start = clock.now();
    clock.advance(4000);
    view->updateGameState(state);
    draw();
    auto pixels = [&](const std::vector<std::pair<int, int>>& at) {
        std::vector<uint32_t> out;
        for (auto [x, y] : at) out.push_back(window->pixel(x, y));
        return out;
    };
    // Icon centres of 11 lives (22 pixels, rows of 7 that lie 25 apart), the place a twelfth
    // would take, and around the hand's pivot (700, 414): right of it, above it, left of it.
    const std::vector<std::pair<int, int>> icons = {
        {600 + 21 + 11, 149 + 11}, {600 + 21 + 6 * 22 + 11, 149 + 11}, {600 + 21 + 3 * 22 + 11, 174 + 11}};
    const std::vector<std::pair<int, int>> twelfth = {{600 + 21 + 4 * 22 + 11, 174 + 11}};
    const std::vector<std::pair<int, int>> hand = {{700 + 20, 414}, {700, 414 - 20}, {700 - 20, 414}};
    const auto iconsBefore = pixels(icons), twelfthBefore = pixels(twelfth), handBefore = pixels(hand);

    state.addLives(11);
    clock.set(start + 1500);  // 2.5 s before the flood
    view->updateGameState(state);
    EXPECT_FLOAT_EQ(view->getGameStatePanel().getHandRotation(), -90.0f);
    draw();
    window->savePng(screenshotPath("status_panel.png"));
    const auto iconsAfter = pixels(icons), handAfter = pixels(hand);
    for (size_t i = 0; i < icons.size(); ++i) EXPECT_NE(iconsAfter[i], iconsBefore[i]) << "icon " << i;
    EXPECT_EQ(pixels(twelfth), twelfthBefore);
    // A quarter turn clockwise: the hand has left the top and points right.
    EXPECT_NE(handAfter[0], handBefore[0]);
    EXPECT_NE(handAfter[1], handBefore[1]);
    EXPECT_EQ(handAfter[2], handBefore[2]);
}

}  // namespace
}  // namespace quorvel::test
