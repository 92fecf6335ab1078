#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "EngineFixture.h"

using namespace enginetest;
using quorvel::game::GameEngine;
using quorvel::maze::MazeCell;

namespace {

class FloodAndStatus : public EngineFixture {
protected:
    // Breadth-first distance of every cell from the start through open sides.
    std::map<const MazeCell*, int> distances() {
        std::map<const MazeCell*, int> dist;
        std::vector<MazeCell*> layer{maze().getStartCell()};
        dist[layer[0]] = 0;
        for (int d = 1; !layer.empty(); ++d) {
            std::vector<MazeCell*> next;
            for (MazeCell* c : layer)
                for (MazeCell* n : maze().getAdjacentCells(c))
                    if (!dist.count(n)) {
                        dist[n] = d;
                        next.push_back(n);
                    }
            layer = std::move(next);
        }
        return dist;
    }
    int floodedCount() {
        int n = 0;
        for (int c = 0; c < maze().getColumns(); ++c)
            for (int r = 0; r < maze().getRows(); ++r) n += cell(c, r).isFlooded() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(FloodAndStatus, TheFirstLevelOfAGameNeverFloods) {
    setupLevel(1, 1);
    begin();
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(frame(D::CENTER), GameEngine::STATUS_OK);
    EXPECT_EQ(floodedCount(), 0);
    EXPECT_EQ(sounds.count("stop clock_tick_playing"), 0);

    setupLevel(1, 2);  // the next cycle's first level does flood, after the delay
    engine.startLevel(state);
    clock.advance(4999);
    engine.processFlood();
    EXPECT_EQ(floodedCount(), 0);
    clock.advance(1);  // elapsed == delay: the flood starts
    engine.processFlood();
    EXPECT_EQ(floodedCount(), 1);
}

TEST_F(FloodAndStatus, TheFloodStartsAtTheStartCellAndSilencesTheTickOnce) {
    setupLevel(2);  // delay 5000 ms, 1 degree per ms
    engine.startLevel(state);
    clock.advance(100);
    engine.processFlood();
    clock.advance(4900);
    sounds.log.clear();
    engine.processFlood();
    EXPECT_EQ(sounds.log, std::vector<std::string>{"stop clock_tick_playing"});
    EXPECT_EQ(floodedCount(), 1);
    EXPECT_TRUE(maze().getStartCell()->isFlooded());
    EXPECT_EQ(maze().getStartCell()->getFloodDegree(), 0);
    EXPECT_EQ(engine.getFloodList(), std::vector<MazeCell*>{maze().getStartCell()});

    clock.advance(5);
    engine.processFlood();
    EXPECT_EQ(maze().getStartCell()->getFloodDegree(), 4);  // 5 degrees due, 1.0 kept back
    EXPECT_EQ(sounds.count("stop clock_tick_playing"), 1);
}

// The first flood frame may come only after the delay is over (a long frame, a short delay);
// the countdown tick must stop all the same.
TEST_F(FloodAndStatus, TheTickStopsEvenWhenTheFirstFloodFrameIsLate) {
    setupLevel(2);
    engine.startLevel(state);
    clock.advance(6000);
    engine.processFlood();
    EXPECT_EQ(sounds.count("stop clock_tick_playing"), 1);
    EXPECT_EQ(floodedCount(), 1);
    clock.advance(16);
    engine.processFlood();
    EXPECT_EQ(sounds.count("stop clock_tick_playing"), 1);

    engine.retryMaze(state);  // and again for the next attempt
    engine.startLevel(state);
    clock.advance(7000);
    engine.processFlood();
    EXPECT_EQ(sounds.count("stop clock_tick_playing"), 2);
}

TEST_F(FloodAndStatus, LayersSpreadBreadthFirstWithOriginsAndCappedDegrees) {
    setupLevel(2);
    const auto dist = distances();
    engine.startLevel(state);
    clock.advance(5000);
    engine.processFlood();  // layer 0 at degree 0, count 1
    clock.advance(41);
    engine.processFlood();  // 40 degrees (1.0 kept back): count 41, so two layers are due
    EXPECT_EQ(floodedCount(), 1);
    EXPECT_EQ(maze().getStartCell()->getFloodDegree(), 15);
    engine.processFlood();  // same instant: one layer at 15, one at 10, no new degrees
    for (const MazeCell* c : engine.getFloodList()) {
        const int d = dist.at(c);
        ASSERT_LE(d, 2);
        EXPECT_EQ(c->getFloodDegree(), d == 2 ? 10 : 15) << c->toString();
    }
    int upToTwo = 0;
    for (const auto& [c, d] : dist) upToTwo += d <= 2 ? 1 : 0;
    EXPECT_EQ(static_cast<int>(engine.getFloodList().size()), upToTwo);

    // Run until every cell is flooded, then on: no degree passes 15 and the list stays put.
    for (int i = 0; i < 400; ++i) {
        clock.advance(16);
        engine.processFlood();
    }
    const int total = maze().getTotalCells();
    EXPECT_EQ(floodedCount(), total);
    EXPECT_EQ(static_cast<int>(engine.getFloodList().size()), total);
    for (const auto& [c, d] : dist) {
        EXPECT_EQ(c->getFloodDegree(), 15);
        if (d == 0) {
            EXPECT_EQ(c->getFloodOrigination(), D::NORTH);  // the start keeps its new-cell origin
            continue;
        }
        // The water came from the one neighbour a layer closer to the start.
        const MazeCell* from = maze().getRelativeCell(c, c->getFloodOrigination());
        ASSERT_NE(from, nullptr) << c->toString();
        EXPECT_EQ(dist.at(from), d - 1) << c->toString();
    }
}

TEST_F(FloodAndStatus, DrowningAboveDegreeEight) {
    setupLevel(1, 1);  // no flood of its own
    MazeCell* here = engine.getAvatarCurrent();
    here->setFlooded(true);
    here->setFloodDegree(8);
    EXPECT_EQ(engine.checkAvatarStatus(D::CENTER, false), GameEngine::STATUS_OK);
    here->setFloodDegree(9);
    sounds.log.clear();
    EXPECT_EQ(engine.checkAvatarStatus(D::CENTER, false), GameEngine::STATUS_DEAD);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"stop walk_playing"});

