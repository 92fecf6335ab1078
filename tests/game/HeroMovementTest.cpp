#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "EngineFixture.h"

using namespace enginetest;
using quorvel::game::GameEngine;
using Pos = std::pair<int, int>;

namespace {

class HeroMovement : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setupLevel(1);  // level 1 of cycle 1: no flood to get in the way
        closeAllWalls();
    }
    // Units walked per frame, each frame requesting `direction`.
    std::vector<int> unitsPerFrame(int direction, int frames, int millis) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            int before = at().first;
            frame(direction, false, millis);
            out.push_back(at().first - before);
        }
        return out;
    }
    // Positions after each of `frames` frames.
    std::vector<Pos> trace(int direction, int frames) {
        std::vector<Pos> out;
        for (int i = 0; i < frames; ++i) {
            frame(direction);
            out.push_back(at());
        }
        return out;
    }
    void openRow0() {
        for (int c = 0; c + 1 < maze().getColumns(); ++c) open(c, 0, D::EAST);
    }
};

}  // namespace

TEST_F(HeroMovement, SetupPutsTheHeroOnTheStartAnchor) {
    EXPECT_EQ(at(), Pos(7, 15));
    EXPECT_EQ(engine.getCurrentDirection(), D::CENTER);
    EXPECT_EQ(engine.getAvatarCurrent(), maze().getStartCell());
    EXPECT_EQ(maze().getStartCell(), &cell(0, 0));
    EXPECT_EQ(engine.getExitType(), 0);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"setFloodSound"});
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(GameEngine::isOppositeDirection(D::NORTH, D::SOUTH));
    EXPECT_TRUE(GameEngine::isOppositeDirection(D::WEST, D::EAST));
    EXPECT_FALSE(GameEngine::isOppositeDirection(D::NORTH, D::EAST));
    EXPECT_FALSE(GameEngine::isOppositeDirection(D::CENTER, D::CENTER));
}

TEST_F(HeroMovement, FrameRateDoesNotChangeTheAverageSpeed) {
    struct Case {
        int millis;
        std::vector<int> units;
    };
    // 0.0625 units per ms: the first frame starts the clock; a remainder of exactly 1.0 waits.
    const Case cases[] = {
        {16, {0, 0, 1, 1, 1, 1, 1}},
        {24, {0, 1, 1, 2, 1, 2, 1, 2}},
    };
    for (const auto& c : cases) {
        SetUp();
        openRow0();
        engine.startLevel(state);
        EXPECT_EQ(unitsPerFrame(D::EAST, static_cast<int>(c.units.size()), c.millis), c.units) << c.millis << " ms";
    }
}

