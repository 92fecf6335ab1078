#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "support/PictureTestSupport.h"
#include "support/TempDir.h"
#include "tessara/drawable/TextureManager.h"
#include "ui/TextureSet.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using tessara::drawable::TextureManager;

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

const char* const kBundles[] = {"generic", "intro", "level-loading", "game", "death", "game-over", "highscores"};

// Every picture of the shipped bundles is cut, not resampled: each piece's GL size equals its drawn
// size and is a power of two, columns share a width and rows a height.
TEST(ShippedBundles, PicturesAreCutIntoPowerOfTwoPieces) {
    for (const char* bundle : kBundles) {
        auto set = ui::TextureSet::load(bundle, std::string("media/misc/") + bundle + ".qxt", false);
        for (const std::string& name : set->getNames()) {
            auto g = TextureManager::getTexture(name);
            ASSERT_TRUE(g) << name;
            for (int c = 0; c < g->getCols(); ++c)
                for (int r = 0; r < g->getRows(); ++r) {
                    const auto& t = g->getTexture(c, r);
                    EXPECT_EQ(t.getDimensionX(), t.getWidth()) << name;
                    EXPECT_EQ(t.getDimensionY(), t.getHeight()) << name;
                    EXPECT_TRUE(powerOfTwo(t.getDimensionX()) && powerOfTwo(t.getDimensionY())) << name;
                    EXPECT_EQ(t.getWidth(), g->getTexture(c, 0).getWidth()) << name;
                    EXPECT_EQ(t.getHeight(), g->getTexture(0, r).getHeight()) << name;
                }
        }
        set->destroy();
    }
    // 800 = 256 + 256 + 256 + 32 and 600 = 256 + 256 + 64 + 16 + 8.
    auto generic = ui::TextureSet::load("generic", "media/misc/generic.qxt", false);
    auto bg = TextureManager::getTexture("generic_bg");
    EXPECT_EQ(bg->getCols(), 4);
    EXPECT_EQ(bg->getRows(), 5);
    EXPECT_EQ(bg->getTexture(3, 4).getWidth(), 32);
    EXPECT_EQ(bg->getTexture(3, 4).getHeight(), 8);
    generic->destroy();
}

// RGBA of picture pixel (x, y), origin top left, from a grid that still holds its pixels.
uint32_t pictureTexel(const tessara::drawable::TextureWrapper& g, int x, int y) {
    int cx = 0;
    for (int c = 0; c < g.getCols(); ++c) {
        const int w = g.getTexture(c, 0).getWidth();
        if (x < cx + w) {
            int cy = 0;
            for (int r = 0; r < g.getRows(); ++r) {
                const auto& t = g.getTexture(c, r);
                if (y < cy + t.getHeight()) {
                    const size_t i =
                        4 * (size_t(t.getHeight() - 1 - (y - cy)) * size_t(t.getDimensionX()) + size_t(x - cx));
                    const auto& d = t.getData();
                    return rgba(d[i], d[i + 1], d[i + 2], d[i + 3]);
                }
                cy += t.getHeight();
            }
        }
        cx += w;
    }
    return 0;
}

