// tilegen: draws the tile sets and the sprite set and writes them with the engine's writers.
//   tilegen <output dir>    writes <dir>/media/tiles/*.tls and <dir>/media/quorvel.spr
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PictureCutter.h"
#include "SpriteArt.h"
#include "TileArt.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/DirectionalAnimation.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "tessara/util/DataOutputStream.h"
#include "util/Errors.h"

namespace {

using namespace quorvel;
using namespace quorvel::tessara;
using namespace quorvel::tessara::drawable;
using drawable::DefaultAnimation;
using drawable::DirectionalAnimation;
using drawable::Drawable;
using drawable::TextureRef;
using tools::LocalePalette;

// Tiles are square, so this value is used as both the width and the height of every tile set and
// picture.
constexpr int kTileSize = 32;
constexpr int kHeroSize = 32;
constexpr int kTikiSize = 64;
// Index d follows the header's numbering for origins and directions, 0 north to 3 west. It also
// names the wall, path and hero pictures.
const char* const kDirections[] = {"north", "east", "south", "west"};

// Cuts the picture into the registry under name and returns a reference to it.
std::shared_ptr<Drawable> picture(const std::string& name, cairo_surface_t* s) {
    // The texture registry is shared by every set built in this run. Locale pictures carry the
    // palette name as a prefix and generic ones carry "generic", so two palettes with the same
    // name would throw here.
    if (TextureManager::contains(name)) throw std::runtime_error("picture name used twice: " + name);
    // The pixels are copied into the registry's grid before the surface is destroyed. This
    // function takes over the surface, so callers must not destroy it themselves.
    auto grid = tools::cutPicture(s);
    cairo_surface_destroy(s);
    TextureManager::addTexture(name, grid);
    return std::make_shared<TextureRef>(name);
}

// alts is taken by value and each drawable is moved into the tile, in order. Its position becomes
// the variant index.
std::shared_ptr<Tile> tile(const std::string& name, int priority, std::vector<std::shared_ptr<Drawable>> alts) {
    auto t = std::make_shared<Tile>(name);
    t->setPriority(priority);
    for (auto& d : alts) t->addDrawable(std::move(d));
    return t;
}

// Written to "<path>.tmp" first and renamed, so a failed run leaves no half-written file.
void writeAtomically(const std::filesystem::path& path, const std::function<void(util::DataOutputStream&)>& write) {
    namespace fs = std::filesystem;
    // Creates any missing directories under the output dir, so a fresh output dir works.
    fs::create_directories(path.parent_path());
    fs::path tmp = path;
    tmp += ".tmp";
    try {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        util::DataOutputStream data(out);
        write(data);
        // Closing flushes the buffer, and a failed flush shows up only in the stream state checked
        // on the next line.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        // Reached only after the whole stream is written. The rename then replaces any earlier
        // file at path.
        fs::rename(tmp, path);
    } catch (...) {
        // Uses the error_code overload so that a failed cleanup cannot throw over the original
        // exception, which the next line rethrows.
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
}

// The locale sets hold the ground, the flood and the walls. Their file priorities put the flood
// and the walls above the generic set's exits and trail, which the merge numbers from the
// locale's primary count (8) upwards.
TileSet localeSet(const LocalePalette& p) {
    TileSet set(kTileSize, kTileSize);
    const std::string pre = "tile_" + p.name + "_";
    std::vector<std::shared_ptr<Drawable>> floors, floods, flooded, shimmer;
    for (int i = 0; i < 4; ++i)
        floors.push_back(picture(pre + "floor_" + std::to_string(i), tools::drawFloor(p, kTileSize, i)));
    // Index = ((origin + 1) mod 4) x 16 + degree; the last group stops at 62.
    for (int i = 0; i < 63; ++i) {
        // Example: i = 0 gives origin (0 + 3) % 4 = 3 (west) with degree 0. i = 16 gives origin 0
        // (north). i = 62 gives origin (3 + 3) % 4 = 2 (south) with degree 14, so south has only
        // degrees 0..14.
        int origin = (i / 16 + 3) % 4;
        floods.push_back(picture(pre + "flood_" + std::to_string(i), tools::drawFlood(p, kTileSize, origin, i % 16)));
    }
    for (int i = 0; i < 4; ++i)
        flooded.push_back(picture(pre + "flooded_" + std::to_string(i), tools::drawFlooded(p, kTileSize, i)));
    for (int i = 0; i < 4; ++i)
        shimmer.push_back(
            picture(pre + "flooded_overlay_" + std::to_string(i), tools::drawFloodedOverlay(p, kTileSize, i)));
    // The frames ping-pong as 0,1,2,3,2,1. That is six entries at 6 fps, so one shimmer cycle
    // lasts one second.
    auto overlay = std::make_shared<DefaultAnimation>(shimmer, std::vector<int32_t>{0, 1, 2, 3, 2, 1});
    overlay->setFPS(6);
    // Priorities rise from floor (0) through flood (20..22) to the walls (30..33), so a wall is
    // ranked above water on the same cell.
    set.addPrimary(tile("floor", 0, floors));
    set.addPrimary(tile("flood", 20, floods));
    set.addPrimary(tile("flooded", 21, flooded));
    set.addPrimary(tile("flooded_overlay", 22, {overlay}));
    for (int d = 0; d < 4; ++d) {
        std::string name = std::string("wall_") + kDirections[d];
        set.addPrimary(tile(name, 30 + d, {picture(pre + name, tools::drawWall(p, kTileSize, d))}));
    }
    return set;
}

TileSet genericSet() {
    TileSet set(kTileSize, kTileSize);
    // The generic priorities run exit 0, exit_type 1, then path_enter north..west 2..5 and
    // path_exit north..west 6..9.
    set.addPrimary(tile("exit", 0, {picture("tile_generic_exit", tools::drawExit(kTileSize))}));
    std::vector<std::shared_ptr<Drawable>> types;
    // The 19 exit-type pictures become alternates of a single tile, chosen by index 0..18.
    for (int i = 0; i < 19; ++i)
        types.push_back(picture("tile_generic_exit_type_" + std::to_string(i), tools::drawExitType(kTileSize, i)));
    set.addPrimary(tile("exit_type", 1, types));
    int priority = 2;
    for (bool enter : {true, false}) {
        for (int d = 0; d < 4; ++d) {
            std::string name = std::string("path_") + (enter ? "enter_" : "exit_") + kDirections[d];
            set.addPrimary(
                tile(name, priority++, {picture("tile_generic_" + name, tools::drawPath(kTileSize, d, enter))}));
        }
    }
    return set;
}

// Builds one looping-frame animation per direction, in kDirections order, and wraps them in a
// DirectionalAnimation. maxLoops is set on that wrapper, not on the inner animations.
std::shared_ptr<Drawable> heroLook(const std::string& look, int frames, int fps, int maxLoops) {
    std::vector<std::shared_ptr<DefaultAnimation>> directions;
    for (int d = 0; d < 4; ++d) {
        std::vector<std::shared_ptr<Drawable>> cells;
        for (int f = 0; f < frames; ++f) {
            std::string name = "sprite_hero_" + look + "_" + kDirections[d] + "_" + std::to_string(f);
            cells.push_back(picture(name, tools::drawHero(kHeroSize, look, d, f, frames)));
        }
        auto a = std::make_shared<DefaultAnimation>(cells);
        a->setFPS(fps);
        directions.push_back(a);
    }
    auto all = std::make_shared<DirectionalAnimation>(directions);
    all->setMaxLoops(maxLoops);
    return all;
}

SpriteSet spriteSet() {
    SpriteSet set;
    auto hero = std::make_shared<Sprite>();
    // Idle plays once and is restarted by the maze view now and then; sink and win hold their
    // last picture, so the view can tell when the hero has gone under.
    hero->addDrawable("idle", heroLook("idle", 4, 4, 1));
    // Run loops forever at 8 fps, twice the idle rate.
    hero->addDrawable("run", heroLook("run", 4, 8, DefaultAnimation::INFINITE_LOOPS));
    hero->addDrawable("sink", heroLook("sink", 6, 6, 1));
    // Win plays its four frames three times before holding the last one.
    hero->addDrawable("win", heroLook("win", 4, 6, 3));
    set.put("hero", hero);
    auto tiki = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Drawable>> frames;
    for (int f = 0; f < 4; ++f)
        frames.push_back(picture("sprite_tiki_" + std::to_string(f), tools::drawTiki(kTikiSize, f)));
    // The tiki has no directional animations, only one four-frame walk cycle at 6 fps, and it is
    // drawn at twice the hero's size.
    auto walk = std::make_shared<DefaultAnimation>(frames);
    walk->setFPS(6);
    tiki->addDrawable("default", walk);
    set.put("tiki", tiki);
    return set;
}

void build(const std::filesystem::path& out) {
    const std::vector<LocalePalette>& locales = tools::localePalettes();
    // Each palette is written to its own file as soon as it is built. An exception on a later
    // palette leaves the earlier .tls files in place.
    for (const auto& p : locales) {
        TileSet set = localeSet(p);
        writeAtomically(out / "media" / "tiles" / (p.name + ".tls"), [&](auto& o) { set.write(o); });
    }
    // Built after every locale, so all palette pictures are already registered when the generic
    // names are checked for duplicates.
    TileSet generic = genericSet();
    writeAtomically(out / "media" / "tiles" / "generic.tls", [&](auto& o) { generic.write(o); });
    SpriteSet sprites = spriteSet();
    writeAtomically(out / "media" / "quorvel.spr", [&](auto& o) { sprites.write(o); });
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output directory, is accepted. A usage error exits with status 2,
    // apart from the status 1 used for build failures.
    if (argc != 2) {
        std::cerr << "usage: tilegen <output dir>\n";
        return 2;
    }
    int status = 0;
    try {
        build(argv[1]);
    } catch (const std::exception& e) {
        // Any build exception ends the run with status 1. Files already renamed into place stay
        // there.
        std::cerr << "tilegen: " << quorvel::describe(e) << "\n";
        status = 1;
    }
    // Runs after the try block, so cairo's and fontconfig's static data are released on both
    // success and failure. Every picture surface has already been destroyed in picture().
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
