/*
 * Tests how start and exit cells are placed in a generated maze. The start goes to cell (0, 0),
 * and exits go to cells ranked by path length from it, farthest first; each exit takes a type from
 * its letter's group. Fixed seeds pin the exact cells and types, and the next draw of the shared
 * generator shows how many draws placement used. Other tests check the type groups across many
 * seeds, agreement with a sorted list of all paths, and the smallest mazes that fit seven exits.
 * They also check that a broken level table fails before anything is drawn or changed, and test
 * the insertion sorts on their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/ExitPlacement.h"
#include "maze/Maze.h"
#include "maze/MazeExitConstants.h"
#include "tessara/SortedList.h"
#include "util/Errors.h"

namespace quorvel::game {
namespace {

using maze::Maze;
using maze::MazeCell;
using maze::MazeExitConstants;
using maze::MazePath;

// Letter codes returned by the letter callbacks; Z is a letter outside A to E.
constexpr int32_t A = 0, B = 1, Cg = 2, D = 3, E = 4, Z = -1;

struct Exit {
    int col, row, type;
};

struct PlacementCase {
    const char* name;
    int32_t numExits;
    int32_t bonusExits;
    std::vector<int32_t> letters;
    std::vector<Exit> exits;  // in placement order
    int32_t nextDraw;         // the shared generator's following nextInt(1000)
};

// 10 x 10 maze from seed 2026: ranked positions 32, 37, 42, 47, 52, 57; the farthest cell is
// (2, 9), then (5, 4) at 57, (9, 8) at 52, (8, 9) at 47, (7, 0) at 42, (9, 5) at 37, (7, 5) at 32.
TEST(ExitPlacementTest, FixedSeedsAndLettersGiveFixedExits) {
    const PlacementCase cases[] = {
        // C, C, A, D, E: five draws, A to the farthest cell, the two Cs next, E nearest.
        {"bonus 2", 3, 2, {A, D, E}, {{2, 9, 3}, {5, 4, 11}, {9, 8, 11}, {8, 9, 13}, {7, 0, 15}}, 975},
        // Lost exit: the A letter goes, B and E stay.
        {"bonus -1", 3, -1, {A, B, E}, {{2, 9, 5}, {5, 4, 18}}, 279},
        // Nothing left: one exit of the worst letter.
        {"bonus -5", 3, -5, {A, B, E}, {{2, 9, 17}}, 590},
        // Eight letters and draws, seven exits: the second E is never placed.
        {"eight letters",
         5,
         3,
         {A, B, D, E, E},
         {{2, 9, 3}, {5, 4, 7}, {9, 8, 11}, {8, 9, 11}, {7, 0, 11}, {9, 5, 14}, {7, 5, 17}},
         237},
        // A letter outside A to E: type 0 at the farthest cell, no draw for it.
        {"other letter", 2, 0, {Z, B}, {{2, 9, 0}, {5, 4, 5}}, 590},
        {"one exit", 1, 0, {Cg}, {{2, 9, 11}}, 590},
        {"bonus only", 0, 2, {}, {{2, 9, 11}, {5, 4, 11}}, 279},
    };
    for (const PlacementCase& k : cases) {
        SCOPED_TRACE(k.name);
        // One generator builds the maze and feeds placement, so the draw checked through nextDraw
        // depends on both.
        util::Random random(2026);
        Maze maze(10, 10, random);
        maze.generateMaze();
        ExitPlacement::setMazeStartEnd(
            maze, 4, k.numExits, k.bonusExits, [&](int32_t i) { return k.letters.at(static_cast<size_t>(i)); }, random);
        ASSERT_EQ(maze.getStartCell(), maze.getCell(0, 0));
        EXPECT_TRUE(maze.getStartCell()->isStart());
        EXPECT_FALSE(maze.getStartCell()->isEnd());
        ASSERT_EQ(maze.getEndCells().size(), k.exits.size());
        for (size_t i = 0; i < k.exits.size(); ++i) {
            MazeCell* cell = maze.getEndCells()[i];
            EXPECT_EQ(cell, maze.getCell(k.exits[i].col, k.exits[i].row)) << "exit " << i;
            EXPECT_TRUE(cell->isEnd());
            EXPECT_EQ(cell->getExitType(), k.exits[i].type) << "exit " << i;
        }
        // The following draw shows that placement used exactly the expected number of draws.
        EXPECT_EQ(random.nextInt(1000), k.nextDraw);
    }
}

TEST(ExitPlacementTest, LettersMapToTheirGroupsFarthestBest) {
    for (int64_t seed = 0; seed < 40; ++seed) {
        util::Random random(seed);
        Maze maze(12, 12, random);
        maze.generateMaze();
        std::vector<int32_t> letters{E, A, D, B, Cg, B, E};
        ExitPlacement::setMazeStartEnd(
            maze, 1, 7, 0, [&](int32_t i) { return letters[static_cast<size_t>(i)]; }, random);
        const std::vector<MazeCell*>& exits = maze.getEndCells();
        ASSERT_EQ(exits.size(), 7u);
        // Sorted letters A, B, B, C, D, E, E.
        const int lo[] = {1, 5, 5, 11, 12, 15, 15};
        const int hi[] = {4, 10, 10, 11, 14, 18, 18};
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_GE(exits[i]->getExitType(), lo[i]);
            EXPECT_LE(exits[i]->getExitType(), hi[i]);
            EXPECT_FALSE(exits[i]->isStart());
        }
    }
}

TEST(ExitPlacementTest, RankingMatchesTheSortedListOfPaths) {
    for (int64_t seed = 0; seed < 10; ++seed) {
        util::Random random(seed);
        Maze maze(9, 7, random);
        maze.generateMaze();
        std::vector<MazePath> all = maze.solveAllPaths(maze.getCell(0, 0));
        tessara::SortedList<MazePath> ranked(maze::MazePathLengthComparator{});
        ranked.addAll(all);
        ExitPlacement::setMazeStartEnd(
            maze, 1, 7, 0, [](int32_t) { return A; }, random);
        // A 9 by 7 maze has n = 63 cells, so q = 21 and s = 3. Exit j, for j from 2 to 7, sits at
        // ranked index q - 1 + (7 - j)(s + 1): j = 7 gives 20 and j = 2 gives 40, four places
        // apart each.
        const size_t n = 63, q = n / 3, s = q / 7;
        EXPECT_EQ(maze.getEndCells()[0], ranked.getLast().getLastCell());
        for (size_t j = 2; j <= 7; ++j) {
            EXPECT_EQ(maze.getEndCells()[j - 1], ranked.get(q - 1 + (7 - j) * (s + 1)).getLastCell())
                << seed << " " << j;
        }
    }
}

TEST(ExitPlacementTest, SmallestAllowedMaze) {
    util::Random random(8);
    Maze maze(3, 3, random);
    maze.generateMaze();
    ExitPlacement::setMazeStartEnd(
        maze, 1, 1, 0, [](int32_t) { return A; }, random);
    ASSERT_EQ(maze.getEndCells().size(), 1u);
    // In a 3 by 3 maze the single exit lands on the centre cell, with type 3 for its A letter.
    EXPECT_EQ(maze.getEndCells()[0], maze.getCell(1, 1));
    EXPECT_EQ(maze.getEndCells()[0]->getExitType(), 3);
    EXPECT_EQ(random.nextInt(1000), 690);
}

// From the smallest allowed maze on, seven exits take seven different cells, none of them the
// start, and the first of them is the farthest cell.
TEST(ExitPlacementTest, SevenExitsTakeSevenCellsInEverySmallMaze) {
    // Sizes from 8 to 20 cells, as rows, columns and blocks; eight cells hold seven exits plus the
    // start.
    const int sizes[][2] = {{8, 1}, {1, 8}, {2, 4}, {4, 2}, {9, 1}, {3, 3}, {1, 10}, {2, 5}, {11, 1}, {3, 4}, {1, 20}};
    for (const auto& size : sizes) {
        for (int64_t seed = 0; seed < 8; ++seed) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " seed " + std::to_string(seed));
            util::Random random(seed);
            Maze maze(size[0], size[1], random);
            maze.generateMaze();
            std::vector<MazePath> all = maze.solveAllPaths(maze.getCell(0, 0));
            tessara::SortedList<MazePath> ranked(maze::MazePathLengthComparator{});
            ranked.addAll(all);
            ExitPlacement::setMazeStartEnd(
                maze, 1, 7, 0, [](int32_t) { return A; }, random);
            const std::vector<MazeCell*>& exits = maze.getEndCells();
            ASSERT_EQ(exits.size(), 7u);
            EXPECT_EQ(exits[0], ranked.getLast().getLastCell());
            std::set<MazeCell*> distinct(exits.begin(), exits.end());
            EXPECT_EQ(distinct.size(), 7u);
            EXPECT_EQ(distinct.count(maze.getStartCell()), 0u);
            for (MazeCell* cell : exits) EXPECT_TRUE(cell->isEnd());
        }
    }
}

TEST(ExitPlacementTest, BrokenLevelTableIsAConfigurationErrorNamingTheLevel) {
    struct Case {
        const char* name;
        int cols, rows, numExits, bonusExits;
        const char* fragment;
    };
    // Each case is rejected for its size or its exit counts, and the message must name level 17
    // and the reason.
    const Case cases[] = {
        {"six cells", 2, 3, 2, 0, "too small"},
        // Seven cells: the second exit would share the farthest cell with the first.
        {"seven cells in a row", 7, 1, 2, 0, "too small"},
        {"seven cells in a column", 1, 7, 1, 0, "too small"},
        {"one cell", 1, 1, 1, 3, "too small"},
        {"no letters", 10, 10, 0, 0, "no exit letters"},
        {"no letters, exits lost", 10, 10, 0, -2, "no exit letters"},
        {"negative count", 10, 10, -1, 4, "negative exit count"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        util::Random random(1);
        Maze maze(k.cols, k.rows, random);
        maze.generateMaze();
        // Copies the generator so the check below can show that placement drew nothing before
        // failing.
        util::Random before = random;
        bool asked = false;
        try {
            ExitPlacement::setMazeStartEnd(
                maze, 17, k.numExits, k.bonusExits,
                [&](int32_t) {
                    asked = true;
                    return A;
                },
                random);
            ADD_FAILURE() << "no error";
        } catch (const ConfigurationError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("Level 17"), std::string::npos) << message;
            EXPECT_NE(message.find(k.fragment), std::string::npos) << message;
        }
        // The letter callback is never called, and the maze keeps no start and no exits, so the
        // checks run before anything changes.
        EXPECT_FALSE(asked);
        EXPECT_EQ(maze.getStartCell(), nullptr);
        EXPECT_TRUE(maze.getEndCells().empty());
        // Equal next draws mean the generator was left exactly where it was.
        EXPECT_EQ(random.next(31), before.next(31));
    }
    util::Random random(1);
    // A maze that was never generated is a state error, not a configuration error.
    Maze ungenerated(10, 10, random);
    EXPECT_THROW(ExitPlacement::setMazeStartEnd(
                     ungenerated, 1, 1, 0, [](int32_t) { return A; }, random),
                 IllegalStateError);
}

// sort orders ascending and inversesort descending, both keeping duplicates; an empty vector is
// left empty.
TEST(ExitPlacementTest, InsertionSorts) {
    std::vector<int32_t> v{4, -1, 2, 0, 2, 3, 1};
    ExitPlacement::sort(v);
    EXPECT_EQ(v, (std::vector<int32_t>{-1, 0, 1, 2, 2, 3, 4}));
    ExitPlacement::inversesort(v);
    EXPECT_EQ(v, (std::vector<int32_t>{4, 3, 2, 2, 1, 0, -1}));
    std::vector<int32_t> empty;
    ExitPlacement::sort(empty);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace quorvel::game
