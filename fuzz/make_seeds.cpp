// Writes the fuzz targets' seed inputs from the game's own content, so the fuzzers start from
// files the game really reads:  make_seeds <media dir> <content dir> <output dir>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/highscore/HighScore.h"
#include "tessara/SpriteSet.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/util/DataOutputStream.h"
#include "ui/TextureSet.h"

namespace fs = std::filesystem;
using namespace quorvel;

namespace {

// Output root, set once by main before any put; each seed goes into a folder named after its fuzz
// target beneath it.
fs::path gOut;

// Writes one seed as <output>/<target>/<name>, creating the target folder first; an existing file
// of that name is overwritten.
void put(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(gOut / target);
    std::ofstream(gOut / target / name, std::ios::binary) << bytes;
}

// Copies a content file byte for byte into the target's folder under its own file name.
void copyFile(const std::string& target, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    put(target, file.filename().string(), s.str());
}

// Runs a writer against a fresh DataOutputStream over a string buffer and returns the bytes it
// produced, so a record's write method yields a seed.
template <class F>
std::string written(F&& f) {
    std::ostringstream s;
    tessara::util::DataOutputStream out(s);
    f(out);
    return s.str();
}

// Each picture of a bundle as a grid record, and its first piece as a texture record.
void picturesOf(const fs::path& bundle) {
    auto set = ui::TextureSet::load("seed", bundle.string(), false);
    int n = 0;
    // Walks every name the manager holds, so it relies on the removal loop at the end to have
    // emptied the manager after the previous bundle.
    for (const auto& name : tessara::drawable::TextureManager::getNames()) {
        if (++n > 12) break;  // a dozen pictures per bundle are plenty of variety
        auto grid = tessara::drawable::TextureManager::getTexture(name);
        // The seed name joins the bundle's stem and the picture name, e.g. bundle intro.qxt with
        // picture logo gives intro_logo.
        put("texture_grid", bundle.stem().string() + "_" + name, written([&](auto& out) { grid->write(out); }));
        // Only the piece at grid position 0,0 becomes a texture record seed.
        put("texture_record", bundle.stem().string() + "_" + name,
            written([&](auto& out) { grid->getTexture(0, 0).write(out); }));
    }
    // Empties the manager so that the next bundle's loop sees only its own pictures.
    for (const auto& name : tessara::drawable::TextureManager::getNames())
        tessara::drawable::TextureManager::removeTexture(name);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 marks wrong usage, 1 a failure while writing seeds, 0 success.
    if (argc != 4) {
        std::cerr << "usage: make_seeds <media dir> <content dir> <output dir>\n";
        return 2;
    }
    const fs::path media(argv[1]), content(argv[2]);
    gOut = argv[3];
    try {
        // Each bundle is seeded twice: whole, for the bundle target, and cut into its grid and
        // texture records.
        for (const auto& e : fs::directory_iterator(media / "media" / "misc")) {
            copyFile("bundle", e.path());
            picturesOf(e.path());
        }
        for (const auto& e : fs::directory_iterator(media / "media" / "tiles")) copyFile("tile_set", e.path());
        copyFile("sprite_set", media / "media" / "quorvel.spr");
        copyFile("font", media / "media" / "font.qxf");
        for (const auto& e : fs::directory_iterator(media / "media" / "cursors")) copyFile("cursor", e.path());
        {
            // The sprite set is read, not only copied, so that each sprite's drawables become
            // separate seeds for the drawable target, named <sprite>_<key>.
            std::ifstream in(media / "media" / "quorvel.spr", std::ios::binary);
            tessara::util::DataInputStream din(in);
            auto sprites = tessara::SpriteSet::read(din);
            for (const auto& [name, sprite] : sprites->getSprites())
                for (const auto& entry : sprite->getDrawables()) {
                    const auto& drawable = entry.second;
                    put("drawable", name + "_" + entry.first, written([&](auto& out) { drawable->write(out); }));
                }
            // Reading the sprite set registered textures; they are dropped as after each bundle.
            for (const auto& n : tessara::drawable::TextureManager::getNames())
                tessara::drawable::TextureManager::removeTexture(n);
        }
        // Only sound files under 40000 bytes are copied, which keeps the Ogg seeds small.
        for (const auto& e : fs::directory_iterator(media / "audio"))
            if (fs::file_size(e.path()) < 40000) copyFile("ogg", e.path());
        copyFile("properties", content / "config" / "settings.cfg");
        copyFile("properties", content / "config" / "flavortext.cfg");
        copyFile("level_table", content / "config" / "levels.cfg");
        // The high-score seed is built rather than copied: a count of 3, then three records
        // covering an ordinary entry, an empty name with zero points, and a long name with a large
        // score.
        std::ostringstream scores;
        tessara::util::DataOutputStream(scores).writeInt(3);
        game::highscore::HighScore("Ada", 12345, 7).write(scores);
        game::highscore::HighScore("", 0, 1).write(scores);
        game::highscore::HighScore("Long name of a patient explorer", 2000000, 51).write(scores);
        put("highscores", "three", scores.str());
    } catch (const std::exception& e) {
        std::cerr << "make_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
