#include <gtest/gtest.h>

#include <limits>

#include "EngineTestSupport.h"
#include "game/GameState.h"

using namespace quorvel;
using namespace enginetest;
using game::GameState;
using game::VisualChallengeDescriptor;
using game::VisualChallengeKind;
using K = game::GameStateConstants;

namespace {

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override { loadConfig(state); }
    void TearDown() override { game::UserSettings::clear(); }

    // A game at the given level and cycle, its level prepared.
    void startGameAt(int level, int cycle) {
        state.forcePhase(K::PHASE_INTRO);
        state.nextPhase(false);
        state.setCurrentLevel(level);
        state.setCurrentCycle(cycle);
        state.prepareNewLevel();
    }

    ManualClock clock;
    GameState state;
};

}  // namespace

TEST_F(GameStateTest, FreshStateWaitsForAGame) {
    GameState fresh;
    EXPECT_EQ(fresh.getPhase(), K::PHASE_INITIAL);
    EXPECT_EQ(fresh.getNextExtraLifePoints(), std::numeric_limits<int>::max());
    EXPECT_EQ(fresh.getNumLives(), 0);
    EXPECT_FALSE(state.addPointsToTotal(5000));  // no extra life before a game starts
    EXPECT_EQ(state.getNumLives(), 0);
}

TEST_F(GameStateTest, PhaseSuccessors) {
    struct Case {
        int from;
        int lives;
        int to;
    };
    const Case cases[] = {
        {K::PHASE_INITIAL, 0, K::PHASE_INTRO},
        {K::PHASE_SETUP_LEVEL_PREP, 0, K::PHASE_SETUP_LEVEL},
        {K::PHASE_SETUP_LEVEL, 0, K::PHASE_SETUP_LEVEL_DONE},
        {K::PHASE_SETUP_LEVEL_DONE, 0, K::PHASE_PLAY_LEVEL},
        {K::PHASE_PLAY_LEVEL, 0, K::PHASE_END_LEVEL},
        {K::PHASE_END_LEVEL, 1, K::PHASE_REPLAY_LEVEL},
        {K::PHASE_END_LEVEL, 0, K::PHASE_GAME_OVER},
        {K::PHASE_GAME_OVER, 0, K::PHASE_HIGHSCORES},
        {K::PHASE_REPLAY_LEVEL, 0, K::PHASE_SETUP_LEVEL_DONE},
        {K::PHASE_HIGHSCORES, 0, K::PHASE_CREDITS},
        {K::PHASE_CREDITS, 0, K::PHASE_INTRO},
        {K::PHASE_QUIT, 0, K::PHASE_QUIT},
        {10, 0, 10},
        {42, 0, 42},
    };
    for (const auto& c : cases) {
        state.addLives(c.lives - state.getNumLives());
        state.forcePhase(c.from);
        state.nextPhase(false);
        EXPECT_EQ(state.getPhase(), c.to) << GameState::getPhaseAsString(c.from) << " lives " << c.lives;
    }
    EXPECT_EQ(GameState::getPhaseAsString(K::PHASE_SETUP_LEVEL_DONE), "PHASE_SETUP_LEVEL_DONE");
    EXPECT_EQ(GameState::getPhaseAsString(K::PHASE_QUIT), "PHASE_QUIT");
    EXPECT_EQ(GameState::getPhaseAsString(10), "PHASE_UNKNOWN");
}

TEST_F(GameStateTest, LeavingTheTitleStartsANewGame) {
    // Leave everything a previous game might have changed.
    startGameAt(3, 4);
    state.addPointsToTotal(2600);
    state.processExitType(5);   // B1: a life
    state.processExitType(10);  // B6: speed bonus
    state.setIsCheater(true);
    state.setIsBotMode(true);
    state.forcePhase(K::PHASE_INTRO);
    state.nextPhase(false);

    EXPECT_EQ(state.getPhase(), K::PHASE_SETUP_LEVEL_PREP);
    EXPECT_EQ(state.getNumLives(), 3);
    EXPECT_EQ(state.getCurrentLevel(), 1);
    EXPECT_EQ(state.getCurrentCycle(), 1);
    EXPECT_EQ(state.getTotalPoints(), 0);
    EXPECT_EQ(state.getPointsNeededForLife(), 1000);
    EXPECT_EQ(state.getNextExtraLifePoints(), 1000);
    EXPECT_EQ(state.getBonusFloodDelay(), 0);
    EXPECT_DOUBLE_EQ(state.getBonusUserSpeed(), 0.0);
    EXPECT_EQ(state.getBonusExits(), 0);
    EXPECT_FALSE(state.isCheater());
    EXPECT_FALSE(state.isBotMode());
}

