/*
 * Tests the tile-name builders. Directions 0 to 3 (north, east, south, west) give the suffix of
 * wall and path names, and any other value leaves the bare prefix. The water index puts each
 * origin side in its own group of sixteen degrees.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/TileNames.h"

namespace quorvel::test {
namespace {

using ui::TileNames;

TEST(TileNamesTest, WallAndPathNamesFollowTheDirection) {
    struct Case {
        int direction;
        const char* wall;
        const char* enter;
        const char* exit;
    };
    const Case cases[] = {
        {0, "wall_north", "path_enter_north", "path_exit_north"},
        {1, "wall_east", "path_enter_east", "path_exit_east"},
        {2, "wall_south", "path_enter_south", "path_exit_south"},
        {3, "wall_west", "path_enter_west", "path_exit_west"},
        // Anything else names no direction.
        {4, "wall_", "path_enter_", "path_exit_"},
        {5, "wall_", "path_enter_", "path_exit_"},
        {-1, "wall_", "path_enter_", "path_exit_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(TileNames::getWallName(c.direction), c.wall);
        EXPECT_EQ(TileNames::getPathName(c.direction, true), c.enter);
        EXPECT_EQ(TileNames::getPathName(c.direction, false), c.exit);
    }
}

TEST(TileNamesTest, WaterIndexGroupsSixteenDegreesBySide) {
    struct Case {
        int origination;
        int degree;
        int index;
    };
    // The cases fit sixteen times ((origination % 4 + 1) % 4) plus the degree, using C++'s signed
    // remainder. For example, -2 gives (-2 + 1) % 4 = -1, so -16, and INT_MAX gives (3 + 1) % 4 =
    // 0, so 3 with no overflow.
    const Case cases[] = {
        {3, 0, 0},
        {3, 14, 14},  // west: 0..15
        {0, 0, 16},
        {0, 15, 31},  // north: 16..31
        {1, 7, 39},
        {1, 0, 32},  // east: 32..47
        {2, 14, 62},
        {2, 0, 48},  // south: 48..63
        {-1, 0, 0},
        {-1, 9, 9},                               // the start cell has no origin: its group is the first
        {-2, 0, -16},                             // the remainder keeps the sign
        {std::numeric_limits<int>::max(), 3, 3},  // no overflow on the way
    };
    for (const Case& c : cases) {
        // The trace names both inputs, so a failing case can be found in the table.
        SCOPED_TRACE(testing::Message() << c.origination << "/" << c.degree);
        EXPECT_EQ(TileNames::getWaterIndex(c.origination, c.degree), c.index);
    }
}

}  // namespace
}  // namespace quorvel::test
