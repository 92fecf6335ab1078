#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "support/MazeViewSupport.h"
#include "support/TempDir.h"
#include "tessara/util/DataOutputStream.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

class TileSetFailureTest : public MazeViewTest {
protected:
    // A file in the working directory wins over the built-in copy of that resource.
    void put(const std::string& path, const Bytes& bytes) {
        fs::create_directories(fs::path(dir.file(path)).parent_path());
        std::ofstream out(dir.file(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static Bytes builtIn(const std::string& path) { return util::ResourceArchive::findEmbedded(path)->readAll(); }
    static Bytes firstHalf(const std::string& path) {
        Bytes b = builtIn(path);
        b.resize(b.size() / 2);
        return b;
    }
    // The built-in tile set of a locale, changed before it is written back.
    static Bytes changedSet(const std::string& path, const std::function<void(tessara::TileSet&)>& change) {
        auto in = util::ResourceArchive::findEmbedded(path)->open();
        tessara::util::DataInputStream data(*in);
        auto set = tessara::TileSet::read(data);
        change(*set);
        return writeBytes([&](tessara::util::DataOutputStream& out) { set->write(out); });
    }
    // The built-in file with 32-bit fields at the given offsets replaced.
    static Bytes patched(const std::string& path, std::initializer_list<std::pair<size_t, int32_t>> fields) {
        Bytes b = builtIn(path);
        for (auto [at, v] : fields)
            for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (24 - 8 * i));
        return b;
    }
    // A tile set with its primary count replaced (the count follows the two sides and the flag).
    static Bytes withPrimaryCount(Bytes b, int32_t count) {
        for (size_t i = 0; i < 4; ++i) b[9 + i] = uint8_t(uint32_t(count) >> (24 - 8 * i));
        return b;
    }
    static Bytes randomBytes(uint32_t seed) {
        std::mt19937 random(seed);
        Bytes b(4096);
        for (auto& v : b) v = uint8_t(random());
        return b;
    }
    static Bytes spritesWithoutHero() {
        auto in = util::ResourceArchive::findEmbedded("media/quorvel.spr")->open();
        tessara::util::DataInputStream data(*in);
        auto set = tessara::SpriteSet::read(data);
        set->remove("hero");
        return writeBytes([&](tessara::util::DataOutputStream& out) { set->write(out); });
    }
    // Start-up and level set-up name the file once, after the one prefix.
    static void expectRefused(const std::function<void()>& f, const std::string& message) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const IllegalStateError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // Both sets of locale 0 at tiles of that side: the shipped pictures drawn at that many pixels
    // for each 32 of theirs.
    void putSetsOfSide(int side) {
        for (const char* path : {"media/tiles/jungle.tls", "media/tiles/generic.tls"}) {
            put(path, changedSet(path, [&](tessara::TileSet& s) {
                    using tessara::drawable::TextureManager;
                    const auto names = s.getTextureNames();
                    for (const std::string& name : std::set<std::string>(names.begin(), names.end()))
                        TextureManager::setTextureSize(name, TextureManager::getWidth(name) * side / 32,
                                                       TextureManager::getHeight(name) * side / 32);
                    s.setDefaultTileWidth(side);
                    s.setDefaultTileHeight(side);
                }));
        }
    }
    std::unique_ptr<ui::TileMazeRenderer> makeView() {
        return std::make_unique<ui::TileMazeRenderer>(&tessara::drawable::Window::getWindow(), font.get());
    }

    TempDir dir;
    ScopedCwd cwd{dir.path()};
};

TEST_F(TileSetFailureTest, DamagedOrIncompleteSetsStopStartUpWithAClearError) {
    struct Case {
        const char* what;
        const char* path;
        Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        {"tile set cut short", "media/tiles/jungle.tls", firstHalf("media/tiles/jungle.tls"),
         "Could not load tileset: IOError: media/tiles/jungle.tls: Unexpected end of file"},
        // Tile width and height at 0 and 4, the isometric flag at 8, the primary count at 9. A count
        // of 0 or less means an empty section: the tiles that the view needs are then missing.
        {"no primary tiles", "media/tiles/jungle.tls",
         withPrimaryCount(changedSet("media/tiles/jungle.tls",
                                     [](tessara::TileSet& s) {
                                         for (const auto& name : s.getAllTileNames()) s.removePrimary(name);
                                     }),
                          -1),
         "Could not load tileset: IllegalStateError: neither media/tiles/jungle.tls nor media/tiles/generic.tls has "
         "a tile \"floor\""},
        {"negative tile width", "media/tiles/jungle.tls", patched("media/tiles/jungle.tls", {{0, -2}}),
         "Could not load tileset: FormatError: media/tiles/jungle.tls: The tile width is negative: -2"},
        // Any positive side reads; the sets must still agree.
        {"locale set of another tile size", "media/tiles/jungle.tls",
         patched("media/tiles/jungle.tls", {{4, 0x7fffffff}}),
         "Could not load tileset: IllegalStateError: media/tiles/jungle.tls with media/tiles/generic.tls: Could not "
         "compile tilesets! Their tiles are 32 x 2147483647 and 32 x 32"},
        {"negative sprite count", "media/quorvel.spr", patched("media/quorvel.spr", {{0, -1}}),
         "Could not load sprite set: FormatError: media/quorvel.spr: The sprite count is negative: -1"},
        {"no flood tile", "media/tiles/jungle.tls",
         changedSet("media/tiles/jungle.tls", [](tessara::TileSet& s) { s.removePrimary("flood"); }),
         "Could not load tileset: IllegalStateError: neither media/tiles/jungle.tls nor media/tiles/generic.tls has "
         "a tile \"flood\""},
        {"too few flood pictures", "media/tiles/jungle.tls",
         changedSet("media/tiles/jungle.tls",
                    [](tessara::TileSet& s) {
                        auto t = s.getPrimary("flood");
                        while (t->numDrawables() > 10) t->removeDrawable(10);
                    }),
         "Could not load tileset: IllegalStateError: media/tiles/jungle.tls: The tile \"flood\" has 10 "
         "alternatives, 63 needed"},
        {"too few pictures in the generic set", "media/tiles/generic.tls",
         changedSet("media/tiles/generic.tls",
                    [](tessara::TileSet& s) {
                        auto t = s.getPrimary("exit_type");
                        while (t->numDrawables() > 5) t->removeDrawable(5);
                    }),
         "Could not load tileset: IllegalStateError: media/tiles/generic.tls: The tile \"exit_type\" has 5 "
         "alternatives, 19 needed"},
        {"generic set of another tile size", "media/tiles/generic.tls",
         changedSet("media/tiles/generic.tls", [](tessara::TileSet& s) { s.setDefaultTileWidth(40); }),
         "Could not load tileset: IllegalStateError: media/tiles/jungle.tls with media/tiles/generic.tls: Could not "
         "compile tilesets! Their tiles are 32 x 32 and 40 x 32"},
        {"generic set of another view", "media/tiles/generic.tls",
         changedSet("media/tiles/generic.tls", [](tessara::TileSet& s) { s.setIsometric(true); }),
         "Could not load tileset: IllegalStateError: media/tiles/jungle.tls with media/tiles/generic.tls: Could not "
         "compile tilesets! Their tiles are 32 x 32 and 32 x 32 isometric"},
        {"generic set cut short", "media/tiles/generic.tls", firstHalf("media/tiles/generic.tls"),
         "Could not load tileset: IOError: media/tiles/generic.tls: Unexpected end of file"},
        {"sprite set cut short", "media/quorvel.spr", firstHalf("media/quorvel.spr"),
         "Could not load sprite set: IOError: media/quorvel.spr: Unexpected end of file"},
        {"no hero", "media/quorvel.spr", spritesWithoutHero(),
         "Could not load sprite set: IllegalStateError: media/quorvel.spr: The sprite set has no sprite \"hero\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.path, c.bytes);
        expectRefused([&] { makeView(); }, c.message);
        fs::remove(dir.file(c.path));
    }
}

// Random bytes in place of a set are a damaged file of its kind, named once; never a set that
// lacks the hero. Bytes that happen to be a tile set by the format's rules (positive sides, counts
// of 0 or less) are read as one, and refused as a set that does not go with the generic one.
TEST_F(TileSetFailureTest, RandomBytesAreReportedAsADamagedFile) {
    for (const char* path : {"media/quorvel.spr", "media/tiles/jungle.tls"}) {
        const std::string prefix =
            path == std::string("media/quorvel.spr") ? "Could not load sprite set: " : "Could not load tileset: ";
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            SCOPED_TRACE(std::string(path) + " seed " + std::to_string(seed));
            const Bytes bytes = randomBytes(seed);
            put(path, bytes);
            bool aTileSet = false;
            if (path == std::string("media/tiles/jungle.tls")) {
                try {
                    std::istringstream is(str(bytes));
                    tessara::util::DataInputStream in(is);
                    tessara::TileSet::read(in);
                    aTileSet = true;
                } catch (const Error&) {
                }
            }
            try {
                makeView();
                ADD_FAILURE() << "no error";
            } catch (const IllegalStateError& e) {
                const std::string m = e.what();
                if (aTileSet) {
                    EXPECT_EQ(
                        m.rfind(prefix + "IllegalStateError: media/tiles/jungle.tls with media/tiles/generic.tls: "
                                         "Could not compile tilesets!",
                                0),
                        0u)
                        << m;
                    fs::remove(dir.file(path));
                    continue;
                }
                const std::string named = std::string(": ") + path + ": ";
                EXPECT_EQ(m.rfind(prefix, 0), 0u) << m;
                EXPECT_NE(m.find(named), std::string::npos) << m;
                EXPECT_EQ(m.find(path), m.rfind(path)) << m;
                EXPECT_EQ(m.find("IllegalStateError"), std::string::npos) << m;
            }
            fs::remove(dir.file(path));
        }
    }
}

TEST_F(TileSetFailureTest, ALevelWhoseLocaleFailsToLoadIsTriedAgainNextTime) {
    put("media/tiles/tiki.tls", firstHalf("media/tiles/tiki.tls"));
    expectRefused([&] { useMaze(6, 6, 1); },
                  "Could not load tileset: IOError: media/tiles/tiki.tls: Unexpected end of file");
    EXPECT_EQ(view->getCurrentTileSet(), -1);
    expectRefused([&] { useMaze(6, 6, 7); }, "Could not load tileset: IndexError: Index 7 out of bounds for length 5");

    fs::remove(dir.file("media/tiles/tiki.tls"));
    useMaze(6, 6, 1);
    EXPECT_EQ(view->getCurrentTileSet(), 1);
    EXPECT_EQ(tiles(2, 2, "floor").size(), 1u);
}

// Every shipped locale's floor is opaque, so the page's background is left out under it. A set
// whose floor has transparent texels (here the north wall's picture, which is mostly
// transparent) gets the background under the maze: drawn over two clear colours, the frame is
// the same picture, the window's clear colour showing nowhere.
TEST_F(TileSetFailureTest, AFloorWithTransparentTexelsHasThePageBackgroundUnderIt) {
    for (int locale = 0; locale < 5; ++locale) {
        useMaze(6, 6, locale);
        EXPECT_TRUE(view->isFloorOpaque()) << "locale " << locale;
    }
    put("media/tiles/tiki.tls", changedSet("media/tiles/tiki.tls", [](tessara::TileSet& s) {
            auto floor = s.getPrimary("floor");
            auto wall = s.getPrimary("wall_north");
            for (int i = 0; i < floor->numDrawables(); ++i) floor->setDrawable(i, wall->getDrawable(0));
        }));
    useMaze(10, 10, 1);
    EXPECT_FALSE(view->isFloorOpaque());
    const auto magenta = frameOver(1, 0, 1);
    EXPECT_EQ(frameOver(0, 1, 0), magenta);
    EXPECT_EQ(frameOver(0, 0, 0), magenta);
    window->savePng(screenshotPath("transparent_floor.png"));
}

// Sets of 128- and 256-pixel tiles load, and the maze they draw is the shipped 32-pixel sets' maze
// to the pixel: fitted to the same area, the view draws every set at the same whole-pixel size.
TEST_F(TileSetFailureTest, SetsOfLargerTilesLoadAndDrawTheSameMaze) {
    const auto frame = [&] {
        game::GameState::seedRandom(20261214);
        mSeed = 12345;
        useMaze(6, 6, 0);
        // The hero is drawn at the view's scale, which differs with the sets' tile size.
        view->getTileMapRenderer().removeSprite(view->getAvatar());
        return frameOver(0, 0, 0);
    };
    const auto shipped = frame();
    const int shippedSide = view->getTileMapRenderer().tileWidth();
    window->savePng(screenshotPath("tiles-32.png"));
    for (int side : {128, 256}) {
        SCOPED_TRACE(side);
        putSetsOfSide(side);
        view->loadTileSet(0);
        EXPECT_EQ(view->getTileSet()->getDefaultTileWidth(), side);
        EXPECT_EQ(view->getTileSet()->getDefaultTileHeight(), side);
        const auto drawn = frame();
        window->savePng(screenshotPath("tiles-" + std::to_string(side) + ".png"));
        EXPECT_EQ(view->getMazePreferredWidth(), 6 * side);
        EXPECT_EQ(view->getTileMapRenderer().tileWidth(), shippedSide);
        size_t differing = 0;
        for (size_t i = 0; i < shipped.size(); ++i) differing += shipped[i] != drawn[i];
        EXPECT_EQ(differing, 0u);
    }
}

// A tile side as large as an int holds reads, but a maze of such tiles measures more pixels than
// an int holds: setting the level up says so, rather than drawing a view of a wrapped size.
TEST_F(TileSetFailureTest, AMazeTooLargeInPixelsIsAClearError) {
    for (const char* path : {"media/tiles/jungle.tls", "media/tiles/generic.tls"})
        put(path, changedSet(path, [](tessara::TileSet& s) { s.setDefaultTileHeight(INT32_MAX); }));
    view->loadTileSet(0);
    EXPECT_EQ(view->getTileSet()->getDefaultTileHeight(), INT32_MAX);
    try {
        useMaze(6, 6, 0);
        ADD_FAILURE() << "no error";
    } catch (const ArithmeticError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A map of 6 rows of tiles 2147483647 pixels high measures 12884901882 pixels, more than the "
                  "2147483647 a map may measure");
    }
    // One row of them still measures an int.
    useMaze(6, 1, 0);
    EXPECT_EQ(view->getMazePreferredHeight(), INT32_MAX);
}

}  // namespace
}  // namespace quorvel::test
