/*
 * Tests how the maze view turns each cell's state into tiles: floors, walls, exits, flood frames
 * and shimmer, trail pieces and the hero's animations. The MazeViewTest fixture builds a maze with
 * useMaze, hands out cells with cell(x, y), and controls time through clock. tiles(x, y, name)
 * gives a list of values for one named tile at a cell, empty when the tile is absent. Each test
 * changes a cell or the view, lets the view update, and reads the tiles back.
 */
#include <gtest/gtest.h>

#include "support/MazeViewSupport.h"
#include "ui/TileNames.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using CellTilesTest = MazeViewTest;
using V = std::vector<int>;

TEST_F(CellTilesTest, EveryCellKeepsItsOneFloorAndGetsItsWalls) {
    useMaze(8, 6);
    std::vector<int> floors;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 6; ++y) {
            V f = tiles(x, y, "floor");
            ASSERT_EQ(f.size(), 1u);
            EXPECT_GE(f[0], 0);
            // Each cell has exactly one floor tile, with a value in 0..3.
            EXPECT_LE(f[0], 3);
            floors.push_back(f[0]);
            // Wall direction 0 is the north wall, as the check of wall_north against hasWall(0)
            // shows.
            for (int d = 0; d < 4; ++d)
                EXPECT_EQ(tiles(x, y, ui::TileNames::getWallName(d)).size(), cell(x, y).hasWall(d) ? 1u : 0u);
        }
    // Rebuilding draws no new floor; a wall taken down leaves, one put up comes once.
    cell(2, 3).setWall(0, !cell(2, 3).hasWall(0));
    // This reads the wall's state after the toggle, whichever way the toggle went.
    const bool north = cell(2, 3).hasWall(0);
    view->update(false);
    // Two rebuilds in a row must neither add a second floor nor repeat the toggled wall.
    view->update(false);
    // i walks the floors in the same x-then-y order in which they were recorded.
    size_t i = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 6; ++y) EXPECT_EQ(tiles(x, y, "floor"), V{floors[i++]});
    EXPECT_EQ(tiles(2, 3, "wall_north").size(), north ? 1u : 0u);
}

TEST_F(CellTilesTest, ExitsGainAndLoseTheirPair) {
    useMaze(6, 6);
    cell(4, 5).setEnd(true);
    cell(4, 5).setExitType(13);
    // Marking the cell dirty lets update() rebuild it, and the check below shows the rebuild
    // clears the mark.
    cell(4, 5).setDirty(true);
    view->update();
    view->update(false);  // built again: still one pair
    EXPECT_EQ(tiles(4, 5, "exit"), V{0});
    EXPECT_EQ(tiles(4, 5, "exit_type"), V{13});
    EXPECT_FALSE(cell(4, 5).isDirty());

    cell(4, 5).setEnd(false);
    cell(4, 5).setDirty(true);
    view->update();
    EXPECT_TRUE(tiles(4, 5, "exit").empty());
    EXPECT_TRUE(tiles(4, 5, "exit_type").empty());
}

TEST_F(CellTilesTest, FloodFramesFollowOriginAndDegree) {
    useMaze(6, 6);
    maze::MazeCell& c = cell(3, 2);
    c.setFlooded(true);
    c.setFloodOrigination(1);  // from the east
    c.setFloodDegree(7);
    view->update(c);
    // Degree 7 gives frame 39 and degree 8 gives 40: one more degree is one more frame.
    EXPECT_EQ(tiles(3, 2, "flood"), V{39});
    c.setFloodDegree(8);
    view->update(c);
    EXPECT_EQ(tiles(3, 2, "flood"), V{40});

    // At degree 15 the flood tile goes, and one flooded tile with a value in 0..3 takes its place.
    c.setFloodDegree(15);
    view->update(c);
    EXPECT_TRUE(tiles(3, 2, "flood").empty());
    const V flooded = tiles(3, 2, "flooded");
    ASSERT_EQ(flooded.size(), 1u);
    EXPECT_GE(flooded[0], 0);
    EXPECT_LE(flooded[0], 3);
    view->update(c);
    EXPECT_EQ(tiles(3, 2, "flooded"), flooded);  // chosen once

    // Shimmer: only on fully flooded cells, on and off again.
    cell(1, 1).setFlooded(true);
    // Degree 14 is not fully flooded, so toggling this cell adds no overlay.
    cell(1, 1).setFloodDegree(14);
    view->toggleFloodAnimation(1, 1);
    EXPECT_TRUE(tiles(1, 1, "flooded_overlay").empty());
    view->toggleFloodAnimation(3, 2);
    EXPECT_EQ(tiles(3, 2, "flooded_overlay"), V{0});
    view->toggleFloodAnimation(3, 2);
    EXPECT_TRUE(tiles(3, 2, "flooded_overlay").empty());

    // The invisible flood hides every flood tile of the cells it marks for rebuilding.
    view->toggleFloodAnimation(3, 2);
    view->setShowFlood(false);
    // Hiding the flood marks the cell dirty. The next update() then drops every flood tile but
    // keeps the floor.
    EXPECT_TRUE(c.isDirty());
    view->update();
    for (const char* n : {"flood", "flooded", "flooded_overlay"}) EXPECT_TRUE(tiles(3, 2, n).empty()) << n;
    EXPECT_EQ(tiles(3, 2, "floor").size(), 1u);
}

