#pragma once
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "maze/MazeCellConstants.h"

namespace enginetest {

using D = quorvel::maze::MazeCellConstants;

// An engine on a level of the test table with a recording view and recording sounds. Frames
// are 16 ms: after the two warm-up frames of `begin` each frame walks exactly one unit.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        loadConfig(state);
        quorvel::game::GameState::seedRandom(4711);
    }
    void TearDown() override {
        quorvel::game::GameState::discardRandom();
        quorvel::game::UserSettings::clear();
    }

    void setupLevel(int level, int cycle = 1) {
        state.forcePhase(quorvel::game::GameStateConstants::PHASE_INTRO);
        state.nextPhase(false);
        state.setCurrentCycle(cycle);
        state.setCurrentLevel(level);
        state.prepareNewLevel();
        engine.setupMaze(state);
    }

    quorvel::maze::Maze& maze() { return *engine.getMaze(); }
    quorvel::maze::MazeCell& cell(int c, int r) { return *maze().getCell(c, r); }

    // Every inner wall up and no exits, so a test opens exactly the passages it needs.
    void closeAllWalls() {
        for (int c = 0; c < maze().getColumns(); ++c)
            for (int r = 0; r < maze().getRows(); ++r) {
                for (int d = 0; d < 4; ++d) cell(c, r).setWall(d, true);
                cell(c, r).setEnd(false);
                cell(c, r).setExitType(0);
            }
    }
    void setWall(int c, int r, int direction, bool present) {
        cell(c, r).setWall(direction, present);
        auto* other = maze().getRelativeCellIgnoreWalls(&cell(c, r), direction);
        if (other) other->setWall(D::opposite(direction), present);
    }
    void open(int c, int r, int direction) { setWall(c, r, direction, false); }

    // Starts play and runs the frames that only start the move clock.
    void begin() {
        engine.startLevel(state);
        frame(D::CENTER);
        frame(D::CENTER);
    }
    int frame(int direction, bool mouseDown = false, int64_t millis = 16) {
        clock.advance(millis);
        return engine.processMazeStep(direction, mouseDown);
    }
    // One frame per unit.
    void walk(int direction, int units) {
        for (int i = 0; i < units; ++i) frame(direction);
    }
    std::pair<int, int> at() const { return {engine.getAvatarLocation().x, engine.getAvatarLocation().y}; }

    ManualClock clock;
    quorvel::game::GameState state;
    RecordingView view;
    RecordingSounds sounds;
    quorvel::game::GameEngine engine{view, sounds};
};

}  // namespace enginetest
