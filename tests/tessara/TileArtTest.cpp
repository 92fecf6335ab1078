#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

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

// The pictures of the named tiles' alternatives, each one texture of straight (not premultiplied)
// RGBA.
std::vector<const std::vector<uint8_t>*> tilePictures(const TileSet& set,
                                                      std::initializer_list<const char*> tileNames) {
    std::vector<const std::vector<uint8_t>*> pictures;
    for (const char* tileName : tileNames) {
        auto tile = set.getPrimary(tileName);
        if (!tile) throw std::runtime_error(std::string("no tile ") + tileName);
        std::vector<std::string> names;
        tile->appendTextureNames(names);
        for (const auto& n : names) {
            auto grid = TextureManager::getTexture(n);
            if (!grid) throw std::runtime_error("no picture " + n);
            for (Texture* t : grid->getAllTextures()) pictures.push_back(&t->getData());
        }
    }
    return pictures;
}

// Mean luminance of every picture of a tile's alternatives, each texel weighted by its opacity
// (a wall tile is mostly transparent: only the wall itself counts).
double meanLuminance(const TileSet& set, const char* tileName) {
    double sum = 0, weight = 0;
    for (const auto* px : tilePictures(set, {tileName})) {
        for (size_t i = 0; i + 3 < px->size(); i += 4) {
            const double a = (*px)[i + 3] / 255.0;
            sum += a * relativeLuminance((*px)[i], (*px)[i + 1], (*px)[i + 2]);
            weight += a;
        }
    }
    if (weight <= 0) throw std::runtime_error(std::string("tile ") + tileName + " draws nothing");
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

// --- Colour difference (CIEDE2000) -------------------------------------------------------------

struct Lab {
    double L, a, b;
};

double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double linearToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// CIE L*a*b* of a linear-light sRGB colour (channels 0..1), through XYZ with the D65 white.
Lab linearToLab(const std::array<double, 3>& rgb) {
    const auto [r, g, b] = rgb;
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

Lab srgbToLab(int r, int g, int b) {
    return linearToLab({srgbToLinear(r / 255.0), srgbToLinear(g / 255.0), srgbToLinear(b / 255.0)});
}

// The CIEDE2000 colour difference with the reference weights kL = kC = kH = 1.
double ciede2000(const Lab& c1, const Lab& c2) {
    constexpr double kPi = 3.14159265358979323846;
    auto rad = [](double deg) { return deg * kPi / 180; };
    auto pow7 = [](double v) { return std::pow(v, 7); };
    const double p25 = pow7(25);
    const double cBar = (std::hypot(c1.a, c1.b) + std::hypot(c2.a, c2.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(pow7(cBar) / (pow7(cBar) + p25)));
    const double a1 = (1 + g) * c1.a, a2 = (1 + g) * c2.a;
    const double cp1 = std::hypot(a1, c1.b), cp2 = std::hypot(a2, c2.b);
    auto hue = [&](double a, double b) {
        if (a == 0 && b == 0) return 0.0;
        const double h = std::atan2(b, a) * 180 / kPi;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(a1, c1.b), h2 = hue(a2, c2.b);
    const bool achromatic = cp1 * cp2 == 0;
    double dh = achromatic ? 0 : h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    const double dL = c2.L - c1.L, dC = cp2 - cp1;
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2));
    const double lBar = (c1.L + c2.L) / 2, cpBar = (cp1 + cp2) / 2;
    double hBar = h1 + h2;
    if (!achromatic) {
        if (std::fabs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2;
        else
            hBar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) +
                     0.32 * std::cos(rad(3 * hBar + 6)) - 0.20 * std::cos(rad(4 * hBar - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double rc = 2 * std::sqrt(pow7(cpBar) / (pow7(cpBar) + p25));
    const double l50 = (lBar - 50) * (lBar - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cpBar, sh = 1 + 0.015 * cpBar * t;
    const double rt = -std::sin(rad(2 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// The published test data of CIEDE2000 (Sharma, Wu and Dalal, 2005): each pair of L*a*b* colours
// with its difference to four decimals. The pairs probe the hue wrap-around at 0 and 360
// degrees, the neutral axis, the blue rotation term and dark colours.
TEST(TileArtTest, ColourDifferenceMatchesThePublishedPairs) {
    struct Pair {
        Lab one, two;
        double expected;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, -1.1848, -84.8006}, {50, 0, -82.7485}, 1.0000},
        {{50, -0.9009, -85.5211}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, -1, 2}, {50, 0, 0}, 2.3669},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0009}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0010}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0011}, 7.2195},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0012}, 7.2195},
        {{50, -0.0010, 2.4900}, {50, 0.0009, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0010, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0011, -2.4900}, 4.7461},
        {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{50, 2.5, 0}, {50, 3.2972, 0}, 1.0000},
        {{50, 2.5, 0}, {50, 1.8634, 0.5757}, 1.0000},
        {{50, 2.5, 0}, {50, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    int n = 0;
    for (const Pair& p : pairs) {
        SCOPED_TRACE("pair " + std::to_string(++n));
        EXPECT_NEAR(ciede2000(p.one, p.two), p.expected, 5e-5);
        EXPECT_NEAR(ciede2000(p.two, p.one), p.expected, 5e-5);  // symmetric
    }
    // The way in from sRGB: white and the primaries at their published L*a*b* values.
    struct Known {
        int r, g, b;
        Lab lab;
    };
    for (const Known& k : {Known{255, 255, 255, {100, 0, 0}}, Known{255, 0, 0, {53.2408, 80.0925, 67.2032}},
                           Known{0, 255, 0, {87.7347, -86.1827, 83.1793}},
                           Known{0, 0, 255, {32.2970, 79.1875, -107.8602}}, Known{119, 119, 119, {50.0327, 0, 0}}}) {
        const Lab lab = srgbToLab(k.r, k.g, k.b);
        EXPECT_NEAR(lab.L, k.lab.L, 2e-3) << k.r << "," << k.g << "," << k.b;
        EXPECT_NEAR(lab.a, k.lab.a, 2e-3) << k.r << "," << k.g << "," << k.b;
        EXPECT_NEAR(lab.b, k.lab.b, 2e-3) << k.r << "," << k.g << "," << k.b;
    }
}

// The mean colour, in linear light, of a tile's pictures with each texel weighted by its opacity:
// the colour a cell of it shows from a little way off, where its texels run together. With
// `floors`, every picture is laid over each floor picture as the maze view draws it (a texel
// passing the alpha test covers the floor, any other leaves the floor beneath showing).
std::array<double, 3> meanColour(const std::vector<const std::vector<uint8_t>*>& pictures,
                                 const std::vector<const std::vector<uint8_t>*>& floors = {}) {
    std::array<double, 3> sum{};
    double weight = 0;
    auto add = [&](const std::vector<uint8_t>& px, const std::vector<uint8_t>* under) {
        if (under && under->size() != px.size()) throw std::runtime_error("a tile and the floor differ in size");
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            const double a = px[i + 3] / 255.0;
            const uint8_t* shown = under && px[i + 3] <= 127 ? &(*under)[i] : &px[i];
            for (int c = 0; c < 3; ++c) sum[size_t(c)] += a * srgbToLinear(shown[c] / 255.0);
            weight += a;
        }
    };
    for (const auto* px : pictures) {
        if (floors.empty()) add(*px, nullptr);
        for (const auto* under : floors) add(*px, under);
    }
    if (weight <= 0) throw std::runtime_error("the tile draws nothing");
    for (double& c : sum) c /= weight;
    return sum;
}

std::string srgbText(const std::array<double, 3>& linear) {
    std::string text = "(";
    for (int c = 0; c < 3; ++c)
        text += (c ? "," : "") + std::to_string(int(std::lround(linearToSrgb(linear[size_t(c)]) * 255)));
    return text + ")";
}

// Once the flood spreads, a player still has to find the walls and the way under it: the flood
// must stand off both the walls and the open floor, and the hero's trail off the floor it lies
// on and off the flood that reaches it, by a colour difference seen at a glance (CIEDE2000 of at
// least 20) in every locale. The flood counts its rising and its full pictures, the trail its
// eight pieces, both as drawn over the floor.
TEST(TileArtTest, FloodAndTrailStandOffWallsAndFloorInEveryLocale) {
    constexpr double kAtAGlance = 20;
    std::ostringstream table;
    table << std::fixed << std::setprecision(1) << std::left << std::setw(10) << "locale" << std::setw(15) << "floor"
          << std::setw(15) << "wall" << std::setw(15) << "flood" << std::setw(15) << "trail"
          << "dE flood/wall  flood/floor  trail/floor  trail/flood\n";
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        auto set = readShippedSet(locale);
        auto generic = readShippedSet("generic");
        const auto floors = tilePictures(*set, {"floor"});
        const auto floor = meanColour(floors);
        const auto wall = meanColour(tilePictures(*set, {"wall_north", "wall_east", "wall_south", "wall_west"}));
        const auto flood = meanColour(tilePictures(*set, {"flood", "flooded"}), floors);
        const auto trail = meanColour(
            tilePictures(*generic, {"path_enter_north", "path_enter_east", "path_enter_south", "path_enter_west",
                                    "path_exit_north", "path_exit_east", "path_exit_south", "path_exit_west"}),
            floors);
        const double floodWall = ciede2000(linearToLab(flood), linearToLab(wall));
        const double floodFloor = ciede2000(linearToLab(flood), linearToLab(floor));
        const double trailFloor = ciede2000(linearToLab(trail), linearToLab(floor));
        const double trailFlood = ciede2000(linearToLab(trail), linearToLab(flood));
        table << std::setw(10) << locale << std::setw(15) << srgbText(floor) << std::setw(15) << srgbText(wall)
              << std::setw(15) << srgbText(flood) << std::setw(15) << srgbText(trail) << std::right << std::setw(13)
              << floodWall << std::setw(13) << floodFloor << std::setw(13) << trailFloor << std::setw(13) << trailFlood
              << std::left << "\n";
        EXPECT_GE(floodWall, kAtAGlance) << "flood against wall";
        EXPECT_GE(floodFloor, kAtAGlance) << "flood against floor";
        EXPECT_GE(trailFloor, kAtAGlance) << "trail against floor";
        // Where the flood reaches the trail, the flooded cells show at a glance.
        EXPECT_GE(trailFlood, kAtAGlance) << "trail against flood";
        generic->unload();
        set->unload();
    }
    std::cout << table.str();
}

// The tiki lava must read as molten rock and not as flat paint at the sizes a player sees it: from
// level 11's 37-pixel cells down to the 12 pixels of the largest mazes. Drawn as the maze view
// draws a flooded stretch, it shows both its dark crust and its glowing plates at each size.
TEST(TileArtTest, LavaShowsItsCrustAndItsGlowAtEveryCellSize) {
    GlWindow win(800, 600);
    auto set = readShippedSet("tiki");
    TextureManager::buildTextures();
    constexpr int kCells = 12;
    for (int cell : {37, 30, 15, 12}) {
        SCOPED_TRACE("cell of " + std::to_string(cell) + " px");
        auto map = std::make_shared<TileMap>(set, std::make_shared<SpriteSet>(), kCells, kCells);
        for (int y = 0; y < kCells; ++y) {
            for (int x = 0; x < kCells; ++x) {
                map->addTile(x, y, std::make_shared<TileInstance>("floor", (x + y) % 4));
                map->addTile(x, y, std::make_shared<TileInstance>("flooded", (3 * x + y) % 4));
            }
        }
        BasicTileRenderer renderer(kCells * cell, kCells * cell, map);
        renderer.setScale(float(cell) / 32.0f);
        renderer.center();
        renderer.updateMap();
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.drawMap(win);
        const Frame frame;
        // Crust is what stays dark at this size, glow what stays nearly as bright as the plates.
        int crust = 0, glow = 0, all = 0;
        for (int y = 0; y < kCells * cell; ++y) {
            for (int x = 0; x < kCells * cell; ++x) {
                const uint32_t c = frame.at(x, y);
                const double l = relativeLuminance(uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8));
                crust += l < 0.2 ? 1 : 0;
                glow += l > 0.7 ? 1 : 0;
                ++all;
            }
        }
        std::cout << cell << " px cells: crust " << 100 * crust / all << "%, glow " << 100 * glow / all << "%\n";
        EXPECT_GE(double(crust) / all, 0.08) << "too little dark crust shows";
        EXPECT_GE(double(glow) / all, 0.5) << "too little of the lava glows";
    }
    set->unload();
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