TEST_F(GameStateTest, LevelCycleAndDisplayLevel) {
    startGameAt(2, 1);
    state.setCurrentLevel(0);
    EXPECT_EQ(state.getCurrentLevel(), 1);
    state.setCurrentLevel(3);
    EXPECT_EQ(state.getCurrentLevel(), 3);
    state.setCurrentLevel(4);
    EXPECT_EQ(state.getCurrentLevel(), 1);
    state.setCurrentCycle(0);
    EXPECT_EQ(state.getCurrentCycle(), 1);
    state.setCurrentCycle(2);
    state.setCurrentLevel(3);
    EXPECT_EQ(state.getDisplayLevel(), 6);

    state.setCurrentCycle(1);
    state.nextLevel();  // past the last level of cycle 1
    EXPECT_EQ(state.getCurrentLevel(), 1);
    EXPECT_EQ(state.getCurrentCycle(), 2);
    EXPECT_EQ(state.getDisplayLevel(), 4);
    EXPECT_EQ(state.getPhase(), K::PHASE_SETUP_LEVEL_PREP);
    state.nextLevel();
    EXPECT_EQ(state.getCurrentLevel(), 2);
    EXPECT_EQ(state.getCurrentCycle(), 2);
}

TEST_F(GameStateTest, PreparedLevelValuesAndCycleSpeedUp) {
    startGameAt(2, 1);
    EXPECT_EQ(state.getLevelPoints(), 301);
    EXPECT_EQ(state.getNumExits(), 3);
    EXPECT_EQ(state.getMazeWidth(), 10);
    EXPECT_EQ(state.getMazeHeight(), 10);
    EXPECT_EQ(state.getFloodDelay(), 5000);
    EXPECT_DOUBLE_EQ(state.getFloodSpeedFactor(), 1.0);
    EXPECT_DOUBLE_EQ(state.getUserSpeed(), 0.0625);

    startGameAt(3, 3);  // cycle 3: 1.5 times the configured speeds
    EXPECT_EQ(state.getMazeWidth(), 12);
    EXPECT_DOUBLE_EQ(state.getFloodSpeedFactor(), 2.0 * 16 / 1000 * 1.5);
    EXPECT_DOUBLE_EQ(state.getUserSpeed(), 0.0625 * 1.5);

    startGameAt(1, 1);  // the first level of a game has no flood delay (and no flood)
    EXPECT_EQ(state.getFloodDelay(), 0);
    startGameAt(1, 2);
    state.processExitType(2);  // A2: six more seconds on the next level
    state.prepareNewLevel();
    EXPECT_EQ(state.getFloodDelay(), 11000);
    state.processExitType(10);  // B6 replaces A2: speed instead of delay
    state.prepareNewLevel();
    EXPECT_EQ(state.getFloodDelay(), 5000);
    EXPECT_DOUBLE_EQ(state.getUserSpeed(), (3.90625 + 1.5) * 16 / 1000 * 1.25);

    // The default delay is a required key on every level, also the first, where it is unused.
    std::string noDelay = kTestConfig;
    noDelay.erase(noDelay.find("DefaultFloodDelay=5000\n"), std::string("DefaultFloodDelay=5000\n").size());
    GameState broken;
    loadConfig(broken, noDelay);
    broken.forcePhase(K::PHASE_INTRO);
    broken.nextPhase(false);
    EXPECT_THROW(broken.prepareNewLevel(), ConfigurationError);

    GameState notStarted;  // level 0 is outside the table: nothing is read
    loadConfig(notStarted);
    notStarted.prepareNewLevel();
    EXPECT_EQ(notStarted.getLevelPoints(), 0);
    EXPECT_EQ(notStarted.getMazeWidth(), 0);
}

