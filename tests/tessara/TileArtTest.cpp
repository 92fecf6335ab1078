#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>

#include "support/GlFixture.h"
#include "support/TilesSupport.h"
#include "tessara/BasicTileRenderer.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/TextureManager.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;

const char* const kLocales[] = {"jungle", "tiki", "mountains", "temple", "prison"};

std::shared_ptr<TileSet> readShippedSet(const std::string& name) {
    auto loc = quorvel::util::ResourceArchive::findEmbedded("media/tiles/" + name + ".tls");
    if (!loc) throw std::runtime_error("not embedded: " + name);
    auto in = loc->open();
    tessara::util::DataInputStream data(*in);
    return TileSet::read(data);
}

// Relative luminance of an sRGB colour, as the web's accessibility guidelines define it.
double relativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
    auto lin = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// Mean luminance of every picture of a tile's alternatives, each texel weighted by its opacity
// (a wall tile is mostly transparent: only the wall itself counts).
double meanLuminance(const TileSet& set, const std::string& tileName) {
    auto tile = set.getPrimary(tileName);
    if (!tile) throw std::runtime_error("no tile " + tileName);
    std::vector<std::string> names;
    tile->appendTextureNames(names);
    double sum = 0, weight = 0;
    for (const auto& n : names) {
        auto grid = TextureManager::getTexture(n);
        if (!grid) throw std::runtime_error("no picture " + n);
        for (Texture* t : grid->getAllTextures()) {
            const auto& px = t->getData();
            for (size_t i = 0; i + 3 < px.size(); i += 4) {
                const double a = px[i + 3] / 255.0;
                sum += a * relativeLuminance(px[i], px[i + 1], px[i + 2]);
                weight += a;
            }
        }
    }
    if (weight <= 0) throw std::runtime_error("tile " + tileName + " draws nothing");
    return sum / weight;
}

double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The walls are what a player follows through a maze of 40 cells of 15 pixels: in every locale
// they must stand off the floor by at least 3:1.
TEST(TileArtTest, WallsStandOffTheFloorInEveryLocale) {
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        auto set = readShippedSet(locale);
        const double floor = meanLuminance(*set, "floor");
        double wall = 0;
        for (const char* w : {"wall_north", "wall_east", "wall_south", "wall_west"}) wall += meanLuminance(*set, w) / 4;
        const double ratio = contrastRatio(floor, wall);
        std::cout << std::fixed << std::setprecision(3) << locale << ": floor " << floor << ", wall " << wall
                  << ", contrast " << std::setprecision(2) << ratio << ":1\n";
        EXPECT_GE(ratio, 3.0);
        set->unload();
    }
}

// What a list of tiles in the middle cell of a 3 x 3 map covers on the screen, drawn as the maze
// view draws it (alpha test on) at a cell size of `cell` pixels: true where a tile left a pixel.
std::vector<bool> coverage(GlWindow& win, const std::shared_ptr<TileSet>& set,
                           const std::vector<std::pair<std::string, int>>& tiles, int cell) {
    auto map = std::make_shared<TileMap>(set, std::make_shared<SpriteSet>(), 3, 3);
    for (const auto& [name, index] : tiles) map->addTile(1, 1, std::make_shared<TileInstance>(name, index));
    BasicTileRenderer renderer(3 * cell, 3 * cell, map);
    renderer.setScale(float(cell) / 32.0f);
    renderer.center();
    renderer.updateMap();
    // A clear colour that no tile uses, so dark ink counts as drawn.
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.drawMap(win);
    const Frame frame;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<bool> drawn;
    for (int y = 0; y < 3 * cell; ++y)
        for (int x = 0; x < 3 * cell; ++x) drawn.push_back(frame.at(x, y) != rgba(255, 0, 255));
    return drawn;
}

// An exit's trapdoor and badge lie on the cell's open floor, clear of a wall on any side, at
// every cell size the game draws: level 1's 60 pixels, the largest jungle maze's 42, level 50's
// 15, its hardcore and deathwish sizes (10 and 7) and the rotating view's three quarters of those.
TEST(TileArtTest, ExitBadgesStayOnTheOpenFloorAtEveryCellSize) {
    GlWindow win(800, 600);
    auto set = readShippedSet("prison");
    ASSERT_TRUE(set->add(*readShippedSet("generic")));
    TextureManager::buildTextures();
    const std::vector<std::pair<std::string, int>> walls = {
        {"wall_north", 0}, {"wall_east", 0}, {"wall_south", 0}, {"wall_west", 0}};
    for (int cell : {60, 42, 15, 11, 10, 7, 5}) {
        SCOPED_TRACE("cell of " + std::to_string(cell) + " px");
        const std::vector<bool> wall = coverage(win, set, walls, cell);
        ASSERT_GT(std::count(wall.begin(), wall.end(), true), 0);
        std::string underWalls;
        for (int type = 0; type < 19; ++type) {
            const std::vector<bool> badge = coverage(win, set, {{"exit", 0}, {"exit_type", type}}, cell);
            int under = 0;
            for (size_t i = 0; i < badge.size(); ++i) under += badge[i] && wall[i] ? 1 : 0;
            ASSERT_GT(std::count(badge.begin(), badge.end(), true), 0) << "exit type " << type;
            if (under > 0) underWalls += " type " + std::to_string(type) + ": " + std::to_string(under) + " px;";
        }
        EXPECT_EQ(underWalls, "");
    }
    set->unload();
}

// Every exit's badge in a walled corridor of each locale at the largest and the smallest cells
// of the normal game, saved for a look.
TEST(TileArtTest, SheetOfTheExitBadges) {
    GlWindow win(800, 600);
    std::filesystem::path dir = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    for (const char* locale : kLocales) {
        auto set = readShippedSet(locale);
        ASSERT_TRUE(set->add(*readShippedSet("generic")));
        TextureManager::buildTextures();
        glClear(GL_COLOR_BUFFER_BIT);
        int y = 0;
        for (int cell : {60, 15}) {
            const int cols = std::min(19, 800 / cell);
            for (int first = 0; first < 19; first += cols) {
                auto map = std::make_shared<TileMap>(set, std::make_shared<SpriteSet>(), cols, 1);
                for (int x = 0; x < cols && first + x < 19; ++x) {
                    for (const char* t : {"floor", "exit", "wall_north", "wall_south", "wall_east", "wall_west"})
                        map->addTile(x, 0, std::make_shared<TileInstance>(t, 0));
                    map->addTile(x, 0, std::make_shared<TileInstance>("exit_type", first + x));
                }
                BasicTileRenderer renderer(cols * cell, cell, map);
                renderer.setScale(float(cell) / 32.0f);
                renderer.center();
                renderer.updateMap();
                glPushMatrix();
                glTranslatef(0.0f, float(-y), 0.0f);  // GL's y runs up the window
                renderer.drawMap(win);
                glPopMatrix();
                y += cell + 24;
            }
        }
        win.savePng((dir / (std::string("tiles_exit_badges_") + locale + ".png")).string());
        set->unload();
    }
}

}  // namespace
}  // namespace quorvel::test
