#include <gtest/gtest.h>

#include <limits>

#include "maze/Maze.h"
#include "support/MazeViewSupport.h"

namespace quorvel::test {
namespace {

using tessara::Point;

using MazeLayoutTest = MazeViewTest;

TEST_F(MazeLayoutTest, BestScaleIsTheLargestWholeTileThatFitsTheWidth) {
    struct Case {
        int columns;
        float scale;
        int mazeWidth;
    };
    // Tiles are 32 pixels: 40, 30 and 28 pixels per cell fit into 600.
    for (const Case& c : {Case{15, 1.25f, 600}, Case{20, 0.9375f, 600}, Case{21, 0.875f, 588}}) {
        SCOPED_TRACE(c.columns);
        useMaze(c.columns, c.columns);
        EXPECT_FLOAT_EQ(view->calcBestScale(600), c.scale);
        EXPECT_FLOAT_EQ(view->getScale(), c.scale);
        EXPECT_EQ(view->getMazeWidth(), c.mazeWidth);
        EXPECT_EQ(view->getMazeHeight(), c.mazeWidth);
        EXPECT_EQ(view->getMazePreferredWidth(), 32 * c.columns);
    }
}

TEST_F(MazeLayoutTest, MazeIsCentredWhenItFitsAndAtTheOffsetAloneWhenNot) {
    useMaze(21, 21);  // 588 x 588 in the 600 x 600 area
    EXPECT_EQ(view->getMazeX(), 6);
    EXPECT_EQ(view->getMazeY(), 6);
    view->setOffset(3, -4);
    EXPECT_EQ(view->getMazeX(), 9);
    EXPECT_EQ(view->getMazeY(), 2);
    Point p;
    view->getMazeLocation(p);
    EXPECT_EQ(p, Point(9, 2));

    view->setScaleFactor(1.5f);  // 882 pixels: larger than the area
    EXPECT_EQ(view->getMazeWidth(), 882);
    EXPECT_EQ(view->getMazeX(), 3);
    EXPECT_EQ(view->getMazeY(), -4);
    view->clearOffset();
    EXPECT_EQ(view->getMazeX(), 0);
    EXPECT_EQ(view->getMazeY(), 0);
}

TEST_F(MazeLayoutTest, MouseMappingFollowsTheTurnedView) {
    useMaze(20, 20);  // 600 x 600 at (0, 0): the centre is (300, 300)
    struct Case {
        float rotation;
        Point mouse;
        Point mapped;
    };
    const int kMin = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        // 10 degrees cancel the 370: the identity.
        {10.0f, {400, 600}, {400, 600}},
        {10.0f, {17, 250}, {17, 250}},
        // No turn maps as a 10-degree turn: 100 right, 300 below -> 98.6 right, 291.4 below.
        {0.0f, {400, 600}, {398, 591}},
        // The centre stays the centre wherever the mapping is defined.
        {0.0f, {300, 300}, {300, 300}},
        {45.0f, {300, 300}, {300, 300}},
        {300.0f, {300, 300}, {300, 300}},
        // Turned edge-on (a = 90 degrees) the centre line maps nowhere.
        {280.0f, {300, 300}, {kMin, kMin}},
        {280.0f, {300, 10}, {kMin, kMin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " (" << c.mouse.x << ", " << c.mouse.y << ")");
        view->setRotation(c.rotation);
        view->transformMouseToMaze(c.mouse);
        EXPECT_EQ(view->getMouseOnMazeX(), c.mapped.x);
        EXPECT_EQ(view->getMouseOnMazeY(), c.mapped.y);
        EXPECT_EQ(view->getMouseLast(), c.mouse);
    }
}

TEST_F(MazeLayoutTest, HeroStandsOnTheEnginesAnchorInWindowPixels) {
    setupLevel(2);
    const Point& engineHero = engine->getAvatarLocation();
    EXPECT_EQ(view->getAvatarLocation(), engineHero);
    EXPECT_EQ(engineHero.x % 16, game::MazeView::kAnchorX);

    // A 22-column maze (27-pixel cells, 594 wide) lies 3 pixels into the area; the hero's
    // window pixels include that.
    useMaze(22, 22);
    view->setAvatarLocation(5 * 16 + 7, 3 * 16 + 15, false);
    Point local;
    view->getPixelLocation(5 * 16 + 7, 3 * 16 + 15, local);
    // Column 5 starts at 135, the anchor lies 7/16 of a cell into it; row 3 starts at 81.
    EXPECT_EQ(local, Point(135 + 11, 81 + 25));
    EXPECT_EQ(view->getAvatarPixels(), Point(3 + 146, 3 + 106));
}

TEST_F(MazeLayoutTest, OddSizedMazeFillsItsAreaAndTheMouseFindsItsCells) {
    useMaze(21, 21);  // 28-pixel cells from (6, 6) to (594, 594)
    const Points outside = {{3, 300}, {597, 300}, {300, 3}, {300, 597}};
    const Points inside = {{9, 300}, {590, 300}, {300, 9}, {300, 590}};
    const auto pageOut = pageOnly(outside), pageIn = pageOnly(inside);
    draw();
    window->savePng(screenshotPath("odd_maze.png"));
    EXPECT_EQ(pixels(outside), pageOut);
    const auto in = pixels(inside);
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NE(in[i], pageIn[i]) << inside[i].first << "," << inside[i].second;

    // Clicks anywhere in a cell find that cell, down to its sixteenths.
    view->setRotation(10.0f);  // the mouse mapping's identity
    struct Case {
        Point mouse, units;
    };
    for (const Case& c : {Case{{6 + 5 * 28 + 20, 6 + 3 * 28 + 4}, {5 * 16 + 11, 3 * 16 + 2}},
                          Case{{6 + 5 * 28 + 27, 6 + 3 * 28 + 27}, {5 * 16 + 15, 3 * 16 + 15}}, Case{{6, 6}, {0, 0}},
                          Case{{593, 593}, {20 * 16 + 15, 20 * 16 + 15}}}) {
        view->transformMouseToMaze(c.mouse);
        Point units;
        view->getMapLocationFromPixels(view->getMouseOnMazeX(), view->getMouseOnMazeY(), units);
        EXPECT_EQ(units, c.units) << c.mouse.x << "," << c.mouse.y;
    }
    // 30-pixel cells: the right half of a cell is still that cell.
    useMaze(20, 20);
    Point units;
    view->getMapLocationFromPixels(2 * 30 + 29, 30 + 29, units);
    EXPECT_EQ(units, Point(2 * 16 + 15, 16 + 15));
}

}  // namespace
}  // namespace quorvel::test
