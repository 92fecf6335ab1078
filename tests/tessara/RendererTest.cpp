/*
 * Exercises BasicTileRenderer on square-tile maps, checking view geometry, sprite placement and
 * order, scale limits and the conversions between map positions, pixels and cells. Map positions
 * count sixteen steps per cell, so with 32-pixel tiles each step is 2 pixels; the expected
 * presteps and offsets rely on that. setLocation and center do not change the top-left, screen
 * offsets or presteps until updateMap runs, so every geometry check comes after an updateMap. Draw
 * calls from the fake drawables are read back through drawLog.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "support/TilesSupport.h"
#include "tessara/BasicTileRenderer.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;

class RendererTest : public ClockTest {
protected:
    // Builds a w x h map where every cell holds one "floor" tile of tile x tile pixels, plus a
    // sprite set with a 20 x 30 "hero"; both drawables are fakes whose draws land in drawLog under
    // those names.
    std::shared_ptr<TileMap> makeMap(int w, int h, int tile = 32) {
        auto set = std::make_shared<TileSet>(tile, tile);
        auto t = std::make_shared<Tile>("floor");
        t->addDrawable(fake("floor", tile, tile));
        set->addPrimary(t);
        auto sprites = std::make_shared<SpriteSet>();
        auto s = std::make_shared<Sprite>();
        s->addDrawable("default", fake("hero", 20, 30));
        sprites->put("hero", s);
        auto map = std::make_shared<TileMap>(set, sprites, w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) map->addTile(x, y, std::make_shared<TileInstance>("floor", 0));
        return map;
    }
    // Collects the distinct x positions of floor draws, so repeated columns collapse and the set
    // shows which columns were drawn, not how often.
    std::set<int> drawnXs() {
        std::set<int> xs;
        for (const auto& c : drawLog())
            if (c.name == "floor") xs.insert(c.x);
        return xs;
    }
};

TEST_F(RendererTest, EvenMapIsCentredWithMargins) {
    // Four 32-pixel tiles are 128 pixels wide, leaving (160 - 128) / 2 = 16 on each side; center
    // puts the location at 4 x 16 / 2 = 32 steps.
    BasicTileRenderer r(160, 160, makeMap(4, 4));
    r.center();
    r.updateMap();
    EXPECT_EQ(r.getLocation(), Point(32, 32));
    EXPECT_EQ(r.getTopLeft(), Point(0, 0));
    EXPECT_EQ(r.getScreenXOffset(), 16);
    EXPECT_EQ(r.getScreenYOffset(), 16);
    EXPECT_EQ(r.getPrestepX(), 0);
    r.drawMap(800, 600);
    EXPECT_EQ(drawnXs(), (std::set<int>{16, 48, 80, 112}));
    EXPECT_EQ(drawLog().size(), 16u);
    EXPECT_EQ(drawLog().front().y, 16);
    EXPECT_FALSE(r.isRendering());
}

TEST_F(RendererTest, OddMapSitsHalfATileOff) {
    // Five 32-pixel columns fill the 160-pixel view exactly, yet centring at 2.5 cells (40 steps)
    // still shifts the map 16 pixels right, so the last column starts at 144 and runs past the
    // view's edge.
    BasicTileRenderer r(160, 160, makeMap(5, 5));
    r.center();
    r.updateMap();
    EXPECT_EQ(r.getLocation(), Point(40, 40));
    EXPECT_EQ(r.getTopLeft(), Point(0, 0));
    EXPECT_EQ(r.getScreenXOffset(), 16);
    EXPECT_EQ(r.getPrestepX(), 0);
    r.drawMap(800, 600);
    EXPECT_EQ(drawnXs(), (std::set<int>{16, 48, 80, 112, 144}));
    // Rows go on two tile heights below the view, so all 25 cells are drawn.
    EXPECT_EQ(drawLog().size(), 25u);
}

TEST_F(RendererTest, SubTilePositionsBecomePrestepsAndOffsets) {
    BasicTileRenderer r(160, 160, makeMap(4, 4));
    // 37 and 70 split into cell 2 step 5 and cell 4 step 6; after updateMap the top-left sits two
    // cells back from that cell on each axis, and each step becomes 2 pixels of prestep.
    r.setLocation(37, 70);
    EXPECT_EQ(r.getTopLeft(), Point(-2, -2));  // as the constructor left it: no updateMap yet
    r.updateMap();
    EXPECT_EQ(r.getTopLeft(), Point(2 - 2, 4 - 2));
    EXPECT_EQ(r.getPrestepX(), 2 * 5);
    EXPECT_EQ(r.getPrestepY(), 2 * 6);

    auto hero = std::make_shared<SpriteInstance>("hero");
    r.addSprite(hero, 37, 70);
    EXPECT_EQ(hero->getLocation(), Point(37, 70));
    // The sprite's offsets come from its own sub-cell steps at 2 pixels each, 5 x 2 and 6 x 2,
    // matching the presteps here.
    EXPECT_EQ(hero->getOffsetX(), 10);
    EXPECT_EQ(hero->getOffsetY(), 12);
    EXPECT_TRUE(r.hasSprite(hero));
    // Clearing the log makes back() the last draw of this frame, which is the sprite, drawn after
    // all tiles.
    drawLog().clear();
    r.drawMap(800, 600);
    const DrawCall& h = drawLog().back();
    EXPECT_EQ(h.name, "hero");
    // Cell (2, 4) is at ((2 - 0) x 32 - 10 + 16, (4 - 2) x 32 - 12 + 16); bottom centre plus offsets.
    EXPECT_EQ(h.x, 70 + 10 - 10);
    EXPECT_EQ(h.y, 68 + 12 - 30);
    r.removeSprite(hero);
    EXPECT_FALSE(r.hasSprite(hero));
}

TEST_F(RendererTest, LowerSpritesDrawLaterAndEqualRowsNewestFirst) {
    BasicTileRenderer r(160, 160, makeMap(4, 4));
    auto a = std::make_shared<SpriteInstance>("hero");
    auto b = std::make_shared<SpriteInstance>("hero");
    auto c = std::make_shared<SpriteInstance>("hero");
    // a and c share row position 40 and b is higher at 8, so b comes first; of the equal pair the
    // later-added c precedes a.
    r.addSprite(a, 0, 40);
    r.addSprite(b, 16, 8);
    r.addSprite(c, 32, 40);
    std::vector<SpriteInstance*> order;
    for (const auto& s : r.getSprites()) order.push_back(s.get());
    EXPECT_EQ(order, (std::vector<SpriteInstance*>{b.get(), c.get(), a.get()}));
    // Moving a, even to the spot it already holds, makes it the newest sprite at row 40, so it now
    // precedes c.
    r.moveSprite(a, 0, 40);
    order.clear();
    for (const auto& s : r.getSprites()) order.push_back(s.get());
    EXPECT_EQ(order, (std::vector<SpriteInstance*>{b.get(), a.get(), c.get()}));
}

TEST_F(RendererTest, ScaleAndPixelConversions) {
    BasicTileRenderer r(160, 160, makeMap(4, 4));
    r.setScale(0.5f);
    EXPECT_EQ(r.tileWidth(), 16);
    // 0.4 x 32 = 12.8 is truncated to 12.
    r.setScale(0.4f);
    EXPECT_EQ(r.tileWidth(), 12);
    // 0.01 x 32 = 0.32 truncates to a zero tile width, which updateMap rejects.
    r.setScale(0.01f);
    EXPECT_THROW(r.updateMap(), ArithmeticError);
    // A negative tile size would never reach the view's edge; sizes past the int range stop there.
    for (float bad : {-1.0f, -std::numeric_limits<float>::infinity(), std::nanf("")}) {
        r.setScale(bad);
        EXPECT_THROW(r.updateMap(), ArithmeticError) << bad;
    }
    // Huge scales clamp the tile width to INT32_MAX; drawing, sprite handling and the three
    // conversions at the int extremes must then run without crashing, and only the drawing is
    // checked for output.
    for (float vast : {1e10f, std::numeric_limits<float>::infinity()}) {
        r.setScale(vast);
        EXPECT_EQ(r.tileWidth(), INT32_MAX);
        auto hero = std::make_shared<SpriteInstance>("hero");
        hero->createAnimationInstance(*r.getMap()->getSpriteSet());
        r.addSprite(hero, 40, 40);
        r.setLocation(INT32_MAX, INT32_MAX);
        r.updateMap();
        drawLog().clear();
        r.drawMap(800, 600);
        EXPECT_FALSE(drawLog().empty());
        Point out;
        r.getPixelLocationFromCoords(out, INT32_MIN, INT32_MAX);
        r.getMapLocationFromPixels(out, INT32_MAX, INT32_MIN);
        r.getTileLocationFromPixels(out, INT32_MIN, INT32_MAX);
        r.removeSprite(hero);
    }
    // Restores the scale and location so the conversions below use 32-pixel tiles again.
    r.setScale(1.0f);
    r.setLocation(0, 0);

    r.setLocation(37, 70);
    r.updateMap();  // top-left (0, 2), presteps 10 and 12, screen offsets 16
    Point out;
    r.getPixelLocationFromCoords(out, 37, 70);
    // (32 x 37) / 16 - 10 = 64 and (32 x 38) / 16 - 12 = 64: the row first drops the top-left's 2
    // cells (32 steps), and each axis takes off its prestep.
    EXPECT_EQ(out, Point((32 * 37) / 16 - 10, (32 * (70 - 32)) / 16 - 12));
    r.getMapLocationFromPixels(out, 70, 68);
    // column (70 + 10 - 16) / 32 = 2, sub ((70 + 10) % 32) / 2 = 8; row (68 + 12 - 16) / 32 = 2,
    // sub ((68 + 12) % 32) / 2 = 8: the sub-position ignores the screen offset.
    EXPECT_EQ(out, Point(2 * 16 + 8, (2 + 2) * 16 + 8));
    // Cell (2, 4) is view column 2 plus top-left x 0, and view row 2 plus top-left y 2.
    r.getTileLocationFromPixels(out, 70, 68);
    EXPECT_EQ(out, Point(2, 4));

    // Tiles smaller than 16 pixels have no sub-tile pixels.
    BasicTileRenderer small(40, 40, makeMap(4, 4, 8));
    // 8-pixel tiles give 8 / 16 = 0 pixels per step, so every pixel maps to step 0 of its cell and
    // x stays a multiple of 16.
    small.center();
    small.updateMap();
    small.getMapLocationFromPixels(out, 5, 5);
    EXPECT_EQ(out.x % 16, 0);

    // With no map, updateMap and drawMap return without throwing and leave the renderer not
    // rendering.
    BasicTileRenderer none(100, 100, nullptr);
    none.updateMap();
    none.drawMap(800, 600);
    EXPECT_FALSE(none.isRendering());
}

}  // namespace
}  // namespace quorvel::test
