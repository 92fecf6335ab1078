/*
 * Renders tile maps and sprites in a real GL window and checks chosen pixels: a small hand-built
 * map with an animated hero, each shipped locale's tiles, a sheet of the shipped sprites, each
 * locale's flood pictures and the generic tile sheet. Each test registers textures, either its own
 * "gl_" ones or those read from embedded files, and calls TextureManager::buildTextures before
 * drawing. It then draws, saves a PNG under the build's screenshots directory and reads pixels
 * back. The fixture removes every "gl_" texture, while tests that load shipped files unload or
 * remove theirs. The clock comes from ClockTest, so animation frames change only when a test moves
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "support/GlFixture.h"
#include "support/TilesSupport.h"
#include "tessara/BasicTileRenderer.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/DirectionalAnimation.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;
using drawable::DefaultAnimation;
using drawable::Drawable;
using drawable::TextureRef;

std::string screenshot(const std::string& name) {
    // Creates the screenshots directory under the test binary directory if it is not there yet.
    std::filesystem::path dir = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::shared_ptr<TextureRef> ref(const std::string& n) { return std::make_shared<TextureRef>(n); }

class GlRenderTest : public ClockTest {
protected:
    void TearDown() override {
        // rfind from position 0 is a starts-with test on the name.
        for (const auto& n : TextureManager::getNames())
            if (n.rfind("gl_", 0) == 0) TextureManager::removeTexture(n);
        ClockTest::TearDown();
    }
};

TEST_F(GlRenderTest, SmallMapWithAnAnimatedSpriteLandsWhereExpected) {
    GlWindow win(800, 600);
    const uint32_t green = rgba(0, 160, 0), blue = rgba(0, 0, 220), red = rgba(220, 0, 0), yellow = rgba(240, 220, 0);
    TextureManager::addTexture("gl_floor", solidGrid(32, 32, green));
    // The wall's top eight texel rows are blue (texel rows run bottom-up), the rest transparent.
    TextureManager::addTexture("gl_wall", std::make_shared<TextureWrapper>(makeTexture(
                                              32, 32, 32, 32, [&](int, int y) { return y >= 24 ? blue : 0u; })));
    TextureManager::addTexture("gl_hero0", solidGrid(16, 24, red));
    TextureManager::addTexture("gl_hero1", solidGrid(16, 24, yellow));
    // Called once all textures are added and before any drawing.
    TextureManager::buildTextures();

    auto set = std::make_shared<TileSet>(32, 32);
    auto floor = std::make_shared<Tile>("floor");
    floor->addDrawable(ref("gl_floor"));
    auto wall = std::make_shared<Tile>("wall_north");
    // The wall is expected to show over the floor in the same cell.
    wall->setPriority(1);
    wall->addDrawable(ref("gl_wall"));
    set->addPrimary(floor);
    set->addPrimary(wall);
    auto sprites = std::make_shared<SpriteSet>();
    auto hero = std::make_shared<Sprite>();
    auto blink =
        std::make_shared<DefaultAnimation>(std::vector<std::shared_ptr<Drawable>>{ref("gl_hero0"), ref("gl_hero1")});
    // 10 frames per second is 100 ms per frame, which the steps to 1100 and 1101 ms probe.
    blink->setFPS(10);
    hero->addDrawable("default", blink);
    sprites->put("hero", hero);

    auto map = std::make_shared<TileMap>(set, sprites, 4, 4);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) map->addTile(x, y, std::make_shared<TileInstance>("floor", 0));
    map->addTile(1, 1, std::make_shared<TileInstance>("wall_north", 0));
    // The 4 x 4 map of 32 px cells is 128 px wide, and centring it in 160 px leaves a 16 px
    // margin, hence cells at 16 + 32 x column.
    BasicTileRenderer renderer(160, 160, map);
    renderer.center();
    renderer.updateMap();
    auto heroInstance = std::make_shared<SpriteInstance>("hero");
    heroInstance->createAnimationInstance(*sprites);
    at(1000);
    heroInstance->resetAnimation();
    // Standing at the bottom centre of cell (2, 3), as the maze view places the hero.
    renderer.addSprite(heroInstance, 2 * 16 + 8, 3 * 16 + 15);

    win.clear();
    renderer.drawMap(win);
    win.savePng(screenshot("tiles_probe_frame0.png"));
    // Cells start at 16 + 32 x column; the wall band is cell (1, 1)'s top 8 rows.
    EXPECT_EQ(win.pixel(20, 20), green);
    // Cell (1, 1) spans 48..79 on both axes, so its wall band is y 48..55: y 50 is in it and y 60
    // is below it.
    EXPECT_EQ(win.pixel(60, 50), blue);
    EXPECT_EQ(win.pixel(60, 60), green);
    EXPECT_EQ(win.pixel(143, 143), green);
    // 16 + 128 = 144 is the first pixel past the map, so it stays black.
    EXPECT_EQ(win.pixel(144, 144), rgba(0, 0, 0));
    EXPECT_EQ(win.pixel(10, 10), rgba(0, 0, 0));
    // The hero's 16 x 24 box stands on (96, 142): x 88..103, y 118..141.
    EXPECT_EQ(win.pixel(88, 118), red);
    EXPECT_EQ(win.pixel(103, 141), red);
    // Just left of the hero box and just below it, where the floor shows.
    EXPECT_EQ(win.pixel(87, 130), green);
    EXPECT_EQ(win.pixel(95, 142), green);

    // Exactly one frame time after the reset at 1000 ms.
    at(1100);
    renderer.animateSprites();
    win.clear();
    renderer.drawMap(win);
    EXPECT_EQ(win.pixel(95, 130), red);  // 100 ms is one frame time, not more
    at(1101);
    renderer.animateSprites();
    win.clear();
    renderer.drawMap(win);
    win.savePng(screenshot("tiles_probe_frame1.png"));
    EXPECT_EQ(win.pixel(95, 130), yellow);
}

// Each locale's shipped tiles on a small walled map with flood, exit, trail and the hero.
TEST_F(GlRenderTest, ShippedLocalesDrawLegibly) {
    GlWindow win(800, 600);
    auto open = [](const std::string& path) {
        auto loc = quorvel::util::ResourceArchive::findEmbedded(path);
        // A missing embedded file stops the test with its path instead of a null dereference.
        if (!loc) throw std::runtime_error("not embedded: " + path);
        return loc->open();
    };
    auto sprIn = open("media/quorvel.spr");
    tessara::util::DataInputStream sprData(*sprIn);
    // The sprites are read once and shared by every locale; their textures are removed by name at
    // the end.
    auto sprites = SpriteSet::read(sprData);
    for (const char* locale : {"jungle", "tiki", "mountains", "temple", "prison"}) {
        SCOPED_TRACE(locale);
        auto genIn = open("media/tiles/generic.tls");
        tessara::util::DataInputStream genData(*genIn);
        auto generic = TileSet::read(genData);
        auto in = open(std::string("media/tiles/") + locale + ".tls");
        tessara::util::DataInputStream data(*in);
        auto set = TileSet::read(data);
        // The generic set is merged into each locale's set, and add must report success.
        ASSERT_TRUE(set->add(*generic));
        TextureManager::buildTextures();

        const int cols = 8, rows = 6;
        auto map = std::make_shared<TileMap>(set, sprites, cols, rows);
        std::mt19937 rnd(3);
        for (int x = 0; x < cols; ++x) {
            for (int y = 0; y < rows; ++y) {
                // Floor variants come from a generator seeded with 3, so each picture is the same
                // every run.
                map->addTile(x, y, std::make_shared<TileInstance>("floor", int(rnd() % 4)));
                if (y == 0) map->addTile(x, y, std::make_shared<TileInstance>("wall_north", 0));
                if (y == rows - 1) map->addTile(x, y, std::make_shared<TileInstance>("wall_south", 0));
                if (x == 0) map->addTile(x, y, std::make_shared<TileInstance>("wall_west", 0));
                if (x == cols - 1) map->addTile(x, y, std::make_shared<TileInstance>("wall_east", 0));
            }
        }
        // An inner wall down column 3, rows 1..3, gives a wall to compare with the floor beside
        // it.
        for (int y = 1; y < 4; ++y) map->addTile(3, y, std::make_shared<TileInstance>("wall_east", 0));
        map->addTile(6, 4, std::make_shared<TileInstance>("exit", 0));
        map->addTile(6, 4, std::make_shared<TileInstance>("exit_type", 3));
        map->addTile(0, 0, std::make_shared<TileInstance>("flooded", 1));
        // The expression equals 14: group 0 (origin west, by the flood test's formula) at degree
        // 14.
        map->addTile(1, 0, std::make_shared<TileInstance>("flood", 3 * 16 + 7 - 16 * 3 + 7));  // from the west
        // 25 is group 1 (origin north) at degree 9.
        map->addTile(0, 1, std::make_shared<TileInstance>("flood", 1 * 16 + 9));               // from the north
        map->addTile(1, 1, std::make_shared<TileInstance>("path_exit_east", 0));
        map->addTile(2, 1, std::make_shared<TileInstance>("path_enter_west", 0));
        map->addTile(2, 1, std::make_shared<TileInstance>("path_exit_south", 0));

        // Eight by six cells of 32 px at scale 2 are 64 px each, so the view fits the map exactly
        // with no margin.
        BasicTileRenderer renderer(cols * 64, rows * 64, map);
        renderer.setScale(2.0f);
        renderer.center();
        renderer.updateMap();
        auto hero = std::make_shared<SpriteInstance>("hero", "run");
        hero->createAnimationInstance(*sprites);
        hero->setDirection(1);
        // At 4 px per unit, (40, 47) lands on (160, 188).
        renderer.addSprite(hero, 2 * 16 + 8, 2 * 16 + 15);
        win.clear();
        renderer.drawMap(win);
        win.savePng(screenshot(std::string("tiles_") + locale + ".png"));
        // A wall differs from the floor beside it; the hero's shirt is red.
        uint32_t wallPixel = win.pixel(64 * 3 + 2, 100);
        uint32_t floorPixel = win.pixel(64 * 4 + 20, 140);
        EXPECT_NE(wallPixel, floorPixel);
        // The 32 x 32 hero at scale 2 stands on (160, 188): its frame spans x 128..191, y 124..187;
        // frame pixel (13, 21) is on the shirt, clear of the arm and the direction arrow.
        uint32_t shirt = win.pixel(128 + 2 * 13, 124 + 2 * 21);
        // Red is the top byte of the packed colour: strong red, little green.
        EXPECT_GT(shirt >> 24, 150u);
        EXPECT_LT((shirt >> 16) & 0xFF, 100u);
        // Unloads this locale's textures before the next locale loads its own.
        set->unload();
    }
    std::vector<std::string> names;
    for (const auto& [n, s] : sprites->getSprites()) s->appendTextureNames(names);
    TextureManager::removeAllTextures(names);
}

// Every frame of every look of the hero in every direction, and the tiki, on one sheet.
TEST_F(GlRenderTest, SpriteSheetOfTheShippedSprites) {
    GlWindow win(800, 600);
    auto loc = quorvel::util::ResourceArchive::findEmbedded("media/quorvel.spr");
    ASSERT_TRUE(loc);
    auto in = loc->open();
    tessara::util::DataInputStream data(*in);
    auto sprites = SpriteSet::read(data);
    TextureManager::buildTextures();
    win.clear();
    auto hero = sprites->getSprite("hero");
    int row = 0;
    for (const char* look : {"idle", "run", "sink", "win"}) {
        // Each look is a DirectionalAnimation: one row per direction 36 px apart, one cell every
        // 70 px.
        auto anim = std::dynamic_pointer_cast<drawable::DirectionalAnimation>(hero->getDrawable(look));
        ASSERT_TRUE(anim);
        for (int d = 0; d < 4; ++d, ++row) {
            for (int cell = 0; cell < anim->length(); ++cell) {
                anim->drawCell(800, 600, 10 + cell * 70, 10 + row * 36, cell, d, 1.0f);
            }
        }
    }
    auto tiki = sprites->getSprite("tiki");
    for (int cell = 0; cell < 4; ++cell)
        std::dynamic_pointer_cast<DefaultAnimation>(tiki->getDrawable("default"))
            ->drawCell(800, 600, 500 + cell * 70, 10, cell);
    win.savePng(screenshot("sprites_sheet.png"));
    // The south-facing idle hero's shirt (frame pixel (13, 21)).
    EXPECT_GT(win.pixel(10 + 13, 10 + 2 * 36 + 21) >> 24, 150u);
    std::vector<std::string> names;
    for (const auto& [n, s] : sprites->getSprites()) s->appendTextureNames(names);
    TextureManager::removeAllTextures(names);
}

// The maze view picks a flood picture by ((origination + 1) mod 4) x 16 + degree: every picture
// it can pick must hold (degree + 1) sixteenths of water on the side the water came from, and no
// water on the far side. Also a sheet of all 63 pictures of each locale to look at.
TEST_F(GlRenderTest, ShippedFloodPicturesFillFromTheSideTheWaterCameFrom) {
    GlWindow win(800, 600);
    const uint32_t black = rgba(0, 0, 0);
    for (const char* locale : {"jungle", "tiki", "mountains", "temple", "prison"}) {
        SCOPED_TRACE(locale);
        auto loc = quorvel::util::ResourceArchive::findEmbedded(std::string("media/tiles/") + locale + ".tls");
        ASSERT_TRUE(loc);
        auto in = loc->open();
        tessara::util::DataInputStream data(*in);
        auto set = TileSet::read(data);
        TextureManager::buildTextures();
        auto flood = set->getPrimary("flood");
        ASSERT_TRUE(flood);
        // Four groups of 16 up to index 3 x 16 + 14 = 62, so 63 pictures.
        ASSERT_EQ(flood->numDrawables(), 63);
        win.clear();
        for (int i = 0; i < 63; ++i)
            set->drawTile(win.getWidth(), win.getHeight(), *flood, 8 + (i % 16) * 40, 8 + (i / 16) * 40, i);
        win.savePng(screenshot(std::string("tiles_flood_") + locale + ".png"));
        // Origination -1 (no direction) and 4 (centre) pick the west and north groups.
        for (int origin = -1; origin <= 4; ++origin) {
            for (int degree = 0; degree < 15; ++degree) {
                // Origin 3, degree 5 gives group 0, index 5, drawn at (208, 8).
                int index = ((origin + 1) % 4) * 16 + degree;
                int x0 = 8 + (index % 16) * 40, y0 = 8 + (index / 16) * 40;
                // Maps origin to 0..3, so -1 becomes 3 (west edge) and 4 becomes 0 (north edge),
                // matching the groups (0 and 1) the index picks for them; sides run north, east,
                // south, west.
                int side = (origin % 4 + 4) % 4;
                // Window pixel at `depth` pixels in from the origin edge, half way along it.
                auto at = [&](int depth) {
                    if (side == 0) return win.pixel(x0 + 16, y0 + depth);
                    if (side == 1) return win.pixel(x0 + 31 - depth, y0 + 16);
                    if (side == 2) return win.pixel(x0 + 16, y0 + 31 - depth);
                    return win.pixel(x0 + depth, y0 + 16);
                };
                // Each sixteenth of a 32 px tile is 2 px: degree 5 gives 12 px of water, so depths
                // 0..11 are wet and depth 12 is dry.
                int filled = 2 * (degree + 1);
                EXPECT_NE(at(0), black) << "origin " << origin << " degree " << degree;
                EXPECT_NE(at(filled - 1), black) << "origin " << origin << " degree " << degree;
                EXPECT_EQ(at(filled), black) << "origin " << origin << " degree " << degree;
                // The far edge stays dry even at degree 14, which fills 30 px.
                EXPECT_EQ(at(31), black) << "origin " << origin << " degree " << degree;
            }
        }
        set->unload();
    }
}

// The generic set's exit types and trail pieces on one sheet; every exit type looks different.
TEST_F(GlRenderTest, ShippedGenericTilesSheet) {
    GlWindow win(800, 600);
    auto loc = quorvel::util::ResourceArchive::findEmbedded("media/tiles/generic.tls");
    ASSERT_TRUE(loc);
    auto in = loc->open();
    tessara::util::DataInputStream data(*in);
    auto set = TileSet::read(data);
    TextureManager::buildTextures();
    win.clear();
    auto exitTile = set->getPrimary("exit");
    auto types = set->getPrimary("exit_type");
    ASSERT_TRUE(exitTile && types);
    // Each exit type is drawn over the exit base in the same cell, 40 px apart.
    for (int i = 0; i < types->numDrawables(); ++i) {
        set->drawTile(win.getWidth(), win.getHeight(), *exitTile, 8 + i * 40, 8, 0);
        set->drawTile(win.getWidth(), win.getHeight(), *types, 8 + i * 40, 8, i);
    }
    int column = 0;
    for (const char* way : {"enter", "exit"})
        for (const char* d : {"north", "east", "south", "west"}) {
            auto piece = set->getPrimary(std::string("path_") + way + "_" + d);
            ASSERT_TRUE(piece) << way << " " << d;
            // Trail pieces go in a second row at y 48: enter, then exit, for the four sides.
            set->drawTile(win.getWidth(), win.getHeight(), *piece, 8 + column++ * 40, 48, 0);
        }
    win.savePng(screenshot("tiles_generic.png"));
    // Identical 32 x 32 pixel blocks collapse in the set, so its size equals the type count only
    // if every type looks different.
    std::set<std::vector<uint32_t>> looks;
    for (int i = 0; i < types->numDrawables(); ++i) {
        std::vector<uint32_t> px;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) px.push_back(win.pixel(8 + i * 40 + x, 8 + y));
        looks.insert(px);
    }
    EXPECT_EQ(looks.size(), size_t(types->numDrawables()));
    set->unload();
}

}  // namespace
}  // namespace quorvel::test
