#include <gtest/gtest.h>

#include <filesystem>

#include "support/GlFixture.h"
#include "support/TilesSupport.h"
#include "tessara/IsometricTileRenderer.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;

class IsometricRendererTest : public ClockTest {
protected:
    // A map of w x h cells on tw x th diamonds whose floor drawable records the cell it stands for.
    std::shared_ptr<TileMap> makeMap(int w, int h, int tw = 64, int th = 32) {
        auto set = std::make_shared<TileSet>(tw, th);
        auto floor = std::make_shared<Tile>("floor");
        floor->addDrawable(fake("floor", tw, th));
        set->addPrimary(floor);
        auto sprites = std::make_shared<SpriteSet>();
        auto s = std::make_shared<Sprite>();
        s->addDrawable("default", fake("hero", 20, 30));
        sprites->put("hero", s);
        auto map = std::make_shared<TileMap>(set, sprites, w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) map->addTile(x, y, std::make_shared<TileInstance>("floor", 0));
        return map;
    }
    static std::shared_ptr<SpriteInstance> hero() { return std::make_shared<SpriteInstance>("hero"); }
};

TEST_F(IsometricRendererTest, SpriteOffsetsFollowTheDiamondAtTheNextUpdate) {
    IsometricTileRenderer r(640, 480, makeMap(4, 4));
    auto s = hero();
    r.addSprite(s, 8, 8);
    EXPECT_EQ(s->getOffsetX(), 32);  // the top-down rule until the next updateMap
    EXPECT_EQ(s->getOffsetY(), 16);
    r.moveSprite(s, 12, 4);
    EXPECT_EQ(s->getOffsetX(), (12 * 64) / 16);
    r.updateMap();
    EXPECT_EQ(s->getOffsetX(), (12 - 4) * 2 + 32);
    EXPECT_EQ(s->getOffsetY(), (6 + 2) * 2);
    EXPECT_TRUE(r.hasSprite(s));
    r.removeSprite(s);
    EXPECT_FALSE(r.hasSprite(s));
}

TEST_F(IsometricRendererTest, ViewGeometryFromTheCentre) {
    IsometricTileRenderer r(640, 480, makeMap(8, 8));
    r.center();
    r.updateMap();
    EXPECT_EQ(r.getLocation(), Point(64, 64));
    // 4 - 7.5 - 5 + 0.5 = -8 and 4 - 7.5 + 5 + 0.5 = 2
    EXPECT_EQ(r.getTopLeft(), Point(-8, 2));
    EXPECT_EQ(r.getScreenXOffset(), -32);  // (640 % 128) / 128 x 64 - 32
    EXPECT_EQ(r.getScreenYOffset(), 16);   // (480 % 64) / 64 x 32
    EXPECT_EQ(r.getPrestepX(), 0);
    r.setLocation(64 + 6, 64 + 2);
    r.updateMap();
    EXPECT_EQ(r.getPrestepX(), (6 - 2) * 2);
    EXPECT_EQ(r.getPrestepY(), (3 + 1) * 2);
}

TEST_F(IsometricRendererTest, PixelLocationsOfMapPositions) {
    IsometricTileRenderer r(640, 480, makeMap(4, 4));
    struct Case {
        int x16, y16, px, py;
    } cases[] = {
        {0, 0, 32, 0},                  // even column: half a tile to the right
        {16, 0, 64, 0},                 // odd column
        {16 + 8, 16, 64 + 16, 32 + 8},  // (8 / 2 + 0) x 2
        {32 + 15, 0, 128 + 32 + 30, 14},
    };
    for (const auto& c : cases) {
        Point p;
        r.getPixelLocationFromCoords(p, c.x16, c.y16);
        EXPECT_EQ(p, Point(c.px, c.py)) << c.x16 << "," << c.y16;
    }
}

