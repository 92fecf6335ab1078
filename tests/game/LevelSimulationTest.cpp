#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "EngineFixture.h"

using namespace enginetest;
using quorvel::game::GameEngine;
using quorvel::game::GameState;
using quorvel::maze::Maze;
using quorvel::maze::MazeCell;
using K = quorvel::game::GameStateConstants;

namespace {

// Plays whole levels the way the frame loop does: 16 ms frames, the level points counted down
// before each engine step, the end of a level handled as the phase machine handles it.
class LevelSimulation : public EngineFixture {
protected:
    void SetUp() override {
        // A slower countdown, so that a long walk still leaves points: one point per 7 frames.
        loadConfig(state, std::string(kTestConfig) + "PointsCountdownSpeed=0.01\n");
        GameState::seedRandom(20261214);
    }

    // The one path from the start to `target` (listing all paths draws no random numbers).
    std::vector<MazeCell*> pathTo(MazeCell* target) {
        for (const auto& p : maze().solveAllPaths(maze().getStartCell()))
            if (p.getLastCell() == target) return p.getCells();
        return {};
    }

    int playFrame(int direction) {
        clock.advance(16);
        state.updateLevelPoints();
        ++mFrames;
        return engine.processMazeStep(direction, false);
    }

    int mFrames = 0;
};

}  // namespace

TEST_F(LevelSimulation, WalkToTheFarthestExitThenDrownStandingStill) {
    // A new game, straight to the last level of the cycle (12 x 12 cells, exits "BB").
    state.forcePhase(K::PHASE_INTRO);
    state.nextPhase(false);
    state.setCurrentLevel(3);
    state.prepareNewLevel();
    engine.setupMaze(state);
    ASSERT_EQ(maze().getColumns(), 12);
    ASSERT_EQ(maze().getEndCells().size(), 2u);

    MazeCell* target = maze().getEndCells().front();
    const std::vector<MazeCell*> path = pathTo(target);
    ASSERT_GE(path.size(), 2u);
    std::map<const MazeCell*, size_t> index;
    for (size_t i = 0; i < path.size(); ++i) index[path[i]] = i;

    engine.startLevel(state);
    int status = GameEngine::STATUS_OK;
    while (status == GameEngine::STATUS_OK && mFrames < 10000) {
        const MazeCell* here = engine.getAvatarCurrent();
        ASSERT_TRUE(index.count(here)) << "left the path at " << here->toString();
        int direction = D::CENTER;
        if (here != target) direction = Maze::getRelativeDirection(here, path[index[here] + 1]);
        status = playFrame(direction);
    }
    ASSERT_EQ(status, GameEngine::STATUS_EXIT);
    EXPECT_EQ(engine.getAvatarCurrent(), target);
    EXPECT_EQ(engine.getExitType(), target->getExitType());
    EXPECT_GE(engine.getExitType(), 5);  // a B exit
    EXPECT_LE(engine.getExitType(), 10);

    // Two frames start the move clock (the second earns exactly 1.0 unit, which waits), then
    // one unit per frame, 16 per cell from anchor to anchor; turns cost nothing. The hero's cell
    // changes when its anchor point crosses into the exit cell, which leaves 0 (entering
    // northwards), 7 (eastwards), 8 (westwards) or 15 (southwards) units short of the exit's
    // anchor; the frame after that one stops on the exit.
    const int units = 16 * static_cast<int>(path.size() - 1);
    const int entry = Maze::getRelativeDirection(path[path.size() - 2], target);
    const int shortOfAnchor = entry == D::NORTH ? 0 : entry == D::EAST ? 7 : entry == D::WEST ? 8 : 15;
    EXPECT_EQ(mFrames, 2 + (units - shortOfAnchor) + 1);
    // The water was rising behind the hero all along.
    EXPECT_FALSE(engine.getFloodList().empty());
    EXPECT_FALSE(target->isFlooded());
    // The first countdown call only starts the clock; then one point per 7 frames.
    EXPECT_EQ(state.getLevelPoints(), 900 - (mFrames - 1) / 7);

    // The end of the level: the exit's bonus, then every level point into the total.
    const int points = state.getLevelPoints();
    state.forcePhase(K::PHASE_END_LEVEL);
    state.processExitType(engine.getExitType());
    EXPECT_EQ(state.getLevelPoints(), points);  // no B exit of this table changes points
    EXPECT_FALSE(state.addPointsToTotal(state.getLevelPoints()));
    state.subtractPointsFromLevel(points);
    EXPECT_EQ(state.getTotalPoints(), points);
    const int lives = 3 + (engine.getExitType() == 5 ? 1 : 0);  // B1 grants a life
    EXPECT_EQ(state.getNumLives(), lives);

    // Past the last level: level 1 of cycle 2, which floods. The hero stands still and drowns.
    state.nextLevel();
    EXPECT_EQ(state.getCurrentLevel(), 1);
    EXPECT_EQ(state.getCurrentCycle(), 2);
    EXPECT_EQ(state.getDisplayLevel(), 4);
    state.prepareNewLevel();
    engine.setupMaze(state);
    for (int attempt = 0; attempt < lives; ++attempt) {
        engine.startLevel(state);
        const int64_t start = clock.now();
        mFrames = 0;
        status = GameEngine::STATUS_OK;
        while (status == GameEngine::STATUS_OK && mFrames < 10000) status = playFrame(D::CENTER);
        ASSERT_EQ(status, GameEngine::STATUS_DEAD);
        const MazeCell* here = engine.getAvatarCurrent();
        EXPECT_EQ(here, maze().getStartCell());
        EXPECT_EQ(here->getFloodDegree(), 9);
        // The frame at 5008 ms is the first past the 5000 ms delay: the start cell floods at
        // degree 0 and the flood clock starts. Then 0.02 degrees per ms (1.0 cell per second x 16
        // / 1000 x 1.25 in cycle 2), 0.32 per frame; 9 whole degrees are given out once more than
        // 9.0 have been earned, 29 frames (464 ms) later.
        EXPECT_EQ(clock.now() - start, 5008 + 464);
        // 342 frames: the first starts the countdown, then a point every 7 frames (112 ms x 0.01).
        EXPECT_EQ(mFrames, 342);
        EXPECT_EQ(state.getLevelPoints(), 500 - 341 / 7);

        state.forcePhase(K::PHASE_PLAY_LEVEL);
        state.nextPhase(false);  // END_LEVEL, where the death costs a life
        EXPECT_EQ(state.processDeath(), lives - 1 - attempt);
        state.nextPhase(false);
        if (state.getNumLives() == 0) break;
        ASSERT_EQ(state.getPhase(), K::PHASE_REPLAY_LEVEL);
        const Maze* same = engine.getMaze();
        engine.retryMaze(state);
        EXPECT_EQ(engine.getMaze(), same);
        EXPECT_EQ(state.getLevelPoints(), 500);
        EXPECT_TRUE(engine.getFloodList().empty());
    }
    EXPECT_EQ(state.getNumLives(), 0);
    EXPECT_EQ(state.getPhase(), K::PHASE_GAME_OVER);
    EXPECT_EQ(state.getTotalPoints(), points);
}
