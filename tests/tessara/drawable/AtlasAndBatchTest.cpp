// Pictures packed into a shared atlas page and drawn through the quad batch must look exactly as
// they do from textures of their own drawn one by one.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "support/GlFixture.h"
#include "support/PictureTestSupport.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureAtlas.h"
#include "tessara/drawable/TextureManager.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using tessara::drawable::QuadBatch;
using tessara::drawable::Texture;
using tessara::drawable::TextureAtlas;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;

class AtlasTest : public SharedGlWindowTest {
protected:
    AtlasTest() : SharedGlWindowTest("atlas_") {}
};

// A picture whose every texel differs from its neighbours, with opposite edges unlike each other,
// so that any texel read from the wrong place (a neighbour in the page, the wrong edge) shows.
Texture noisy(int w, int h, int dimX, int dimY, uint32_t seed) {
    return makeTexture(w, h, dimX, dimY, [seed](int x, int y) {
        uint32_t v = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ seed;
        v *= 2654435761u;
        return rgba(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), 255);
    });
}

int channelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 8; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return worst;
}

// Each entry: the picture's texel size and the size it is drawn at.
struct Case {
    int dim;
    int drawn;
};

TEST_F(AtlasTest, PiecesDrawnFromAPageLookAsFromTheirOwnTextures) {
    // Drawn at its own size, magnified and minified (linear filtering reads across the edges).
    const std::vector<Case> cases = {{16, 16}, {64, 60}, {64, 15}, {32, 77}, {8, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dim " + std::to_string(c.dim) + " drawn " + std::to_string(c.drawn));
        // A neighbour on each side in the page, so that a bleeding edge would show.
        std::vector<Texture> own, packed;
        for (uint32_t seed : {1u, 2u, 3u}) {
            own.push_back(noisy(c.dim, c.dim, c.dim, c.dim, seed));
            packed.push_back(noisy(c.dim, c.dim, c.dim, c.dim, seed));
        }
        own[1].init();
        std::vector<Texture*> pieces;
        for (Texture& t : packed) pieces.push_back(&t);
        ASSERT_EQ(TextureAtlas::build(pieces), 1);
        ASSERT_TRUE(packed[1].isInPage());
        EXPECT_EQ(packed[0].getID(), packed[2].getID());

        win().clear();
        own[1].draw(win().getHeight(), 10, 10, c.drawn, c.drawn);
        std::vector<uint32_t> expected;
        for (int y = 10; y < 10 + c.drawn; ++y)
            for (int x = 10; x < 10 + c.drawn; ++x) expected.push_back(win().pixel(x, y));
        for (bool batched : {false, true}) {
            SCOPED_TRACE(batched ? "batched" : "one by one");
            win().clear();
            {
                std::unique_ptr<QuadBatch::Scope> batch(batched ? new QuadBatch::Scope : nullptr);
                packed[1].draw(win().getHeight(), 10, 10, c.drawn, c.drawn);
            }
            int worst = 0;
            size_t i = 0;
            for (int y = 10; y < 10 + c.drawn; ++y)
                for (int x = 10; x < 10 + c.drawn; ++x)
                    worst = std::max(worst, channelDifference(win().pixel(x, y), expected[i++]));
            // Filter weights may round one step differently at the larger texture coordinates.
            EXPECT_LE(worst, 2);
        }
        for (Texture& t : own) t.destroy();
        for (Texture& t : packed) t.destroy();
    }
}

TEST_F(AtlasTest, LargePiecesKeepTheirOwnTextureAndAPageGoesWithItsLastPiece) {
    Texture big = solid(TextureAtlas::kMaxPieceSide + 1, 4, rgba(255, 0, 0));
    Texture a = solid(4, 4, rgba(0, 255, 0));
    Texture b = solid(4, 4, rgba(0, 0, 255));
    Texture uploaded = solid(4, 4, rgba(0, 0, 255));
    uploaded.init();
    const uint32_t before = uploaded.getID();
    ASSERT_EQ(TextureAtlas::build({&big, &a, &b, &a, &uploaded}), 1);
    EXPECT_TRUE(big.isInit());
    EXPECT_FALSE(big.isInPage());
    EXPECT_TRUE(a.isInPage());
    EXPECT_EQ(a.getID(), b.getID());
    EXPECT_EQ(uploaded.getID(), before);
    EXPECT_FALSE(a.hasData());

    const uint32_t page = a.getID();
    a.destroy();
    EXPECT_TRUE(glIsTexture(page));
    b.draw(win().getHeight(), 0, 0, 4, 4);
    EXPECT_EQ(win().pixel(1, 1), rgba(0, 0, 255));
    b.destroy();
    EXPECT_FALSE(glIsTexture(page));
    big.destroy();
    uploaded.destroy();
    EXPECT_THROW(TextureAtlas::build({nullptr}), NullError);
}

TEST_F(AtlasTest, ManyPiecesFillSeveralPages) {
    // 256 + 2 texels each way: 7 per row, 7 rows per 2048-texel page.
    std::vector<Texture> pieces;
    const int side = TextureAtlas::kMaxPieceSide;
    for (int i = 0; i < 50; ++i) pieces.push_back(solid(side, side, rgba(uint8_t(i), 0, 0)));
    std::vector<Texture*> all;
    for (Texture& t : pieces) all.push_back(&t);
    EXPECT_EQ(TextureAtlas::build(all), 2);
    EXPECT_NE(pieces.front().getID(), pieces.back().getID());
    for (Texture& t : pieces) t.destroy();
}

TEST_F(AtlasTest, TheRegistryPacksNamedGridsAndSkipsUnknownNames) {
    std::vector<TextureWrapper::Column> cols(2);
    cols[0].push_back(solid(8, 8, rgba(255, 0, 0)));
    cols[1].push_back(solid(8, 8, rgba(0, 255, 0)));
    TextureManager::addTexture("atlas_grid", std::make_shared<TextureWrapper>(std::move(cols)));
    TextureManager::addTexture("atlas_one", std::make_shared<TextureWrapper>(solid(8, 8, rgba(0, 0, 255))));
    EXPECT_EQ(TextureManager::buildAtlas({"atlas_grid", "atlas_missing", "atlas_one", "atlas_one"}), 1);
    auto grid = TextureManager::getTexture("atlas_grid");
    auto one = TextureManager::getTexture("atlas_one");
    EXPECT_EQ(grid->getTexture(1, 0).getID(), one->getTexture(0, 0).getID());
    grid->draw(win().getHeight(), 0, 0);
    one->draw(win().getHeight(), 16, 0);
    EXPECT_EQ(win().pixel(3, 3), rgba(255, 0, 0));
    EXPECT_EQ(win().pixel(11, 3), rgba(0, 255, 0));
    EXPECT_EQ(win().pixel(19, 3), rgba(0, 0, 255));
}

TEST_F(AtlasTest, TheBatchKeepsDrawingOrderAndDrawsEachRunOnce) {
    Texture red = solid(8, 8, rgba(255, 0, 0));
    Texture green = solid(8, 8, rgba(0, 255, 0));
    Texture blue = solid(8, 8, rgba(0, 0, 255));
    red.init();
    green.init();
    ASSERT_EQ(TextureAtlas::build({&blue}), 1);
    const int64_t calls = QuadBatch::drawCalls();
    {
        QuadBatch::Scope outer;
        EXPECT_TRUE(QuadBatch::isCollecting());
        for (int i = 0; i < 20; ++i) red.draw(win().getHeight(), 4 * i, 0, 8, 8);  // one run
        green.draw(win().getHeight(), 2.0f, 0.0f, 0.0f);                           // over the first reds
        {
            QuadBatch::Scope inner;                   // nested scopes collect into the outer one
            red.draw(win().getHeight(), 4, 0, 8, 8);  // over the green
        }
        EXPECT_EQ(QuadBatch::drawCalls(), calls + 2);  // the reds and the green, each flushed by a change
        blue.draw(win().getHeight(), 30, 20, 8, 8);
        {
            QuadBatch::Pause direct;
            EXPECT_FALSE(QuadBatch::isCollecting());
            green.draw(win().getHeight(), 30, 20, 8, 8);  // the blue before it is drawn first
        }
        EXPECT_TRUE(QuadBatch::isCollecting());
    }
    EXPECT_FALSE(QuadBatch::isCollecting());
    EXPECT_EQ(QuadBatch::drawCalls(), calls + 4);   // reds, green, red, blue
    EXPECT_EQ(win().pixel(3, 3), rgba(0, 255, 0));  // green over the first red
    EXPECT_EQ(win().pixel(6, 3), rgba(255, 0, 0));  // the last red over the green
    EXPECT_EQ(win().pixel(60, 3), rgba(255, 0, 0));
    EXPECT_EQ(win().pixel(33, 23), rgba(0, 255, 0));  // the green drawn after the blue
    QuadBatch::flush();                               // nothing left: no call
    EXPECT_EQ(QuadBatch::drawCalls(), calls + 4);
    for (Texture* t : {&red, &green, &blue}) t->destroy();
}

TEST_F(AtlasTest, ColouredRectanglesLookAsWithGlColourAndTheOthersTakeTheCurrentColour) {
    Texture white = solid(8, 8, rgba(255, 255, 255));
    white.init();
    const int64_t calls = QuadBatch::drawCalls();
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    {
        QuadBatch::Scope batch;
        QuadBatch::setColour(1.0f, 0.0f, 0.0f, 1.0f);
        white.draw(win().getHeight(), 0, 0, 8, 8);
        QuadBatch::setColour(0.0f, 1.0f, 0.0f, 1.0f);
        white.draw(win().getHeight(), 10, 0, 8, 8);
        QuadBatch::clearColour();
        white.draw(win().getHeight(), 20, 0, 8, 8);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(QuadBatch::drawCalls(), calls + 2);  // the coloured run, then the plain one
    EXPECT_EQ(win().pixel(3, 3), rgba(255, 0, 0));
    EXPECT_EQ(win().pixel(13, 3), rgba(0, 255, 0));
    EXPECT_EQ(win().pixel(23, 3), rgba(0, 0, 255));
    white.destroy();
}

// Drawn as it is instead of modulated by white, a picture gives the same pixels, filtered and
// tested for alpha as before; where the colour or lighting would change it, nothing is switched.
TEST_F(AtlasTest, UnmodulatedPicturesLookAsInWhiteAndOtherDrawingKeepsItsModulation) {
    // Texels of every kind of alpha, so that the alpha test's cut shows too.
    Texture picture = makeTexture(32, 32, 32, 32, [](int x, int y) {
        const uint32_t v = (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) * 2654435761u;
        return rgba(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    });
    picture.init();
    auto texEnvMode = [] {
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        return mode;
    };
    auto readBack = [&] {
        std::vector<uint32_t> pixels(size_t(60) * 60);
        glReadPixels(0, win().getHeight() - 60, 60, 60, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    // At its own size, and magnified (linear filtering).
    auto drawBoth = [&] {
        QuadBatch::Scope batch;
        picture.draw(win().getHeight(), 0, 0, 32, 32);
        picture.draw(win().getHeight(), 32, 0, 28, 60);
    };
    drawBoth();
    const std::vector<uint32_t> modulated = readBack();
    // The picture showed: many colours, not only the cleared window.
    ASSERT_GT(std::set<uint32_t>(modulated.begin(), modulated.end()).size(), 100u);
    win().clear();
    {
        QuadBatch::Unmodulated unmodulated;
        EXPECT_EQ(texEnvMode(), GL_REPLACE);
        drawBoth();
    }
    EXPECT_EQ(texEnvMode(), GL_MODULATE);
    EXPECT_EQ(readBack(), modulated);

    struct Case {
        const char* name;
        std::function<void()> on, off;
    };
    const std::vector<Case> cases = {
        {"a colour", [] { glColor4f(0.0f, 0.0f, 1.0f, 1.0f); }, [] { glColor4f(1.0f, 1.0f, 1.0f, 1.0f); }},
        {"a batch colour", [] { QuadBatch::setColour(1.0f, 0.0f, 0.0f, 1.0f); }, [] { QuadBatch::clearColour(); }},
        {"lighting", [] { glEnable(GL_LIGHTING); }, [] { glDisable(GL_LIGHTING); }},
        {"another mode", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); },
         [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GLint before = (c.on(), texEnvMode());
        {
            QuadBatch::Unmodulated unmodulated;
            EXPECT_EQ(texEnvMode(), before);
        }
        EXPECT_EQ(texEnvMode(), before);
        c.off();
    }
    picture.destroy();
}

}  // namespace
}  // namespace quorvel::test