TEST_F(CellTilesTest, ShimmerWaitsForTheFirstFiveSecondsOfTheClock) {
    // The clock is set before the maze is built. At 5000 twenty updates still show no shimmer, and
    // at 5001 one does.
    clock.set(1000);
    useMaze(2, 1);
    for (int x = 0; x < 2; ++x) {
        cell(x, 0).setFlooded(true);
        cell(x, 0).setFloodDegree(15);
    }
    view->update(false);
    clock.set(5000);
    for (int i = 0; i < 20; ++i) view->update(true);
    EXPECT_TRUE(tiles(0, 0, "flooded_overlay").empty());
    EXPECT_TRUE(tiles(1, 0, "flooded_overlay").empty());
    // After that one random cell toggles on every update.
    clock.set(5001);
    view->update(true);
    // With two flooded cells and one toggle, exactly one of them has the overlay.
    EXPECT_EQ(tiles(0, 0, "flooded_overlay").size() + tiles(1, 0, "flooded_overlay").size(), 1u);
}

TEST_F(CellTilesTest, TrailPiecesReachTheMapOneMoveLate) {
    useMaze(8, 8);
    // The hero starts in (0, 0) ... walks (0, 0) -> (1, 0) -> (1, 1) -> (2, 1).
    view->setAvatarLocation(0 * 16 + 7, 0 * 16 + 15, true);
    view->setAvatarLocation(0 * 16 + 12, 0 * 16 + 15, true);  // within the cell: nothing
    // No next piece is pending while the hero stays within its starting cell.
    EXPECT_FALSE(view->getNextPath());
    view->setAvatarLocation(1 * 16 + 0, 0 * 16 + 15, true);
    // The start cell only gets its exit piece; the enter piece of (1, 0) waits.
    EXPECT_EQ(tiles(0, 0, "path_exit_east"), V{0});
    EXPECT_TRUE(tiles(1, 0, "path_enter_west").empty());
    ASSERT_TRUE(view->getNextPath());
    EXPECT_EQ(view->getNextPath()->getName(), "path_enter_west");
    EXPECT_EQ(view->getNextPathPoint(), tessara::Point(1, 0));

    view->setAvatarLocation(1 * 16 + 7, 1 * 16 + 0, true);
    EXPECT_EQ(tiles(1, 0, "path_enter_west"), V{0});
    EXPECT_EQ(tiles(1, 0, "path_exit_south"), V{0});
    // Placing pieces on (1, 0) marks that cell for rebuilding.
    EXPECT_TRUE(cell(1, 0).isDirty());
    EXPECT_TRUE(tiles(1, 1, "path_enter_north").empty());

    // Without the trail shown, moves add nothing.
    view->setShowPath(false);
    view->setAvatarLocation(2 * 16 + 0, 1 * 16 + 15, true);
    EXPECT_TRUE(tiles(1, 1, "path_enter_north").empty());
    // With the trail hidden, the pending enter piece for (1, 1) is not placed.
    EXPECT_EQ(view->getNextPath()->getName(), "path_enter_north");

    // The pieces survive rebuilding the cells.
    view->update(false);
    EXPECT_EQ(tiles(0, 0, "path_exit_east"), V{0});
}

TEST_F(CellTilesTest, ATrailStepWithinOneCellIsRefused) {
    useMaze(4, 4);
    try {
        // A step that starts and ends in one cell throws, and leaves no pending piece.
        view->addToPath(2, 2, 2, 2);
        FAIL() << "no error";
    } catch (const IllegalStateError& e) {
        EXPECT_STREQ(e.what(), "Cannot update path moving from (2, 2) to (2, 2).");
    }
    EXPECT_FALSE(view->getNextPath());
}

TEST_F(CellTilesTest, HeroAnimationsFollowTheEngineAndTheLevelEnd) {
    useMaze(4, 4);
    auto& hero = *view->getAvatar();
    EXPECT_EQ(hero.getDrawableKey(), "idle");
    view->setAvatarDirection(1);
    view->setAvatarDirection(1);
    // The run animation shows once the same direction has been set twice.
    EXPECT_EQ(hero.getDrawableKey(), "run");
    EXPECT_TRUE(view->isAvatarMoving());
    view->setAvatarDirection(4);
    EXPECT_EQ(hero.getDrawableKey(), "idle");

    view->setAvatarStatus(2);
    EXPECT_EQ(hero.getDrawableKey(), "win");
    view->setAvatarStatus(1);
    // Once the win shows, status 1 does not change it.
    EXPECT_EQ(hero.getDrawableKey(), "win");
    view->setAvatarStatus(3);
    EXPECT_EQ(hero.getDrawableKey(), "sink");
    // Once the sinking is over the hero leaves the map until it is reset.
    auto avatar = view->getAvatar();
    // The loop is capped at 200 steps of 50 clock units, so a sprite that never leaves ends the
    // loop and fails the check below.
    for (int i = 0; i < 200 && view->getTileMapRenderer().hasSprite(avatar); ++i) {
        clock.advance(50);
        view->getTileMapRenderer().animateSprites();
        view->update(true);
    }
    EXPECT_FALSE(view->getTileMapRenderer().hasSprite(avatar));
    // Resetting puts the same sprite back on the map, idle and not moving.
    view->resetAvatar();
    EXPECT_TRUE(view->getTileMapRenderer().hasSprite(avatar));
    EXPECT_EQ(hero.getDrawableKey(), "idle");
    EXPECT_FALSE(view->isAvatarMoving());
}

}  // namespace
}  // namespace quorvel::test
