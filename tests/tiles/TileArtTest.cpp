#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>

#include "TilesSupport.h"
#include "support/GlFixture.h"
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

}  // namespace
}  // namespace quorvel::test
