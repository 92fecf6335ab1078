/*
 * Checks the tile and sprite sets embedded in the program's resources against what the game needs.
 * Each set is read from the embedded archive through readEmbedded, which hands a DataInputStream
 * to the set's own read function. The locale test merges each locale with the generic set and
 * checks tile names, drawable counts, drawing priorities and textures; the sprite test checks the
 * hero's and the tiki's animations; the last test checks that no picture name is claimed by two
 * files. Tile sets are unloaded and sprite textures removed from TextureManager once checked.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/TilesSupport.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/DirectionalAnimation.h"
#include "tessara/drawable/TextureManager.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;

// The locale tile sets; the first test merges each with "generic", which is read separately.
const char* const kLocales[] = {"jungle", "tiki", "mountains", "temple", "prison"};

// Finds path among the embedded resources, throwing with the path named if it is absent, then
// passes a DataInputStream over the opened stream to reader and returns whatever reader returns;
// the stream and its wrapper live until reader has finished.
template <class F>
auto readEmbedded(const std::string& path, F&& reader) {
    auto loc = quorvel::util::ResourceArchive::findEmbedded(path);
    if (!loc) throw std::runtime_error("not embedded: " + path);
    auto in = loc->open();
    tessara::util::DataInputStream data(*in);
    return reader(data);
}

// Reads media/tiles/<name>.tls from the embedded resources as a TileSet.
std::shared_ptr<TileSet> readSet(const std::string& name) {
    return readEmbedded("media/tiles/" + name + ".tls", [](auto& in) { return TileSet::read(in); });
}

// Gathers the texture names of every primary tile; names used by more than one tile are not
// deduplicated here.
std::vector<std::string> textureNames(const TileSet& set) {
    std::vector<std::string> names;
    for (const auto& [n, t] : set.getPrimaries()) t->appendTextureNames(names);
    return names;
}

TEST(ShippedContentTest, EveryLocaleMergedWithTheGenericSetHasTheGamesTiles) {
    const std::map<std::string, int> expected = {{"floor", 4},
                                                 {"exit", 1},
                                                 {"exit_type", 19},
                                                 {"flood", 63},
                                                 {"flooded", 4},
                                                 {"flooded_overlay", 1},
                                                 {"wall_north", 1},
                                                 {"wall_east", 1},
                                                 {"wall_south", 1},
                                                 {"wall_west", 1},
                                                 {"path_enter_north", 1},
                                                 {"path_enter_east", 1},
                                                 {"path_enter_south", 1},
                                                 {"path_enter_west", 1},
                                                 {"path_exit_north", 1},
                                                 {"path_exit_east", 1},
                                                 {"path_exit_south", 1},
                                                 {"path_exit_west", 1}};
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        // generic is read anew on each pass, so every locale is merged with its own fresh copy.
        auto generic = readSet("generic");
        auto set = readSet(locale);
        // Locale sets are square-tile, 32 x 32, not isometric.
        EXPECT_EQ(set->getDefaultTileWidth(), 32);
        EXPECT_EQ(set->getDefaultTileHeight(), 32);
        EXPECT_FALSE(set->isIsometric());
        ASSERT_TRUE(set->add(*generic));
        // After the merge the set must hold exactly the 18 expected primaries, each with its
        // listed number of drawables.
        EXPECT_EQ(set->numPrimaries(), int(expected.size()));
        for (const auto& [name, count] : expected) {
            auto t = set->getPrimary(name);
            ASSERT_TRUE(t) << name;
            EXPECT_EQ(t->numDrawables(), count) << name;
        }
        // Drawing order within a cell: ground, exit, trail, flood, walls.
        auto p = [&](const char* n) { return set->getPrimary(n)->getPriority(); };
        EXPECT_LT(p("floor"), p("exit"));
        EXPECT_LT(p("exit"), p("exit_type"));
        EXPECT_LT(p("exit_type"), p("path_exit_west"));
        EXPECT_LT(p("path_exit_west"), p("flood"));
        EXPECT_LT(p("flood"), p("flooded"));
        EXPECT_LT(p("flooded"), p("flooded_overlay"));
        EXPECT_LT(p("flooded_overlay"), p("wall_north"));
        // Every texture the merged tiles name must be known to TextureManager.
        for (const auto& n : textureNames(*set)) EXPECT_TRUE(TextureManager::contains(n)) << n;
        // Unloaded at the end of each pass, before the next locale's set is read.
        set->unload();
    }
}

TEST(ShippedContentTest, SpriteSetHoldsTheHeroAndTheTiki) {
    auto sprites = readEmbedded("media/quorvel.spr", [](auto& in) { return SpriteSet::read(in); });
    // An unknown sprite name yields nullptr rather than throwing.
    EXPECT_EQ(sprites->getSprite("snow"), nullptr);
    auto hero = sprites->getSprite("hero");
    ASSERT_TRUE(hero);
    EXPECT_GT(hero->getWidth(), 0);
    for (const char* look : {"idle", "run", "sink", "win"}) {
        auto d = std::dynamic_pointer_cast<drawable::DirectionalAnimation>(hero->getDrawable(look));
        ASSERT_TRUE(d) << look;
        EXPECT_EQ(d->numDirections(), 4) << look;
        EXPECT_GT(d->getFPS(), 0) << look;
        // Here any nonzero loop limit passes; the sink look gets the tighter check below.
        EXPECT_NE(d->getMaxLoops(), 0) << look;
    }
    // The maze view waits for the sinking hero to finish, so sinking must end.
    EXPECT_GE(std::dynamic_pointer_cast<drawable::DirectionalAnimation>(hero->getDrawable("sink"))->getMaxLoops(), 1);
    auto tiki = sprites->getSprite("tiki");
    ASSERT_TRUE(tiki);
    EXPECT_TRUE(std::dynamic_pointer_cast<drawable::DefaultAnimation>(tiki->getDrawable("default")));
    std::vector<std::string> names;
    for (const auto& [n, s] : sprites->getSprites()) s->appendTextureNames(names);
    // Removes from TextureManager every texture the sprite set names.
    for (const auto& n : names) TextureManager::removeTexture(n);
}

TEST(ShippedContentTest, PictureNamesAreUniqueAcrossAllMediaFiles) {
    // Maps each picture name to the first file that claimed it.
    std::map<std::string, std::string> owner;
    auto claim = [&](const std::vector<std::string>& names, const std::string& file) {
        // Names are deduplicated per file first, so a name repeated within one file is allowed;
        // only a name shared by two files fails, and the message names both files.
        std::set<std::string> own(names.begin(), names.end());
        for (const auto& n : own) {
            auto [it, fresh] = owner.emplace(n, file);
            EXPECT_TRUE(fresh) << n << " in " << file << " and " << it->second;
        }
    };
    std::ifstream manifest(std::string(QUORVEL_TEST_SOURCE_DIR) + "/content/pictures/pictures.txt");
    ASSERT_TRUE(manifest);
    std::vector<std::string> bundleNames;
    std::string line;
    // Each manifest line's first word is a picture name, except blank lines (where extraction
    // fails and first is never indexed), comments starting with '#' and lines whose first word is
    // bundle.
    while (std::getline(manifest, line)) {
        std::istringstream in(line);
        std::string first;
        if (!(in >> first) || first[0] == '#' || first == "bundle") continue;
        bundleNames.push_back(first);
    }
    claim(bundleNames, "pictures.txt");
    // The generic set and the five locales, each read on its own without merging.
    for (const char* file : {"generic", "jungle", "tiki", "mountains", "temple", "prison"}) {
        auto set = readSet(file);
        claim(textureNames(*set), file);
        set->unload();
    }
    // The sprite set is claimed last, and its textures are removed afterwards.
    auto sprites = readEmbedded("media/quorvel.spr", [](auto& in) { return SpriteSet::read(in); });
    std::vector<std::string> names;
    for (const auto& [n, s] : sprites->getSprites()) s->appendTextureNames(names);
    claim(names, "quorvel.spr");
    for (const auto& n : names) TextureManager::removeTexture(n);
}

}  // namespace
}  // namespace quorvel::test
