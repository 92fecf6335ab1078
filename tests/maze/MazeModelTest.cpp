/*
 * Tests the maze model at three levels. At the cell level it checks per-direction walls, borders,
 * paths and back paths, the dirty flag that only drawn state raises, identity and hashing by
 * coordinates, and range checks on directions. It also checks the exit-type descriptions,
 * including the types that share one text. At the grid level it checks what initializeMaze builds,
 * lookups that return nullptr outside the grid, moves that respect or ignore walls, directions
 * between cells, and what retryMaze clears.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "maze/Maze.h"
#include "maze/MazeCell.h"
#include "maze/MazeExitConstants.h"
#include "util/Errors.h"

namespace quorvel::maze {
namespace {

using C = MazeCellConstants;

TEST(MazeCellTest, NewCellHasAllWallsAndNothingElse) {
    MazeCell cell(3, 4);
    EXPECT_TRUE(cell.hasAllWalls());
    for (int d = 0; d < 4; ++d) {
        // Walls and borders are indexed by the four sides 0..3.
        EXPECT_TRUE(cell.hasWall(d));
        EXPECT_FALSE(cell.hasBorder(d));
    }
    // Paths and back paths also take CENTER as an index, so this loop runs past the four sides.
    for (int d = 0; d <= C::CENTER; ++d) {
        EXPECT_FALSE(cell.hasPath(d));
        EXPECT_FALSE(cell.hasBackPath(d));
    }
    EXPECT_EQ(cell.getExitType(), 0);
    EXPECT_EQ(cell.getFloodDegree(), 0);
    // A fresh cell's flood origination reads as NORTH.
    EXPECT_EQ(cell.getFloodOrigination(), C::NORTH);
    EXPECT_FALSE(cell.isStart() || cell.isEnd() || cell.isFlooded() || cell.isDeath() || cell.isDirty());
    // The first constructor argument is the column and the second the row.
    EXPECT_EQ(cell.getColumn(), 3);
    EXPECT_EQ(cell.getRow(), 4);
}

TEST(MazeCellTest, OnlyDrawnStateMarksTheCellDirty) {
    struct Case {
        const char* name;
        void (*apply)(MazeCell&);
        bool dirty;
    };
    const Case cases[] = {
        {"setWall", [](MazeCell& c) { c.setWall(C::EAST, false); }, true},
        {"setBorder", [](MazeCell& c) { c.setBorder(C::WEST, true); }, true},
        {"setPath", [](MazeCell& c) { c.setPath(C::CENTER, true); }, true},
        {"setBackPath", [](MazeCell& c) { c.setBackPath(C::SOUTH, true); }, true},
        {"setFlooded", [](MazeCell& c) { c.setFlooded(true); }, true},
        {"setFloodDegree", [](MazeCell& c) { c.setFloodDegree(7); }, true},
        {"setDeath", [](MazeCell& c) { c.setDeath(true); }, true},
        {"setStart", [](MazeCell& c) { c.setStart(true); }, false},
        {"setEnd", [](MazeCell& c) { c.setEnd(true); }, false},
        {"setExitType", [](MazeCell& c) { c.setExitType(5); }, false},
        {"setFloodOrigination", [](MazeCell& c) { c.setFloodOrigination(C::WEST); }, false},
    };
    // Each case gets a fresh cell, so one setter's dirty flag cannot leak into the next case.
    for (const Case& k : cases) {
        MazeCell cell(0, 0);
        k.apply(cell);
        EXPECT_EQ(cell.isDirty(), k.dirty) << k.name;
    }
    MazeCell cell(1, 1);
    cell.setWall(C::NORTH, false);
    EXPECT_FALSE(cell.hasAllWalls());
    EXPECT_FALSE(cell.hasWall(C::NORTH));
    cell.setDirty(false);
    EXPECT_FALSE(cell.isDirty());
}

TEST(MazeCellTest, IdentityHashAndText) {
    MazeCell a(3, 4);
    MazeCell b(3, 4);
    a.setWall(C::SOUTH, false);
    // Equality looks only at the coordinates, so the removed south wall does not matter. Swapping
    // column and row breaks equality.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == MazeCell(4, 3));
    // The hash is (17*37 + column)*37 + row: here (629+3)*37+4 = 23388. A negative column gives
    // (629-1)*37+2 = 23238.
    EXPECT_EQ(a.hashCode(), (17 * 37 + 3) * 37 + 4);
    EXPECT_EQ(MazeCell(-1, 2).hashCode(), (17 * 37 - 1) * 37 + 2);
    EXPECT_EQ(a.toString(), "MazeCell: x=3, y=4");
}

TEST(MazeCellTest, DirectionOutsideItsRangeIsAnIndexError) {
    MazeCell cell(0, 0);
    EXPECT_THROW(cell.setWall(4, false), IndexError);
    EXPECT_THROW(cell.hasWall(-1), IndexError);
    // CENTER is valid for paths but not for borders, whose range ends at the four sides.
    EXPECT_THROW(cell.setBorder(C::CENTER, true), IndexError);
    EXPECT_THROW(cell.setPath(5, true), IndexError);
    EXPECT_THROW(cell.hasBackPath(-2), IndexError);
    EXPECT_NO_THROW(cell.setPath(C::CENTER, true));
}

TEST(MazeExitConstantsTest, DescriptionsByType) {
    EXPECT_STREQ(MazeExitConstants::kExitTypeDescriptions[0], "No Bonus");
    // Several types map to the same text: 13, 17 and 18 all read "1 Less Exit on Next Level".
    EXPECT_EQ(MazeExitConstants::description(11), "No Bonus");
    EXPECT_EQ(MazeExitConstants::description(13), "1 Less Exit on Next Level");
    EXPECT_EQ(MazeExitConstants::description(17), "1 Less Exit on Next Level");
    EXPECT_EQ(MazeExitConstants::description(18), "1 Less Exit on Next Level");
    EXPECT_EQ(MazeExitConstants::description(2), "6 Extra Seconds on Next Level Flood Delay");
    EXPECT_EQ(MazeExitConstants::description(10), "Bonus to Speed on Next Level");
    EXPECT_EQ(MazeExitConstants::description(15), "Level Points Multiplier x1/4");
    // 19 and -1 both fall outside the described types.
    EXPECT_THROW(MazeExitConstants::description(19), IndexError);
    EXPECT_THROW(MazeExitConstants::description(-1), IndexError);
    // Each group's types lie between its offset and offset + count.
    EXPECT_EQ(MazeExitConstants::EXIT_TYPE_E_OFFSET + MazeExitConstants::EXIT_TYPE_E_COUNT,
              MazeExitConstants::EXIT_TYPE_COUNT);
}

TEST(MazeGridTest, BordersAndLookups) {
    util::Random random(1);
    Maze maze(10, 10, random);
    // Until initializeMaze runs, every lookup returns nullptr.
    EXPECT_EQ(maze.getCell(0, 0), nullptr);  // no grid before it is built
    maze.initializeMaze();
    EXPECT_EQ(maze.getTotalCells(), 100);
    MazeCell* corner = maze.getCell(0, 0);
    EXPECT_TRUE(corner->hasBorder(C::NORTH) && corner->hasBorder(C::WEST));
    EXPECT_FALSE(corner->hasBorder(C::EAST) || corner->hasBorder(C::SOUTH));
    // Edge cells come out of initialization dirty because their borders were set. The interior
    // cell (4,5) stays clean.
    EXPECT_TRUE(corner->isDirty());
    MazeCell* far = maze.getCell(9, 9);
    EXPECT_TRUE(far->hasBorder(C::EAST) && far->hasBorder(C::SOUTH));
    EXPECT_FALSE(far->hasBorder(C::NORTH) || far->hasBorder(C::WEST));
    EXPECT_FALSE(maze.getCell(4, 5)->isDirty());
    EXPECT_EQ(maze.getCell(-1, 0), nullptr);
    // Arguments are column then row: a column or row of 10 is one past the last.
    EXPECT_EQ(maze.getCell(10, 0), nullptr);
    EXPECT_EQ(maze.getCell(0, 10), nullptr);

    Maze thin(1, 1, random);
    thin.initializeMaze();
    // A 1x1 maze puts a border on every side of its single cell.
    for (int d = 0; d < 4; ++d) EXPECT_TRUE(thin.getCell(0, 0)->hasBorder(d));
    EXPECT_THROW(Maze(0, 5, random), IllegalArgumentError);
}

TEST(MazeGridTest, NeighboursAndDirections) {
    util::Random random(1);
    Maze maze(10, 10, random);
    maze.initializeMaze();
    MazeCell* c = maze.getCell(4, 4);
    // Right after initialization every wall stands, so no cell is reachable.
    EXPECT_TRUE(maze.getAdjacentCells(c).empty());
    EXPECT_EQ(maze.getRelativeCell(c, C::CENTER), c);
    // getRelativeCell stops at a wall, while the IgnoreWalls variant below steps over it. Both
    // return nullptr for an unknown direction or a step off the grid.
    EXPECT_EQ(maze.getRelativeCell(c, C::EAST), nullptr);  // wall
    EXPECT_EQ(maze.getRelativeCellIgnoreWalls(c, C::NORTH), maze.getCell(4, 3));
    EXPECT_EQ(maze.getRelativeCellIgnoreWalls(c, C::WEST), maze.getCell(3, 4));
    EXPECT_EQ(maze.getRelativeCellIgnoreWalls(c, 7), nullptr);
    EXPECT_EQ(maze.getRelativeCellIgnoreWalls(maze.getCell(0, 0), C::NORTH), nullptr);

    // Open west, south and north: listed north, east, south, west.
    c->setWall(C::WEST, false);
    // Each opening is cleared on both sides, on this cell and on the neighbour's facing wall.
    maze.getCell(3, 4)->setWall(C::EAST, false);
    c->setWall(C::SOUTH, false);
    maze.getCell(4, 5)->setWall(C::NORTH, false);
    c->setWall(C::NORTH, false);
    maze.getCell(4, 3)->setWall(C::SOUTH, false);
    std::vector<MazeCell*> adjacent = maze.getAdjacentCells(c);
    ASSERT_EQ(adjacent.size(), 3u);
    EXPECT_EQ(adjacent[0], maze.getCell(4, 3));
    EXPECT_EQ(adjacent[1], maze.getCell(4, 5));
    // East is still walled, so the order is north, south, west.
    EXPECT_EQ(adjacent[2], maze.getCell(3, 4));
    EXPECT_EQ(maze.getRelativeCell(c, C::SOUTH), maze.getCell(4, 5));

    EXPECT_EQ(Maze::getRelativeDirection(c, c), C::NOCHOICE);
    // Only cells in the same row or column give a direction, at any distance. The cell itself and
    // diagonal cells give NOCHOICE.
    EXPECT_EQ(Maze::getRelativeDirection(c, maze.getCell(5, 5)), C::NOCHOICE);
    EXPECT_EQ(Maze::getRelativeDirection(c, maze.getCell(9, 4)), C::EAST);
    EXPECT_EQ(Maze::getRelativeDirection(c, maze.getCell(0, 4)), C::WEST);
    EXPECT_EQ(Maze::getRelativeDirection(c, maze.getCell(4, 0)), C::NORTH);
    EXPECT_EQ(Maze::getRelativeDirection(c, maze.getCell(4, 6)), C::SOUTH);
}

TEST(MazeGridTest, ClearFloodKeepsOrigination) {
    util::Random random(3);
    Maze maze(4, 4, random);
    maze.generateMaze();
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            MazeCell* cell = maze.getCell(col, row);
            cell->setFlooded(true);
            cell->setFloodDegree(12);
            cell->setFloodOrigination(C::EAST);
            // The cells are made clean first, so the dirty check after retryMaze proves that it
            // marks them.
            cell->setDirty(false);
        }
    }
    maze.retryMaze();
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            MazeCell* cell = maze.getCell(col, row);
            EXPECT_FALSE(cell->isFlooded());
            EXPECT_EQ(cell->getFloodDegree(), 0);
            EXPECT_TRUE(cell->isDirty());
            // retryMaze resets flooding and degree but keeps the origination that was set.
            EXPECT_EQ(cell->getFloodOrigination(), C::EAST);
        }
    }
}

}  // namespace
}  // namespace quorvel::maze