TEST_F(GameStateTest, ChallengeLists) {
    using Kind = VisualChallengeKind;
    startGameAt(1, 1);
    EXPECT_EQ(state.prepareChallenges(), (std::vector<VisualChallengeDescriptor>{{Kind::Torch, 200}, {Kind::Snow, 0}}));
    state.setCurrentLevel(2);  // "SearchLight:snow:Quake": two entries, then nothing for "snow"
    EXPECT_EQ(state.prepareChallenges(),
              (std::vector<VisualChallengeDescriptor>{{Kind::Torch, 40}, {Kind::SearchLight, 0}, {Kind::Quake, 0}}));
    state.setCurrentLevel(3);  // no key at all
    EXPECT_TRUE(state.prepareChallenges().empty());

    GameState all;
    loadConfig(all, std::string(kTestConfig) +
                        "LevelChallenge_1=:InvisibleFlood:Lightning:MouseOverlay::NoPath:Rotation:Torch:\n");
    all.forcePhase(K::PHASE_INTRO);
    all.nextPhase(false);
    EXPECT_EQ(all.prepareChallenges(), (std::vector<VisualChallengeDescriptor>{{Kind::InvisibleFlood, 0},
                                                                               {Kind::Lightning, 0},
                                                                               {Kind::MouseOverlay, 0},
                                                                               {Kind::NoPath, 0},
                                                                               {Kind::Rotation, 0},
                                                                               {Kind::Torch, 200}}));
}

TEST_F(GameStateTest, LevelPointsCountDownWithoutLosingFractions) {
    startGameAt(1, 1);
    state.updateLevelPoints();  // starts the countdown
    EXPECT_EQ(state.getLevelPoints(), 500);
    // 0.05 points per ms in 10 ms frames: half a point per frame, so a point every 20 ms.
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        clock.advance(10);
        state.updateLevelPoints();
        seen.push_back(state.getLevelPoints());
    }
    EXPECT_EQ(seen, (std::vector<int>{500, 499, 499, 498, 498, 497}));

    state.subtractPointsFromLevel(1000);
    EXPECT_EQ(state.getLevelPoints(), 0);
    state.retryLevel();  // full points, and the countdown starts over
    EXPECT_EQ(state.getLevelPoints(), 500);
    clock.advance(1000);
    state.updateLevelPoints();
    EXPECT_EQ(state.getLevelPoints(), 500);
}

TEST_F(GameStateTest, ExtraLivesAtGrowingThresholds) {
    startGameAt(1, 1);
    std::vector<int> lifeTotals;
    for (int i = 0; i < 90; ++i) {
        if (state.addPointsToTotal(100)) lifeTotals.push_back(state.getTotalPoints());
    }
    EXPECT_EQ(lifeTotals, (std::vector<int>{1000, 2500, 4500, 6500, 8500}));
    EXPECT_EQ(state.getNumLives(), 8);

    startGameAt(1, 1);
    EXPECT_TRUE(state.addPointsToTotal(3000));  // over two thresholds: one life
    EXPECT_EQ(state.getNumLives(), 4);
    EXPECT_TRUE(state.addPointsToTotal(0));  // the next call grants the second
    EXPECT_EQ(state.getNumLives(), 5);
    EXPECT_FALSE(state.addPointsToTotal(0));
    EXPECT_EQ(state.getNextExtraLifePoints(), 4500);

    state.addLives(2);
    EXPECT_EQ(state.processDeath(), 6);
}

TEST_F(GameStateTest, ExitBonuses) {
    struct Case {
        int exitType;
        int levelPoints;
        int expectPoints;
        int expectLifeGain;
        int64_t floodDelay;
        double userSpeed;
        int exits;
    };
    const Case cases[] = {
        {0, 300, 300, 0, 0, 0.0, 0},     // no code: defaults change nothing
        {1, 301, 903, 0, 0, 0.0, 0},     // A1 x3
        {2, 300, 300, 0, 6000, 0.0, 0},  // A2 flood delay
        {3, 300, 600, 0, 0, 0.0, 0},     // A3 +300
        {4, 300, 300, 0, 0, 0.0, 2},     // A4 two more exits
        {5, 300, 300, 1, 0, 0.0, 0},     // B1 a life
        {10, 300, 300, 0, 0, 1.5, 0},    // B6 speed
        {12, 301, 150, 0, 0, 0.0, 0},    // D1 x0.5, truncated
        {15, 300, 0, 0, 0, 0.0, 0},      // E1 x0.25 - 100, not below 0
        {15, 1000, 150, 0, 0, 0.0, 0},   // E1 x0.25 - 100
        {17, 300, 300, 0, 0, 0.0, -1},   // E3 one exit less
        {99, 300, 300, 0, 0, 0.0, 0},    // out of range: empty code
    };
    for (const auto& c : cases) {
        startGameAt(1, 1);
        state.processExitType(2);  // bonuses that the next exit must replace
        state.subtractPointsFromLevel(state.getLevelPoints() - c.levelPoints);  // may add
        ASSERT_EQ(state.getLevelPoints(), c.levelPoints) << c.exitType;
        const int lives = state.getNumLives();
        state.processExitType(c.exitType);
        EXPECT_EQ(state.getLevelPoints(), c.expectPoints) << c.exitType;
        EXPECT_EQ(state.getNumLives(), lives + c.expectLifeGain) << c.exitType;
        EXPECT_EQ(state.getBonusFloodDelay(), c.floodDelay) << c.exitType;
        EXPECT_DOUBLE_EQ(state.getBonusUserSpeed(), c.userSpeed) << c.exitType;
        EXPECT_EQ(state.getBonusExits(), c.exits) << c.exitType;
    }
}