    // Drowning comes first, also on an exit.
    here->setEnd(true);
    here->setExitType(3);
    EXPECT_EQ(engine.checkAvatarStatus(D::CENTER, false), GameEngine::STATUS_DEAD);
    EXPECT_EQ(engine.getExitType(), 0);

    engine.cleanup();  // no hero cell: nothing to judge
    EXPECT_EQ(engine.getAvatarCurrent(), nullptr);
    EXPECT_EQ(engine.checkAvatarStatus(D::CENTER, false), GameEngine::STATUS_OK);
}

TEST_F(FloodAndStatus, AnExitNeedsAStopWithTheMouseUp) {
    setupLevel(1, 1);
    closeAllWalls();
    open(0, 0, D::EAST);
    open(1, 0, D::EAST);
    cell(1, 0).setEnd(true);
    cell(1, 0).setExitType(8);
    begin();
    // Walking through the exit cell does not end the level.
    for (int i = 0; i < 24; ++i) ASSERT_EQ(frame(D::EAST), GameEngine::STATUS_OK) << i;
    ASSERT_EQ(engine.getAvatarCurrent(), &cell(1, 0));
    ASSERT_EQ(at(), std::make_pair(31, 15));
    EXPECT_EQ(frame(D::WEST), GameEngine::STATUS_OK);  // back into (1, 0), not centred
    EXPECT_EQ(frame(D::CENTER, true), GameEngine::STATUS_OK);
    EXPECT_EQ(frame(D::CENTER, true), GameEngine::STATUS_OK);
    sounds.log.clear();
    EXPECT_EQ(frame(D::CENTER, false), GameEngine::STATUS_EXIT);
    EXPECT_EQ(engine.getExitType(), 8);
    // A standing hero passes through the walking branch and silences the walk again.
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play 5 walk_playing", "stop walk_playing", "stop walk_playing",
                                                    "play 2 level_complete_playing"}));
}

TEST_F(FloodAndStatus, ARetryKeepsTheMazeAndStartsTheFloodAfresh) {
    setupLevel(2);
    closeAllWalls();
    for (int c = 0; c + 1 < maze().getColumns(); ++c) open(c, 0, D::EAST);
    cell(3, 0).setEnd(true);
    cell(3, 0).setExitType(4);
    auto wallsOf = [this] {
        std::vector<bool> w;
        for (int c = 0; c < maze().getColumns(); ++c)
            for (int r = 0; r < maze().getRows(); ++r)
                for (int d = 0; d < 4; ++d) w.push_back(cell(c, r).hasWall(d));
        return w;
    };
    const auto walls = wallsOf();
    const auto* mazeBefore = engine.getMaze();
    state.updateLevelPoints();
    begin();
    walk(D::EAST, 40);
    for (int i = 0; i < 400; ++i) frame(D::EAST);
    state.updateLevelPoints();
    ASSERT_LT(state.getLevelPoints(), 301);
    ASSERT_GT(floodedCount(), 1);

    view.calls.clear();
    engine.retryMaze(state);
    EXPECT_EQ(engine.getMaze(), mazeBefore);
    EXPECT_EQ(wallsOf(), walls);
    EXPECT_TRUE(cell(3, 0).isEnd());
    EXPECT_EQ(floodedCount(), 0);
    for (int c = 0; c < maze().getColumns(); ++c)
        for (int r = 0; r < maze().getRows(); ++r) {
            EXPECT_EQ(cell(c, r).getFloodDegree(), 0);
            EXPECT_TRUE(cell(c, r).isDirty());
        }
    EXPECT_EQ(at(), std::make_pair(7, 15));
    EXPECT_EQ(engine.getAvatarCurrent(), &cell(0, 0));
    EXPECT_EQ(engine.getCurrentDirection(), D::CENTER);
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].what, "location");
    EXPECT_EQ(view.calls[0].a, 7);
    EXPECT_EQ(view.calls[0].b, 15);
    EXPECT_FALSE(view.calls[0].flag);  // a jump, no trail
    EXPECT_EQ(state.getLevelPoints(), 301);

    engine.startLevel(state);
    clock.advance(5000);
    engine.processFlood();
    EXPECT_EQ(floodedCount(), 1);
    EXPECT_TRUE(maze().getStartCell()->isFlooded());

    // A view that fails on the jump back is reported on standard output.
    view.throwOnLocation = true;
    testing::internal::CaptureStdout();
    engine.retryMaze(state);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error at location: Point[x=7,y=15]\n");
    EXPECT_EQ(at(), std::make_pair(7, 15));
}
