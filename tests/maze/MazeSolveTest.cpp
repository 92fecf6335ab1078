/*
 * Checks maze carving and solving against fixed seeds and against general invariants. generateMaze
 * draws from a util::Random that the test still holds, so a test can pin the exact layout and then
 * read the generator's next value to learn how many draws carving or solving took. solveAllPaths
 * is checked for depth-first order and breadth-first distances, solvePath against those paths, and
 * getTurnCount on a hand-laid corridor. MazePath is checked for cloning and for the order its
 * length comparator gives a SortedList.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "maze/Maze.h"
#include "maze/MazePath.h"
#include "tessara/SortedList.h"
#include "util/Errors.h"

namespace quorvel::maze {
namespace {

using C = MazeCellConstants;

// The maze as text: "+--+" for a north/south wall, "|" for a west/east wall.
std::string art(const Maze& maze) {
    // Only each row's north walls and the bottom row's south walls are drawn, so the picture is
    // right only while neighbouring cells agree on their shared wall, which expectPerfect checks.
    // A 4-column maze gives 13-character lines such as "+--+--+--+--+".
    std::string out;
    auto horizontal = [&](int row, int side) {
        out += "+";
        for (int col = 0; col < maze.getColumns(); ++col) out += maze.getCell(col, row)->hasWall(side) ? "--+" : "  +";
        out += "\n";
    };
    for (int row = 0; row < maze.getRows(); ++row) {
        horizontal(row, C::NORTH);
        for (int col = 0; col < maze.getColumns(); ++col)
            out += maze.getCell(col, row)->hasWall(C::WEST) ? "|  " : "   ";
        // The east side is printed once per row, from the last column; inner east walls show as
        // the next cell's west wall.
        out += maze.getCell(maze.getColumns() - 1, row)->hasWall(C::EAST) ? "|\n" : " \n";
    }
    horizontal(maze.getRows() - 1, C::SOUTH);
    return out;
}

// Checks the perfect-maze invariants: symmetric walls, closed border, cells - 1 openings, all reached.
void expectPerfect(const Maze& maze) {
    const int cols = maze.getColumns();
    const int rows = maze.getRows();
    int openings = 0;
    for (int col = 0; col < cols; ++col) {
        for (int row = 0; row < rows; ++row) {
            const MazeCell* cell = maze.getCell(col, row);
            for (int d = 0; d < 4; ++d) {
                const MazeCell* next = maze.getRelativeCellIgnoreWalls(cell, d);
                if (next == nullptr) {
                    // A side with no neighbour lies on the edge, so it must be flagged as border
                    // and stay walled.
                    ASSERT_TRUE(cell->hasBorder(d) && cell->hasWall(d)) << cell->toString() << " side " << d;
                    continue;
                }
                ASSERT_FALSE(cell->hasBorder(d));
                // Both cells must agree on the wall between them, so an opening reads the same
                // from either side.
                ASSERT_EQ(cell->hasWall(d), next->hasWall(C::opposite(d))) << cell->toString() << " side " << d;
                if (!cell->hasWall(d)) ++openings;
            }
        }
    }
    // Each opening is counted once from each side, so a 3x7 maze with 20 passages gives 40 here,
    // and a tree over 21 cells has exactly 20 edges.
    EXPECT_EQ(openings / 2, cols * rows - 1);
    // A breadth-first walk from (0,0) goes through the cells getAdjacentCells returns; cells are
    // indexed column-major, column * rows + row.
    std::vector<char> seen(static_cast<size_t>(cols * rows), 0);
    std::deque<const MazeCell*> queue{maze.getCell(0, 0)};
    seen[0] = 1;
    int reached = 1;
    while (!queue.empty()) {
        const MazeCell* cell = queue.front();
        queue.pop_front();
        for (const MazeCell* next : maze.getAdjacentCells(cell)) {
            char& s = seen[static_cast<size_t>(next->getColumn() * rows + next->getRow())];
            if (!s) {
                s = 1;
                ++reached;
                queue.push_back(next);
            }
        }
    }
    // With cells - 1 passages, reaching every cell leaves room for no loop and no cut-off region.
    EXPECT_EQ(reached, cols * rows);
}

TEST(MazeCarveTest, EveryCarvedMazeIsPerfect) {
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 7}, {10, 10}, {17, 5}, {30, 30}, {60, 60}};
    for (const auto& size : sizes) {
        for (int64_t seed = 0; seed < 25; ++seed) {
            util::Random random(seed * 7919 + size[0]);
            Maze maze(size[0], size[1], random);
            maze.generateMaze();
            // The trace is set after carving, so it labels the failures that expectPerfect
            // reports.
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " seed " + std::to_string(seed));
            expectPerfect(maze);
        }
    }
}

TEST(MazeCarveTest, FixedSeedGivesFixedLayoutAndDrawCount) {
    util::Random random(12345);
    Maze maze(4, 3, random);
    maze.generateMaze();
    // The picture pins the carved layout for seed 12345; the later solve tests rely on this same
    // 4x3 maze.
    EXPECT_EQ(art(maze),
              "+--+--+--+--+\n"
              "|           |\n"
              "+--+--+  +  +\n"
              "|     |  |  |\n"
              "+  +--+  +  +\n"
              "|        |  |\n"
              "+--+--+--+--+\n");
    // Two draws for the start cell, one per carved cell after it: 13 in all, then the next
    // draw of the shared generator.
    EXPECT_EQ(random.nextInt(1000), 806);
}

TEST(MazeCarveTest, OneCellMazeDrawsTwiceAndOpensNothing) {
    util::Random random(5);
    Maze maze(1, 1, random);
    maze.generateMaze();
    EXPECT_TRUE(maze.getCell(0, 0)->hasAllWalls());
    EXPECT_EQ(random.nextInt(1000), 474);
    // The only path from a lone cell is the start alone, and lengths count cells, so it is 1.
    std::vector<MazePath> paths = maze.solveAllPaths(maze.getCell(0, 0));
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].getPathLength(), 1);

    util::Random random2(5);
    // With the same seed, the draws match the 1x1 case until carving, so a next value of 424
    // rather than 474 shows the one extra draw.
    Maze pair(2, 1, random2);
    pair.generateMaze();
    EXPECT_FALSE(pair.getCell(0, 0)->hasWall(C::EAST));
    EXPECT_EQ(random2.nextInt(1000), 424);  // three draws: start column, start row, nextInt(1)
}

TEST(MazeSolveTest, AllPathsInDepthFirstOrder) {
    util::Random random(12345);
    Maze maze(4, 3, random);
    maze.generateMaze();
    // A copy taken now gives the draw the original should still give if solveAllPaths draws
    // nothing.
    util::Random before = random;
    std::vector<MazePath> paths = maze.solveAllPaths(maze.getCell(0, 0));
    // Rows are {column, row, length}. The walk goes east to (3,0) and down to the dead end (3,2)
    // before taking (2,0)'s south side, so (2,1) follows (3,2) with length 4.
    const int expected[][3] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {3, 1, 5}, {3, 2, 6},
                               {2, 1, 4}, {2, 2, 5}, {1, 2, 6}, {0, 2, 7}, {0, 1, 8}, {1, 1, 9}};
    ASSERT_EQ(paths.size(), 12u);
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(paths[i].getLastCell(), maze.getCell(expected[i][0], expected[i][1])) << i;
        EXPECT_EQ(paths[i].getPathLength(), expected[i][2]) << i;
        EXPECT_EQ(paths[i].getFirstCell(), maze.getCell(0, 0));
        EXPECT_EQ(paths[i].getPathType(), MazePath::kPathNormal);
    }
    // Each path is its parent's path plus one step through an open side.
    std::vector<MazeCell*> last = paths[11].iterator();
    for (size_t i = 1; i < last.size(); ++i) {
        // Moving from each cell in the direction getRelativeDirection reports must give back the
        // next cell of the path.
        EXPECT_EQ(maze.getRelativeCell(last[i - 1], Maze::getRelativeDirection(last[i - 1], last[i])), last[i]);
    }
    EXPECT_EQ(random.next(31), before.next(31));  // no draws
}

TEST(MazeSolveTest, AllPathsCoverEveryCellOnceWithDistanceLengths) {
    for (int64_t seed : {1, 2, 3}) {
        util::Random random(seed);
        Maze maze(23, 17, random);
        maze.generateMaze();
        MazeCell* start = maze.getCell(5, 9);
        std::vector<MazePath> paths = maze.solveAllPaths(start);
        // 23 * 17 = 391 cells, one path for each.
        ASSERT_EQ(paths.size(), static_cast<size_t>(23 * 17));
        // Distances by breadth-first search over the open sides.
        std::vector<int> distance(23 * 17, -1);
        std::deque<MazeCell*> queue{start};
        // The start (5,9) has index 5 * 17 + 9 = 94 in this column-major layout.
        distance[5 * 17 + 9] = 0;
        while (!queue.empty()) {
            MazeCell* cell = queue.front();
            queue.pop_front();
            for (MazeCell* next : maze.getAdjacentCells(cell)) {
                int& d = distance[static_cast<size_t>(next->getColumn() * 17 + next->getRow())];
                if (d < 0) {
                    d = distance[static_cast<size_t>(cell->getColumn() * 17 + cell->getRow())] + 1;
                    queue.push_back(next);
                }
            }
        }
        std::vector<int> ends(23 * 17, 0);
        for (const MazePath& p : paths) {
            MazeCell* end = p.getLastCell();
            size_t at = static_cast<size_t>(end->getColumn() * 17 + end->getRow());
            ++ends[at];
            // In a perfect maze the only path to a cell is also the shortest, so its cell count is
            // the breadth-first distance plus one for the start.
            EXPECT_EQ(p.getPathLength(), distance[at] + 1);
            EXPECT_EQ(p.getFirstCell(), start);
        }
        for (int n : ends) EXPECT_EQ(n, 1);
        // The first path is the start cell alone.
        EXPECT_EQ(paths[0].getPathLength(), 1);
    }
}

TEST(MazeSolveTest, SolvePathFollowsTheFixedDraws) {
    util::Random random(12345);
    Maze maze(4, 3, random);
    maze.generateMaze();
    // solvePath draws from the generator as it walks, but the returned path leaves out the dead
    // end: seven cells, (0,0) to (0,2) by way of (2,1).
    MazePath path = maze.solvePath(maze.getCell(0, 0), maze.getCell(0, 2));
    const int cells[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};
    ASSERT_EQ(path.getPathLength(), 7);
    std::vector<MazeCell*> got = path.iterator();
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(got[i], maze.getCell(cells[i][0], cells[i][1])) << i;
    // Nine draws, including the detour into the dead end on the east side.
    EXPECT_EQ(random.nextInt(1000), 792);

    util::Random again(12345);
    Maze same(4, 3, again);
    same.generateMaze();
    // From (3,2) the path goes north twice, west once, south twice, west twice and north once;
    // getTurnCount counts straight runs, the first included, which gives five.
    EXPECT_EQ(same.getTurnCount(same.getCell(3, 2), same.getCell(0, 1)), 5);  // N, W, S, W, N
    // A fresh generation alone leaves 806 as the next draw, so this different value shows that
    // getTurnCount drew as well.
    EXPECT_EQ(again.nextInt(1000), 351);
}

TEST(MazeSolveTest, SolvePathMatchesTheUniquePathOverManyMazes) {
    for (int64_t seed = 0; seed < 20; ++seed) {
        util::Random random(seed);
        Maze maze(12, 9, random);
        maze.generateMaze();
        // The start moves with the seed, from (0,0) at seed 0 to (7,1) at seed 19.
        MazeCell* from = maze.getCell(seed % 12, seed % 9);
        std::vector<MazePath> all = maze.solveAllPaths(from);
        for (const MazePath& expected : all) {
            // Whatever the draws pick, a perfect maze has one path between two cells, so solvePath
            // must match solveAllPaths for every target.
            MazePath got = maze.solvePath(from, expected.getLastCell());
            ASSERT_EQ(got.iterator(), expected.iterator())
                << "seed " << seed << " to " << expected.getLastCell()->toString();
        }
    }
}

TEST(MazeSolveTest, SameCellNeedsNoDraw) {
    util::Random random(8);
    Maze maze(6, 6, random);
    maze.generateMaze();
    util::Random before = random;
    MazeCell* c = maze.getCell(2, 3);
    // When start and end are the same cell, the result is a one-cell path with no turns and no
    // draw.
    MazePath path = maze.solvePath(c, c);
    EXPECT_EQ(path.getPathLength(), 1);
    EXPECT_EQ(path.getFirstCell(), c);
    EXPECT_EQ(maze.getTurnCount(c, c), 0);
    EXPECT_EQ(random.next(31), before.next(31));
}

// A maze whose passages are laid by hand.
void open(Maze& maze, int col, int row, int direction) {
    MazeCell* cell = maze.getCell(col, row);
    cell->setWall(direction, false);
    maze.getRelativeCellIgnoreWalls(cell, direction)->setWall(C::opposite(direction), false);
}

TEST(MazeSolveTest, TurnCountsAlongCorridorsAndBends) {
    util::Random random(1);
    Maze maze(4, 3, random);
    // No carving here: the only passages are the ones opened below.
    maze.initializeMaze();
    // (0,0) - (1,0) - (2,0) - (3,0) down to (3,1), then west to (1,1), then down to (1,2).
    open(maze, 0, 0, C::EAST);
    open(maze, 1, 0, C::EAST);
    open(maze, 2, 0, C::EAST);
    open(maze, 3, 0, C::SOUTH);
    open(maze, 3, 1, C::WEST);
    open(maze, 2, 1, C::WEST);
    open(maze, 1, 1, C::SOUTH);
    struct Case {
        int toCol, toRow, turns;
    };
    // (0,0) to (3,1) goes east three times, then south once, which is two runs; going on to (1,2)
    // adds a west run and a south run, which makes four.
    const Case cases[] = {{1, 0, 1}, {3, 0, 1}, {3, 1, 2}, {1, 1, 3}, {1, 2, 4}};
    for (const Case& k : cases) {
        EXPECT_EQ(maze.getTurnCount(maze.getCell(0, 0), maze.getCell(k.toCol, k.toRow)), k.turns)
            << k.toCol << "," << k.toRow;
    }
}

TEST(MazeSolveTest, DisconnectedCellsAndBadCellsFailClearly) {
    util::Random random(1);
    Maze maze(3, 3, random);
    // The maze is not yet initialized, yet the error is NullError, so the null check comes first.
    EXPECT_THROW(maze.solveAllPaths(nullptr), NullError);
    MazeCell outside(0, 0);
    EXPECT_THROW(maze.solvePath(&outside, &outside), IllegalStateError);  // not generated yet
    maze.initializeMaze();
    MazeCell far(5, 5);
    // (5,5) lies outside a 3x3 grid.
    EXPECT_THROW(maze.solvePath(maze.getCell(0, 0), &far), IndexError);
    // After initializeMaze no passage joins (0,0) to (2,2), so no path exists.
    EXPECT_THROW(maze.solvePath(maze.getCell(0, 0), maze.getCell(2, 2)), IllegalStateError);
}

TEST(MazeSolveTest, LongCorridorNeedsNoDeepRecursion) {
    util::Random random(4);
    // One column of 200000 rows is a single corridor, and the walk from (0,0) goes 200000 cells
    // deep.
    Maze maze(1, 200000, random);
    maze.generateMaze();
    std::vector<MazePath> paths = maze.solveAllPaths(maze.getCell(0, 0));
    ASSERT_EQ(paths.size(), 200000u);
    EXPECT_EQ(paths.back().getPathLength(), 200000);
    // A straight corridor is one run.
    EXPECT_EQ(maze.getTurnCount(maze.getCell(0, 0), maze.getCell(0, 199999)), 1);
}

TEST(MazePathTest, CloneIsIndependent) {
    MazeCell a(0, 0), b(1, 0), c(2, 0), d(2, 1);
    MazePath source;
    source.addCell(&a);
    source.addCell(&b);
    // Two clones of one source are extended with different cells; neither change reaches the
    // source or the other clone.
    MazePath copy = source.clone();
    copy.addCell(&c);
    MazePath other = source.clone();
    other.addCell(&d);
    EXPECT_EQ(source.getPathLength(), 2);
    EXPECT_EQ(source.getLastCell(), &b);
    EXPECT_EQ(copy.iterator(), (std::vector<MazeCell*>{&a, &b, &c}));
    EXPECT_EQ(other.iterator(), (std::vector<MazeCell*>{&a, &b, &d}));
    MazePath back(MazePath::kPathBack);
    // kPathBack equals 2, and clone keeps the type.
    EXPECT_EQ(back.getPathType(), 2);
    EXPECT_EQ(back.clone().getPathType(), 2);
    // An empty path has no first cell.
    EXPECT_THROW(back.getFirstCell(), IndexError);
    EXPECT_THROW(back.addCell(nullptr), NullError);
}

TEST(MazePathTest, ComparatorKeepsEqualLengthsInOrderOfAdding) {
    MazeCell a(0, 0), b(1, 0), c(2, 0);
    MazePath p1, p2, shortPath, longPath;
    p1.addCell(&a);
    p1.addCell(&b);
    p2.addCell(&a);
    p2.addCell(&c);
    shortPath.addCell(&a);
    longPath.addCell(&a);
    longPath.addCell(&b);
    longPath.addCell(&c);
    MazePathLengthComparator cmp;
    EXPECT_EQ(cmp.compare(p1, p1), 0);
    // Different paths of equal length compare as 1 both ways and never as 0, so a sorted insert
    // places a later equal-length path after an earlier one.
    EXPECT_EQ(cmp.compare(p1, p2), 1);
    EXPECT_EQ(cmp.compare(p2, p1), 1);
    EXPECT_LT(cmp.compare(shortPath, p1), 0);
    EXPECT_GT(cmp.compare(longPath, p1), 0);

    tessara::SortedList<MazePath> list(cmp);
    for (const MazePath* p : {&p1, &longPath, &p2, &shortPath}) list.add(*p);
    std::vector<MazeCell*> lastCells;
    for (const MazePath& p : list) lastCells.push_back(p.getLastCell());
    // Sorted by length, shortPath ends at a and p1 at b, then p2 and longPath both end at c; p1
    // stays before p2 because it was added first.
    EXPECT_EQ(lastCells, (std::vector<MazeCell*>{&a, &b, &c, &c}));
    EXPECT_EQ(list.get(1).iterator(), p1.iterator());
    EXPECT_EQ(list.get(2).iterator(), p2.iterator());
}

}  // namespace
}  // namespace quorvel::maze
