/*
 * Loads the shipped level table 1.dat and, for every level, prepares it, checks its values and
 * challenge count, then builds its maze through GameEngine. The random seed is fixed first and
 * discarded at the end, so maze carving repeats from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "EngineTestSupport.h"
#include "game/ConfigLoader.h"
#include "maze/MazeCellConstants.h"

using namespace quorvel;
using namespace enginetest;
using game::GameEngine;
using game::GameState;
using K = game::GameStateConstants;

// Every level of the configuration the game ships can be prepared and set up: its values read,
// its challenge names all known, its maze carved with start and exits.
TEST(ShippedTable, EveryLevelSetsUp) {
    game::UserSettings::clear();
    ManualClock clock;
    std::unique_ptr<GameState> state;
    game::ConfigLoader::loadConfigFile(state, "1.dat");
    ASSERT_TRUE(state);
    GameState::seedRandom(99);
    RecordingView view;
    RecordingSounds sounds;
    GameEngine engine(view, sounds);

    state->forcePhase(K::PHASE_INTRO);
    state->nextPhase(false);
    const int levels = state->getMaxLevels();
    ASSERT_GT(levels, 0);
    for (int level = 1; level <= levels; ++level) {
        state->setCurrentLevel(level);
        state->prepareNewLevel();
        EXPECT_GT(state->getLevelPoints(), 0) << level;
        EXPECT_GT(state->getUserSpeed(), 0.0) << level;
        EXPECT_GT(state->getFloodSpeedFactor(), 0.0) << level;
        // Level 1 starts the flood at once; every later level waits the default delay.
        EXPECT_EQ(state->getFloodDelay(), level == 1 ? 0 : state->getDefaultFloodDelay()) << level;

        const std::string names = state->getLevelChallenge(level).value_or("");
        size_t tokens = 0;
        std::istringstream in(names);
        // Empty pieces are not counted: "a::b:" gives 2 tokens.
        for (std::string t; std::getline(in, t, ':');) tokens += t.empty() ? 0 : 1;
        // A search-light name brings one challenge more than its token.
        const size_t searchLights = names.find(K::CHALLENGE_SEARCH_LIGHT) != std::string::npos ? 1 : 0;
        EXPECT_EQ(state->prepareChallenges().size(), tokens + searchLights) << "level " << level << ": " << names;

        engine.setupMaze(*state);
        const auto& exits = engine.getMaze()->getEndCells();
        // The exit count is clamped to 1..7; for example, 5 exits plus 4 bonus exits expect 7.
        const size_t expected = static_cast<size_t>(std::clamp(state->getNumExits() + state->getBonusExits(), 1, 7));
        EXPECT_EQ(exits.size(), expected) << level;
        // Every level puts the avatar at (7, 15).
        EXPECT_EQ(engine.getAvatarLocation(), tessara::Point(7, 15)) << level;
    }
    GameState::discardRandom();
}
