/*
 * Checks the shipped texture bundles. The first test loads each bundle in kBundles with
 * TextureSet::load and looks up every picture name it lists in TextureManager. It then walks each
 * picture's grid of pieces to check their sizes, destroying the set before the next bundle. The
 * second test runs the built picturegen tool in dump mode on one bundle, collects its whole text
 * output through a pipe and searches it for expected lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "TestSupport.h"
#include "tessara/TextureManager.h"
#include "ui/TextureSet.h"
#include "util/ResourceArchive.h"

namespace quorvel::test {
namespace {

using tessara::TextureManager;

// v & (v - 1) clears the lowest set bit, so it is zero only when one bit is set. For example, 256
// & 255 is 0, but 96 & 95 is 64. The v > 0 test rules out 0 and negatives.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

const char* const kBundles[] = {"generic", "intro", "level-loading", "game", "death", "game-over", "highscores"};

// Every picture of the shipped bundles is cut, not resampled: each piece's GL size equals its drawn
// size and is a power of two, columns share a width and rows a height.
TEST(ShippedBundles, PicturesAreCutIntoPowerOfTwoPieces) {
    for (const char* bundle : kBundles) {
        auto set = ui::TextureSet::load(bundle, std::string("media/misc/") + bundle + ".qxt", false);
        for (const std::string& name : set->getNames()) {
            auto g = TextureManager::getTexture(name);
            // ASSERT ends the test here, since g is dereferenced just below.
            ASSERT_TRUE(g) << name;
            for (int c = 0; c < g->getCols(); ++c)
                for (int r = 0; r < g->getRows(); ++r) {
                    const auto& t = g->getTexture(c, r);
                    EXPECT_EQ(t.getDimensionX(), t.getWidth()) << name;
                    EXPECT_EQ(t.getDimensionY(), t.getHeight()) << name;
                    EXPECT_TRUE(powerOfTwo(t.getDimensionX()) && powerOfTwo(t.getDimensionY())) << name;
                    // Every piece is compared with row 0 of its column and column 0 of its row, so
                    // each column has one width and each row one height.
                    EXPECT_EQ(t.getWidth(), g->getTexture(c, 0).getWidth()) << name;
                    EXPECT_EQ(t.getHeight(), g->getTexture(0, r).getHeight()) << name;
                }
        }
        // The set is destroyed before the next bundle loads.
        set->destroy();
    }
    // 800 = 256 + 256 + 256 + 32 and 600 = 256 + 256 + 64 + 16 + 8.
    auto generic = ui::TextureSet::load("generic", "media/misc/generic.qxt", false);
    auto bg = TextureManager::getTexture("generic_bg");
    EXPECT_EQ(bg->getCols(), 4);
    EXPECT_EQ(bg->getRows(), 5);
    // Index 3 is the last of the four columns and index 4 the last of the five rows, so this is
    // the smallest piece.
    EXPECT_EQ(bg->getTexture(3, 4).getWidth(), 32);
    EXPECT_EQ(bg->getTexture(3, 4).getHeight(), 8);
    generic->destroy();
}

TEST(ShippedBundles, DumpModeListsNamesAndSizes) {
    const std::string tool = QUORVEL_TEST_BINARY_DIR "/tools/picturegen/picturegen";
    const std::string bundle = QUORVEL_TEST_BINARY_DIR "/media-out/media/misc/game-over.qxt";
    // The unique_ptr's deleter is pclose, so the pipe closes on every way out of the test,
    // including a failing ASSERT.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen((tool + " dump " + bundle).c_str(), "r"), pclose);
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p.get())) out.append(buf, n);
    // The loop before this ends when fread returns 0 at the end of the tool's output, so out holds
    // all of it.
    EXPECT_NE(out.find("3 picture(s)"), std::string::npos) << out;
    // Cutting into powers of two gives these counts: 484 = 256 + 128 + 64 + 32 + 4 is five
    // columns, and 80 = 64 + 16 is two rows.
    EXPECT_NE(out.find("  title_gameover 484x80 (5x2 pieces)"), std::string::npos) << out;
    // No piece count is part of this expected text, so any suffix after the size matches.
    EXPECT_NE(out.find("  gameover_score_box 200x80"), std::string::npos) << out;
}

}  // namespace
}  // namespace quorvel::test
