#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "game/ConfigLoader.h"
#include "game/EngineSounds.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/MazeView.h"
#include "game/UserSettings.h"
#include "maze/Maze.h"
#include "maze/MazeCellConstants.h"
#include "util/Timer.h"

using namespace quorvel;
using game::GameEngine;
using game::GameState;
using maze::Maze;
using maze::MazeCell;
using D = maze::MazeCellConstants;
using K = game::GameStateConstants;

namespace {

class SilentView : public game::MazeView {
public:
    void setAvatarLocation(int32_t, int32_t, bool) override {}
    void setAvatarDirection(int32_t) override {}
    void setAvatarMoving(bool) override {}
};

class SilentSounds : public game::EngineSounds {
public:
    void playSound(int32_t, const std::string&) override {}
    void stopSound(const std::string&) override {}
    void setFloodSound(const GameState&) override {}
};

class LevelTableDesign : public ::testing::Test {
protected:
    void SetUp() override {
        game::UserSettings::clear();  // normal difficulty
        util::Timer::setSource([this] { return mNow; }, 1000);
        game::ConfigLoader::loadConfigFile(mState, "1.dat");
    }
    void TearDown() override {
        util::Timer::resetSource();
        GameState::discardRandom();
    }

    // A new game (no bonuses from an earlier exit), straight to the level.
    void prepare(int level) {
        mState->forcePhase(K::PHASE_INTRO);
        mState->nextPhase(false);
        mState->setCurrentLevel(level);
        mState->prepareNewLevel();
        mEngine.setupMaze(*mState);
    }

    // The one path from the start to the exit that lies nearest to it.
    std::vector<MazeCell*> pathToNearestExit() {
        Maze& m = *mEngine.getMaze();
        const auto& exits = m.getEndCells();
        std::vector<MazeCell*> best;
        for (const auto& p : m.solveAllPaths(m.getStartCell())) {
            if (std::find(exits.begin(), exits.end(), p.getLastCell()) == exits.end()) continue;
            if (best.empty() || p.getPathLength() < static_cast<int>(best.size())) best = p.getCells();
        }
        return best;
    }

    // Plays the level along the path, asking at every frame for the direction of the next cell
    // and stopping on the exit; answers the final status. Frames of 10 ms keep the hero under one
    // unit per frame, so it never runs past a turn.
    int walk(const std::vector<MazeCell*>& path) {
        std::map<const MazeCell*, size_t> index;
        for (size_t i = 0; i < path.size(); ++i) index[path[i]] = i;
        mEngine.startLevel(*mState);
        int status = GameEngine::STATUS_OK;
        for (int frame = 0; frame < 100000 && status == GameEngine::STATUS_OK; ++frame) {
            const MazeCell* here = mEngine.getAvatarCurrent();
            auto at = index.find(here);
            if (at == index.end()) {
                ADD_FAILURE() << "left the path at " << here->toString();
                return status;
            }
            const int direction =
                here == path.back() ? D::CENTER : Maze::getRelativeDirection(here, path[at->second + 1]);
            mNow += 10;
            status = mEngine.processMazeStep(direction, false);
        }
        return status;
    }

    int64_t mNow = 5'000'000;
    std::unique_ptr<GameState> mState;
    SilentView mView;
    SilentSounds mSounds;
    GameEngine mEngine{mView, mSounds};
};

}  // namespace

// A player who knows the way can always escape: walking the shortest path to the nearest exit
// at the level's own speed, with the flood rising from the start at the level's own pace, the
// hero stops on the exit before the water has reached it, on every level of the first cycle.
// (Later cycles speed hero and flood up alike while the flood delay stays, which only helps.)
TEST_F(LevelTableDesign, EveryLevelCanBeEscapedAlongTheShortestWayToTheNearestExit) {
    for (int level = 1; level <= mState->getMaxLevels(); ++level) {
        for (int64_t seed : {11, 2026, 987654321}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            GameState::seedRandom(seed);
            prepare(level);
            const std::vector<MazeCell*> path = pathToNearestExit();
            ASSERT_GE(path.size(), 2u);
            EXPECT_EQ(walk(path), GameEngine::STATUS_EXIT);
            EXPECT_EQ(mEngine.getAvatarCurrent(), path.back());
            EXPECT_FALSE(path.back()->isFlooded());
        }
    }
}