// The diamond picking: the square cell's corners belong to the neighbours along the map axes.
TEST_F(IsometricRendererTest, PicksTheDiamondUnderAPixel) {
    IsometricTileRenderer r(640, 480, makeMap(8, 8));
    r.setLocation(16 * 20, 16 * 20);  // positive cells, so that x16 / 16 is the cell
    r.updateMap();
    const Point tl = r.getTopLeft();
    const int ox = r.getScreenXOffset();
    const int oy = r.getScreenYOffset();
    struct Case {
        int b, a, dx, dy;
    } cases[] = {
        {32, 16, 0, 0},        // the square's centre is its own diamond
        {62, 2, 0, -1},        // top-right corner
        {62, 30, 1, 0},        // bottom-right corner
        {2, 30, 0, 1},         // bottom-left corner
        {2, 2, -1, 0},         // top-left corner
        {64 + 32, 16, 1, -1},  // one square to the right: one step along x, one back along y
        {32, 32 + 16, 1, 1},   // one square down: one step along both
    };
    for (const auto& c : cases) {
        Point cell;
        r.getTileLocationFromPixels(cell, c.b + ox, c.a + oy);
        EXPECT_EQ(cell, Point(tl.x + c.dx, tl.y + c.dy)) << c.b << "," << c.a;
        Point pos;
        r.getMapLocationFromPixels(pos, c.b + ox, c.a + oy);
        EXPECT_EQ(Point(pos.x / 16, pos.y / 16), cell) << c.b << "," << c.a;
        EXPECT_GE(pos.x & 15, 0);
    }
    // The diamond's centre is the middle of the cell.
    Point pos;
    r.getMapLocationFromPixels(pos, 32 + ox, 16 + oy);
    EXPECT_EQ(pos, Point(tl.x * 16 + 8, tl.y * 16 + 8));
}

TEST_F(IsometricRendererTest, OrdersSpritesAlongTheDiagonalAndRefusesOtherObjects) {
    SpriteInstance a("hero"), b("hero");
    a.setLocation(16, 32);
    b.setLocation(32, 0);
    EXPECT_GT(IsometricTileRenderer::compare(a, b), 0);  // sum 48 after sum 32
    EXPECT_FALSE(IsometricTileRenderer::equals(a, b));
    b.setLocation(16, 32);
    EXPECT_TRUE(IsometricTileRenderer::equals(a, b));
    Tile t("floor");
    try {
        IsometricTileRenderer::compare(a, t);
        FAIL() << "a tile was compared";
    } catch (const IllegalArgumentError& e) {
        EXPECT_STREQ(e.what(), "IsometricTileRenderer cannot handle quorvel::tessara::Tile");
    }
    EXPECT_THROW(IsometricTileRenderer::equals(t, a), IllegalArgumentError);
}

// Cells are walked in half-row strips along the diagonals; a cell's sprites follow its tiles.
TEST_F(IsometricRendererTest, DrawsEachCellOnceWithItsSpritesRightAfterIt) {
    IsometricTileRenderer r(320, 240, makeMap(3, 3));
    r.center();
    auto far = hero(), near = hero();
    r.addSprite(near, 2 * 16 + 8, 2 * 16 + 8);
    r.addSprite(far, 8, 8);
    r.updateMap();
    r.drawMap(800, 600);
    int floors = 0;
    std::vector<std::string> order;
    for (const auto& c : drawLog()) {
        if (c.name == "floor") ++floors;
        order.push_back(c.name);
    }
    EXPECT_EQ(floors, 9);
    ASSERT_EQ(order.size(), 11u);
    // The far sprite right after the first cell drawn, the near one after the last.
    EXPECT_EQ(order[0], "floor");
    EXPECT_EQ(order[1], "hero");
    EXPECT_EQ(order.back(), "hero");
    EXPECT_FALSE(r.isRendering());
}

// Diamonds whose doubled size no int holds are still drawn: the strips are walked in 64 bits, not
// wrapped before the view's edge.
TEST_F(IsometricRendererTest, DiamondsOfLargeTilesAreDrawn) {
    const int side = 1 << 30;
    IsometricTileRenderer r(640, 480, makeMap(2, 2, side, side / 2));
    r.center();
    r.updateMap();
    r.drawMap(800, 600);
    int floors = 0;
    for (const auto& c : drawLog()) floors += c.name == "floor";
    EXPECT_GT(floors, 0);
}