// Buttons and the quit question carry their words in the picture (the quit popup has no labels of
// its own); boxes that the screens write on stay plain.
TEST(ShippedBundles, WordsArePartOfButtonsAndTheQuitQuestion) {
    struct Case {
        const char* bundle;
        const char* name;
        int x, y, w, h;  // where the words stand
        bool words;
    };
    const Case cases[] = {
        {"generic", "popup_quit", 22, 21, 400, 30, true},    // the question's title line
        {"generic", "popup_quit", 22, 51, 400, 60, true},    // its text
        {"generic", "popup_quit", 423, 21, 96, 183, false},  // where OK and Cancel stand
        {"generic", "ok_off", 12, 12, 72, 56, true},         // inside the edges
        {"generic", "quit_on", 12, 8, 138, 32, true},          {"intro", "startgame_off", 12, 8, 144, 48, true},
        {"generic", "totalscore_box", 12, 8, 152, 32, false},  {"generic", "journal_box", 12, 12, 426, 170, false},
        {"generic", "popup_generic", 12, 12, 516, 216, false},
    };
    for (const Case& c : cases) {
        auto set = ui::TextureSet::load(c.bundle, std::string("media/misc/") + c.bundle + ".qxt", false);
        auto g = TextureManager::getTexture(c.name);
        ASSERT_TRUE(g) << c.name;
        // Text is the only thing far from the fill's smooth vertical gradient: count pixels that
        // differ strongly from the pixel beside them.
        int edges = 0;
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x + 4; x < c.x + c.w - 4; ++x) {
                uint32_t a = pictureTexel(*g, x, y), b = pictureTexel(*g, x + 1, y);
                int d = std::abs(int(a >> 24) - int(b >> 24)) + std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF));
                if (d > 120) ++edges;
            }
        EXPECT_EQ(edges > 20, c.words) << c.name << " at " << c.x << "," << c.y << ": " << edges;
        set->destroy();
    }
}

// The page's brass corner pieces stand only on the status column's outer corners: the maze view
// centres its maze in the left part, a few pixels from the window's edges, where a piece would
// sit on the maze's corner cells.
TEST(ShippedBundles, PageCornerPiecesKeepOffTheMazeArea) {
    struct Case {
        int x, y;  // the corner square's top left, inside the page's edge line
        bool brass;
    };
    const Case cases[] = {{4, 4, false}, {4, 570, false}, {770, 4, true}, {770, 570, true}};
    auto set = ui::TextureSet::load("generic", "media/misc/generic.qxt", false);
    auto g = TextureManager::getTexture("generic_bg");
    ASSERT_TRUE(g);
    for (const Case& c : cases) {
        // The pieces' dark outline and stud stand out of the paper's soft noise.
        int edges = 0;
        for (int y = c.y; y < c.y + 26; ++y)
            for (int x = c.x; x < c.x + 25; ++x) {
                uint32_t a = pictureTexel(*g, x, y), b = pictureTexel(*g, x + 1, y);
                int d = std::abs(int(a >> 24) - int(b >> 24)) + std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF));
                if (d > 120) ++edges;
            }
        EXPECT_EQ(edges > 4, c.brass) << c.x << "," << c.y << ": " << edges;
    }
    set->destroy();
}

TEST(ShippedBundles, DumpModeListsNamesAndSizes) {
    const std::string tool = QUORVEL_TEST_BINARY_DIR "/tools/picturegen/picturegen";
    const std::string bundle = QUORVEL_TEST_BINARY_DIR "/media-out/media/misc/game-over.qxt";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen((tool + " dump " + bundle).c_str(), "r"), pclose);
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p.get())) out.append(buf, n);
    EXPECT_NE(out.find("3 picture(s)"), std::string::npos) << out;
    EXPECT_NE(out.find("  title_gameover 484x80 (5x2 pieces)"), std::string::npos) << out;
    EXPECT_NE(out.find("  gameover_score_box 200x80"), std::string::npos) << out;
}

// The content generators draw the same bytes every time, so a build is reproducible and the
// embedded media never change without a change in their source.
TEST(ShippedBundles, GeneratorsDrawTheSameBytesTwice) {
    namespace fs = std::filesystem;
    const std::string tools = QUORVEL_TEST_BINARY_DIR "/tools/";
    const std::string manifest = QUORVEL_TEST_SOURCE_DIR "/content/pictures/pictures.txt";
    auto draw = [&](const std::string& dir) {
        std::map<std::string, std::string> files;
        EXPECT_EQ(std::system((tools + "picturegen/picturegen build " + manifest + " " + dir).c_str()), 0);
        EXPECT_EQ(std::system((tools + "tilegen/tilegen " + dir).c_str()), 0);
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files[fs::relative(e.path(), dir).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    };
    TempDir first, second;
    const auto a = draw(first.path());
    const auto b = draw(second.path());
    EXPECT_EQ(a.size(), 14u);  // seven bundles, six tile sets, the sprite set
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs between two runs";
    }
}

}  // namespace
}  // namespace quorvel::test