// Exit type 0, and any type outside 1-18, has the empty code: its keys are the bare suffixes.
TEST_F(GameStateTest, NoBonusExitReadsTheBareKeys) {
    loadConfig(state, std::string(kTestConfig) +
                          "_BonusPointMultiplier=2.0\n_BonusLevelPoints=5\n_BonusLives=1\n"
                          "_BonusFloodDelay=700\n_BonusUserSpeed=0.5\n_BonusExits=1\n");
    for (int type : {0, 19, -1}) {
        startGameAt(1, 1);
        state.processExitType(type);
        EXPECT_EQ(state.getLevelPoints(), 500 * 2 + 5) << type;
        EXPECT_EQ(state.getNumLives(), 4) << type;
        EXPECT_EQ(state.getBonusFloodDelay(), 700) << type;
        EXPECT_DOUBLE_EQ(state.getBonusUserSpeed(), 0.5) << type;
        EXPECT_EQ(state.getBonusExits(), 1) << type;
    }
}

TEST_F(GameStateTest, FloodClock) {
    startGameAt(2, 1);
    state.setLevelStartTime(clock.now());
    EXPECT_FALSE(state.getFloodStarted());
    EXPECT_EQ(state.getFloodCountdown(), 5000);
    clock.advance(4999);
    EXPECT_FALSE(state.getFloodStarted());
    EXPECT_EQ(state.getFloodCountdown(), 1);
    clock.advance(1);
    EXPECT_TRUE(state.getFloodStarted());
    EXPECT_EQ(state.getFloodCountdown(), 0);
    clock.advance(3000);
    EXPECT_EQ(state.getFloodCountdown(), 0);  // never negative

    startGameAt(1, 1);  // no flood on the first level of a game
    state.setLevelStartTime(clock.now());
    clock.advance(100000);
    EXPECT_FALSE(state.getFloodStarted());
    startGameAt(1, 2);
    state.setLevelStartTime(clock.now());
    clock.advance(5000);
    EXPECT_TRUE(state.getFloodStarted());
}

// Table values at the ends of their ranges stop there instead of overflowing.
TEST_F(GameStateTest, ExtremeTableValuesStayInRange) {
    struct Case {
        const char* what;
        std::string extra;
        int64_t floodDelay;
        int lives;
    };
    const int64_t kMax64 = std::numeric_limits<int64_t>::max();
    const int64_t kMin64 = std::numeric_limits<int64_t>::min();
    const int kMaxInt = std::numeric_limits<int>::max();
    const int kMinInt = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"largest", "_BonusFloodDelay=9223372036854775807\n_BonusLives=2147483647\n", kMax64, kMaxInt},
        {"smallest", "DefaultFloodDelay=-5000\n_BonusFloodDelay=-9223372036854775808\n_BonusLives=-2147483648\n",
         kMin64, kMinInt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exit type 0 reads the bare keys; a repeated key replaces the earlier one.
        loadConfig(state, std::string(kTestConfig) + c.extra);
        startGameAt(2, 1);
        state.processExitType(0);
        state.processExitType(0);  // a second time: the lives are at their end already
        state.prepareNewLevel();
        EXPECT_EQ(state.getFloodDelay(), c.floodDelay);
        EXPECT_EQ(state.getNumLives(), c.lives);
        state.setLevelStartTime(clock.now());
        clock.advance(10);
        EXPECT_EQ(state.getFloodStarted(), c.floodDelay < 0);
        EXPECT_EQ(state.getFloodCountdown(), c.floodDelay < 0 ? 0 : kMax64 - 10);
        state.addPointsToTotal(kMaxInt);  // an extra life on top of the largest count
        state.processDeath();
        EXPECT_EQ(state.getNumLives(), c.lives == kMaxInt ? kMaxInt - 1 : kMinInt);
    }
}