TEST_F(IsometricRendererTest, ScaledTilesAndAZeroScale) {
    IsometricTileRenderer r(640, 480, makeMap(4, 4));
    r.setScale(0.5f);
    EXPECT_EQ(r.tileWidth(), 32);
    EXPECT_EQ(r.tileHeight(), 16);
    Point p;
    r.getMapLocationFromPixels(p, 100, 100);  // tiles too small for whole sub-steps: no crash
    r.setScale(0.01f);
    EXPECT_THROW(r.updateMap(), ArithmeticError);
}

// A small map on screen: the nearer of two overlapping sprites covers the farther one.
TEST_F(IsometricRendererTest, NearerSpriteCoversTheFartherOnScreen) {
    GlWindow win(800, 600);
    const uint32_t grass = rgba(60, 140, 60), dark = rgba(30, 90, 40), red = rgba(220, 40, 30),
                   blue = rgba(40, 60, 220);
    // A diamond on a 64 x 32 texture: texels outside it are transparent.
    auto diamond = [](uint32_t colour) {
        return std::make_shared<TextureWrapper>(makeTexture(64, 32, 64, 32, [=](int x, int y) {
            int dx = std::abs(2 * x - 63), dy = std::abs(2 * y - 31);
            return dx * 32 + dy * 64 <= 64 * 32 ? colour : 0u;
        }));
    };
    TextureManager::addTexture("iso_grass", diamond(grass));
    TextureManager::addTexture("iso_dark", diamond(dark));
    TextureManager::addTexture("iso_red", solidGrid(24, 48, red));
    TextureManager::addTexture("iso_blue", solidGrid(24, 48, blue));
    TextureManager::buildTextures();

    auto set = std::make_shared<TileSet>(64, 32);
    auto grassTile = std::make_shared<Tile>("grass");
    grassTile->addDrawable(std::make_shared<TextureRef>("iso_grass"));
    auto darkTile = std::make_shared<Tile>("dark");
    darkTile->addDrawable(std::make_shared<TextureRef>("iso_dark"));
    set->addPrimary(grassTile);
    set->addPrimary(darkTile);
    auto sprites = std::make_shared<SpriteSet>();
    for (const char* c : {"red", "blue"}) {
        auto s = std::make_shared<Sprite>();
        s->addDrawable("default", std::make_shared<TextureRef>(std::string("iso_") + c));
        sprites->put(c, s);
    }
    auto map = std::make_shared<TileMap>(set, sprites, 6, 6);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            map->addTile(x, y, std::make_shared<TileInstance>((x + y) % 2 ? "dark" : "grass", 0));
    IsometricTileRenderer r(800, 600, map);
    r.center();
    auto farSprite = std::make_shared<SpriteInstance>("red");
    auto nearSprite = std::make_shared<SpriteInstance>("blue");
    r.addSprite(farSprite, 2 * 16 + 8, 2 * 16 + 8);
    r.addSprite(nearSprite, 3 * 16 + 8, 3 * 16 + 8);
    r.updateMap();
    win.clear();
    r.drawMap(win);
    std::filesystem::path dir = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    win.savePng((dir / "isometric_map.png").string());

    // Where the two sprites overlap, the nearer (blue) one is seen.
    Point farAt, nearAt;
    r.getPixelLocationFromCoords(farAt, farSprite->getX(), farSprite->getY());
    r.getPixelLocationFromCoords(nearAt, nearSprite->getX(), nearSprite->getY());
    int blues = 0, reds = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) {
            uint32_t p = win.pixel(x, y);
            blues += p == blue;
            reds += p == red;
        }
    EXPECT_GT(blues, 200);
    EXPECT_GT(reds, 0);
    EXPECT_LT(reds, blues);  // part of the far sprite is hidden
    for (const char* n : {"iso_grass", "iso_dark", "iso_red", "iso_blue"}) TextureManager::removeTexture(n);
}

}  // namespace
}  // namespace quorvel::test