TEST_F(HeroMovement, NorthThroughAnOpenSideTurnsOnlyAgainstAWall) {
    open(0, 0, D::SOUTH);
    begin();
    walk(D::SOUTH, 16);
    ASSERT_EQ(at(), Pos(7, 31));
    frame(D::CENTER);

    std::vector<Pos> up = trace(D::NORTH, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(up[i], Pos(7, 30 - i));
    EXPECT_EQ(engine.getAvatarCurrent(), &cell(0, 0));

    // In row 0 the probe lies above the maze.
    frame(D::CENTER);
    frame(D::NORTH);
    EXPECT_EQ(at(), Pos(7, 15));
    EXPECT_EQ(engine.getCurrentDirection(), D::NORTH);

    // A walled north side inside the maze: the hero turns and stays.
    walk(D::SOUTH, 17);
    frame(D::CENTER);
    setWall(0, 1, D::NORTH, true);
    frame(D::NORTH);
    EXPECT_EQ(at(), Pos(7, 31));
    EXPECT_EQ(engine.getCurrentDirection(), D::NORTH);
}

TEST_F(HeroMovement, StandingOffTheLineSlidesToItFirst) {
    // (7, 10) in a cell: an EAST request first walks south to the horizontal line.
    open(0, 0, D::SOUTH);
    open(0, 1, D::EAST);
    begin();
    walk(D::SOUTH, 16);
    walk(D::NORTH, 5);
    frame(D::CENTER);
    ASSERT_EQ(at(), Pos(7, 26));
    std::vector<Pos> path = trace(D::EAST, 7);
    EXPECT_EQ(path, (std::vector<Pos>{{7, 27}, {7, 28}, {7, 29}, {7, 30}, {7, 31}, {8, 31}, {9, 31}}));

    // (3, 15) in a cell: a NORTH request first walks east to the vertical line.
    walk(D::EAST, 10);
    frame(D::CENTER);
    ASSERT_EQ(at(), Pos(19, 31));
    open(1, 1, D::NORTH);
    path = trace(D::NORTH, 6);
    EXPECT_EQ(path, (std::vector<Pos>{{20, 31}, {21, 31}, {22, 31}, {23, 31}, {23, 30}, {23, 29}}));
}

TEST_F(HeroMovement, TurnsWhileMoving) {
    openRow0();
    open(2, 0, D::SOUTH);
    begin();
    walk(D::EAST, 3);
    ASSERT_EQ(at(), Pos(10, 15));
    // SOUTH is taken only at the anchor point of a cell with an open south side: (2, 0).
    std::vector<Pos> path = trace(D::SOUTH, 30);
    EXPECT_EQ(path[12], Pos(23, 15));  // passes (1, 0), whose south side is walled
    EXPECT_EQ(path[28], Pos(39, 15));
    EXPECT_EQ(path[29], Pos(39, 16));
    EXPECT_EQ(engine.getCurrentDirection(), D::SOUTH);

    // Reversing is immediate, as is stopping mid-cell.
    walk(D::SOUTH, 4);
    walk(D::NORTH, 2);
    EXPECT_EQ(at(), Pos(39, 18));
    frame(D::CENTER);
    frame(D::CENTER);
    EXPECT_EQ(at(), Pos(39, 18));
    EXPECT_EQ(engine.getCurrentDirection(), D::CENTER);
    // Standing, a request against a wall turns the hero in place.
    frame(D::EAST);
    EXPECT_EQ(at(), Pos(39, 18));
    EXPECT_EQ(engine.getCurrentDirection(), D::EAST);
}

TEST_F(HeroMovement, TheBorderStopsTheHeroAtTheEastEdge) {
    openRow0();
    begin();
    const int last = (maze().getColumns() - 1) * 16 + 7;
    walk(D::EAST, last - 7 + 5);
    EXPECT_EQ(at(), Pos(last, 15));
    EXPECT_EQ(engine.getAvatarCurrent(), &cell(maze().getColumns() - 1, 0));
}

TEST_F(HeroMovement, TellsTheViewAndTheWalkSound) {
    open(0, 0, D::EAST);
    begin();
    view.calls.clear();
    sounds.log.clear();

    frame(D::EAST);
    ASSERT_EQ(view.calls.size(), 2u);
    EXPECT_EQ(view.calls[0].what, "location");
    EXPECT_EQ(view.calls[0].a, 8);
    EXPECT_EQ(view.calls[0].b, 15);
    EXPECT_TRUE(view.calls[0].flag);
    EXPECT_EQ(view.calls[1].what, "direction");
    EXPECT_EQ(view.calls[1].a, D::EAST);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play 5 walk_playing"});

    walk(D::EAST, 15);  // now at (23, 15); (1, 0) has its east wall
    view.calls.clear();
    sounds.log.clear();
    frame(D::EAST);  // blocked
    EXPECT_EQ(at(), Pos(23, 15));
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].what, "moving");
    EXPECT_FALSE(view.calls[0].flag);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"stop walk_playing"});

    sounds.log.clear();
    frame(D::WEST);  // moving again restarts the sound
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play 5 walk_playing"});

    sounds.log.clear();
    view.calls.clear();
    frame(D::CENTER);  // a standing hero silences it
    EXPECT_EQ(sounds.count("stop walk_playing"), 1);
    EXPECT_EQ(sounds.count("play 5 walk_playing"), 1);
    EXPECT_EQ(engine.getCurrentDirection(), D::CENTER);
}

TEST_F(HeroMovement, AViewFailureIsReportedAndPlayGoesOn) {
    open(0, 0, D::EAST);
    begin();
    view.throwOnLocation = true;
    testing::internal::CaptureStdout();
    walk(D::EAST, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Error at location: Point[x=8,y=15]\nError at location: Point[x=9,y=15]\n");
    EXPECT_EQ(at(), Pos(9, 15));
}

// Turning against a wall happens in place, wherever the hero stands. A reversal that follows
// must not drag the hero along the wrong line, where its box would cut into walls.
TEST_F(HeroMovement, ReversingAfterTurningAgainstAWallStaysOnTheAnchorLines) {
    struct Case {
        const char* name;
        int standDir;  // walked into the cell this way, then stopped
        int wallDir;   // walled side pushed against
        int reverse;   // the reversal
        Pos expectFirst;
    };
    const Case cases[] = {
        // In cell (1, 1) at x mod 16 = 3 (horizontal line), north walled, south open.
        {"north wall then south", D::EAST, D::NORTH, D::SOUTH, {20, 31}},
        // In cell (1, 2) at y mod 16 = 10 (vertical line), east walled, west open.
        {"east wall then west", D::NORTH, D::EAST, D::WEST, {23, 43}},
    };
    for (const auto& c : cases) {
        SetUp();
        open(0, 0, D::SOUTH);
        open(0, 1, D::EAST);
        open(1, 1, D::SOUTH);
        open(1, 2, D::WEST);
        begin();
        walk(D::SOUTH, 16);
        if (c.standDir == D::EAST) {
            walk(D::EAST, 12);
            ASSERT_EQ(at(), Pos(19, 31)) << c.name;
        } else {
            walk(D::EAST, 16);
            walk(D::SOUTH, 16);
            walk(D::NORTH, 5);
            ASSERT_EQ(at(), Pos(23, 42)) << c.name;
        }
        frame(D::CENTER);
        frame(c.wallDir);
        EXPECT_EQ(engine.getCurrentDirection(), c.wallDir) << c.name;
        for (int i = 0; i < 20; ++i) {
            frame(c.reverse);
            if (i == 0) {
                EXPECT_EQ(at(), c.expectFirst) << c.name;
            }
            const int fx = at().first % 16;
            const int fy = at().second % 16;
            if (fx != 7 && fy != 15) {
                ADD_FAILURE() << c.name << ": left its lines at (" << at().first << ", " << at().second << ")";
                break;
            }
        }
    }
}
