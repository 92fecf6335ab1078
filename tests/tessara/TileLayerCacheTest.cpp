// The map's tiles drawn from the cached picture must look exactly as drawn one by one: after
// changes, with animated tiles, with holes that show what lies under the map, and scaled; where
// the picture cannot stand in for the tiles, they are drawn one by one.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/GlFramebuffer.h"
#include "support/GlFixture.h"
#include "support/TilesSupport.h"
#include "tessara/BasicTileRenderer.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"

namespace quorvel::test {
namespace {

using namespace tessara;
using namespace tessara::drawable;

std::shared_ptr<TextureRef> pictureRef(const std::string& n) { return std::make_shared<TextureRef>(n); }

// Texels that differ from their neighbours, so that any shift or filtering difference shows.
// With `holes`, every third diagonal (from `phase`) is transparent.
std::shared_ptr<TextureWrapper> noisyGrid(int side, uint32_t seed, bool holes, int phase = 0) {
    return std::make_shared<TextureWrapper>(makeTexture(side, side, side, side, [=](int x, int y) {
        uint32_t v = ((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ seed) * 2654435761u;
        const bool hole = holes && (x + y) % 3 == phase;
        return rgba(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), hole ? 40 : 220);
    }));
}

class TileLayerCacheTest : public ClockTest {
protected:
    static void SetUpTestSuite() { sWindow = new GlWindow(800, 600); }
    static void TearDownTestSuite() {
        delete sWindow;
        sWindow = nullptr;
    }
    void SetUp() override {
        ClockTest::SetUp();
        TextureManager::addTexture("cache_other", noisyGrid(32, 4, false));
        TextureManager::addTexture("cache_floor", noisyGrid(32, 1, false));
        TextureManager::addTexture("cache_wall", noisyGrid(32, 2, true));
        TextureManager::addTexture("cache_tall", noisyGrid(32, 3, false));
        TextureManager::addTexture("cache_blink0", noisyGrid(32, 5, true));
        TextureManager::addTexture("cache_blink1", noisyGrid(32, 6, true, 1));
        TextureManager::addTexture("cache_under", solidGrid(512, 512, rgba(200, 0, 0)));
        TextureManager::buildTextures();
        // The tall picture is 32 x 48: it reaches into the cell above its own.
        TextureManager::setTextureSize("cache_tall", 32, 48);

        mSet = std::make_shared<TileSet>(32, 32);
        // Drawn in this order in a cell: floor, blink, wall, tall.
        const std::pair<const char*, int> kinds[] = {{"floor", 0}, {"wall", 2}, {"tall", 3}};
        for (const auto& [name, priority] : kinds) {
            auto t = std::make_shared<Tile>(name);
            t->setPriority(priority);
            t->addDrawable(pictureRef(std::string("cache_") + name));
            if (t->getName() == "floor") t->addDrawable(pictureRef("cache_other"));
            mSet->addPrimary(t);
        }
        auto blink = std::make_shared<Tile>("blink");
        blink->setPriority(1);
        auto frames = std::make_shared<DefaultAnimation>(
            std::vector<std::shared_ptr<Drawable>>{pictureRef("cache_blink0"), pictureRef("cache_blink1")});
        frames->setFPS(10);
        blink->addDrawable(frames);
        mSet->addPrimary(blink);
        makeMap();
    }
    void makeMap() {
        mMap = std::make_shared<TileMap>(mSet, std::make_shared<SpriteSet>(), 5, 4);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 4; ++y)
                if (!(x == 3 && y == 2)) mMap->addTile(x, y, std::make_shared<TileInstance>("floor", 0));
        mMap->addTile(1, 1, std::make_shared<TileInstance>("wall", 0));
        mMap->addTile(3, 2, std::make_shared<TileInstance>("wall", 0));  // over nothing: holes show through
    }
    void TearDown() override {
        for (const auto& n : TextureManager::getNames())
            if (n.rfind("cache_", 0) == 0) TextureManager::removeTexture(n);
        ClockTest::TearDown();
    }

    // What lies under the map, then the map; the region the map covers, read back.
    // Turned by `degrees` about the window's corner, or moved, when asked.
    std::vector<uint32_t> frame(BasicTileRenderer& r, float degrees = 0.0f, float right = 0.0f, float up = 0.0f) {
        GlWindow& win = *sWindow;
        win.clear();
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
        glTranslatef(right, up, 0.0f);
        if (mUnder) TextureManager::getTexture("cache_under")->draw(win.getHeight(), 0, 0, 300, 300);
        r.drawMap(win);
        std::vector<uint32_t> px(300 * 260);
        glReadPixels(0, win.getHeight() - 260, 300, 260, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    // The same frame drawn tile by tile, by a renderer without the cache.
    std::vector<uint32_t> expected(float scale, float right = 0.0f, float up = 0.0f) {
        BasicTileRenderer plain(300, 260, mMap);
        plain.setScale(scale);
        plain.center();
        plain.updateMap();
        return frame(plain, 0.0f, right, up);
    }

    // A view of the whole map that keeps the picture, after a first frame drawn from it.
    std::unique_ptr<BasicTileRenderer> cachedView() {
        auto view = std::make_unique<BasicTileRenderer>(300, 260, mMap);
        view->setTileCacheEnabled(true);
        view->center();
        view->updateMap();
        frame(*view);
        return view;
    }

    static GlWindow* sWindow;
    bool mUnder = true;  // the frame draws a red picture under the map
    std::shared_ptr<TileSet> mSet;
    std::shared_ptr<TileMap> mMap;
};
GlWindow* TileLayerCacheTest::sWindow = nullptr;

TEST_F(TileLayerCacheTest, ThePictureLooksLikeTheTilesAndFollowsTheirChanges) {
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        makeMap();
        BasicTileRenderer cached(300, 260, mMap);
        cached.setTileCacheEnabled(true);
        cached.setScale(scale);
        cached.center();
        cached.updateMap();
        at(1000);

        EXPECT_EQ(frame(cached), expected(scale));
        ASSERT_TRUE(cached.drewFromTileCache());
        EXPECT_EQ(cached.getTileCache()->lastRedrawnCells(), 20);

        frame(cached);  // nothing changed: nothing drawn again
        EXPECT_EQ(cached.getTileCache()->lastRedrawnCells(), 0);

        // A wall added, a floor taken away, an alternative changed in place.
        mMap->addTile(4, 0, std::make_shared<TileInstance>("wall", 0));
        mMap->removeAllTiles(0, 3, "floor");
        mMap->getTiles(2, 2).begin()->get()->setIndex(1);
        EXPECT_EQ(frame(cached), expected(scale));
        // Drawn texel for pixel, they wait cleared in the picture, drawn over it, and go into it
        // together a few frames later.
        const TileLayerCache& picture = *cached.getTileCache();
        EXPECT_EQ(picture.pendingCells(), 3);
        for (int i = 0; i <= TileLayerCache::kMaxPendingFrames && picture.pendingCells() > 0; ++i) frame(cached);
        EXPECT_EQ(picture.pendingCells(), 0);
        EXPECT_EQ(picture.lastRedrawnCells(), 3);
        EXPECT_EQ(frame(cached), expected(scale));

        // An animated tile is drawn over the picture every frame and shows its current frame
        // (through its holes the floor, not its last frame); a wall over one is drawn over it as
        // well. The picture keeps the tiles under them and is not drawn again for them.
        mMap->addTile(2, 1, std::make_shared<TileInstance>("blink", 0));
        mMap->addTile(4, 1, std::make_shared<TileInstance>("blink", 0));
        mMap->addTile(4, 1, std::make_shared<TileInstance>("wall", 0));
        EXPECT_EQ(frame(cached), expected(scale));
        EXPECT_EQ(cached.getTileCache()->lastRedrawnCells(), 0);
        at(1150);
        mMap->animateTiles();
        const auto later = frame(cached);
        EXPECT_TRUE(cached.drewFromTileCache());
        EXPECT_EQ(cached.getTileCache()->lastRedrawnCells(), 0);
        EXPECT_EQ(later, expected(scale));

        // A floor put under an animated tile goes into the picture.
        mMap->removeAllTiles(2, 1, "floor");
        frame(cached);
        mMap->addTile(2, 1, std::make_shared<TileInstance>("floor", 1));
        EXPECT_EQ(frame(cached), expected(scale));
        EXPECT_EQ(picture.lastRedrawnCells() + picture.pendingCells(), 1);

        // Turned, the picture is filtered, and a waiting cell is not cleared in it (that would
        // darken its neighbours' edges). Drawn texel for pixel again, it goes in at once.
        // The wall over nothing taken away would show in the exact picture if it were not.
        frame(cached, 10.0f);
        mMap->removeAllTiles(3, 2, "wall");
        frame(cached, 10.0f);
        EXPECT_GE(picture.pendingCells(), 1);
        EXPECT_EQ(frame(cached), expected(scale));
    }
}

TEST_F(TileLayerCacheTest, OnBlackThePictureGoesWithoutTheAlphaTestForTheSamePixels) {
    // Cell (3, 2) has no floor: its wall's holes show what lies under the map.
    auto view = cachedView();
    view->setBlackBeneath(true);
    mUnder = false;
    EXPECT_EQ(frame(*view), expected(1.0f));
    EXPECT_TRUE(view->drewFromTileCache());

    // Over a picture, the texels no tile drew go in as they are, black: the alpha test was off.
    mUnder = true;
    const std::vector<uint32_t> over = frame(*view), red = expected(1.0f);
    int differ = 0;
    for (size_t i = 0; i < over.size(); ++i) {
        if (over[i] == red[i]) continue;
        ++differ;
        ASSERT_EQ(over[i] & 0xffffffu, 0u) << "pixel " << i;
        ASSERT_EQ(red[i] & 0xffffffu, 200u) << "pixel " << i;
    }
    EXPECT_GT(differ, 100);
    view->setBlackBeneath(false);
    EXPECT_EQ(frame(*view), red);
}

TEST_F(TileLayerCacheTest, TilesThePictureCannotHoldAreDrawnOneByOne) {
    auto view = cachedView();
    BasicTileRenderer& cached = *view;
    ASSERT_TRUE(cached.drewFromTileCache());

    // Blending on: the tiles would mix with what lies under them one by one.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto blended = frame(cached);
    EXPECT_FALSE(cached.drewFromTileCache());
    EXPECT_EQ(blended, expected(1.0f));
    glDisable(GL_BLEND);

    // A tile taller than its cell reaches into the next row.
    mMap->addTile(2, 2, std::make_shared<TileInstance>("tall", 0));
    EXPECT_EQ(frame(cached), expected(1.0f));
    EXPECT_FALSE(cached.drewFromTileCache());
    mMap->removeAllTiles(2, 2, "tall");
    EXPECT_EQ(frame(cached), expected(1.0f));
    EXPECT_TRUE(cached.drewFromTileCache());

    // A view that shows only part of the map draws the tiles it shows.
    BasicTileRenderer partial(100, 100, mMap);
    partial.setTileCacheEnabled(true);
    partial.setLocation(0, 0);
    partial.updateMap();
    frame(partial);
    EXPECT_FALSE(partial.drewFromTileCache());
}

// Under the GL's spotlights the picture is one lit quad per cell, split as a tile is: the GL
// lights it exactly as it lights the tiles, near the lights and away from them, moved, and with
// the lighting's colour material on.
TEST_F(TileLayerCacheTest, UnderSpotlightsThePictureIsLitAsTheTilesAre) {
    mMap = std::make_shared<TileMap>(mSet, std::make_shared<SpriteSet>(), 9, 8);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 8; ++y) mMap->addTile(x, y, std::make_shared<TileInstance>("floor", (x + y) % 2));
    mMap->addTile(2, 3, std::make_shared<TileInstance>("wall", 0));
    mMap->addTile(7, 1, std::make_shared<TileInstance>("wall", 0));
    auto view = cachedView();
    BasicTileRenderer& cached = *view;
    ASSERT_TRUE(cached.drewFromTileCache());

    const int wh = sWindow->getHeight();
    auto spot = [&](GLenum light, float x, float y, float height) {
        const GLfloat position[] = {x, float(wh) - y, height, 1.0f}, direction[] = {0.0f, 0.0f, -1.0f};
        const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLoadIdentity();
        glEnable(light);
        glLightfv(light, GL_DIFFUSE, white);
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_SPOT_DIRECTION, direction);
        glLightf(light, GL_SPOT_CUTOFF, 45.0f);
    };
    glEnable(GL_LIGHTING);
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        int right, up;
        bool colourMaterial;
    };
    const Case cases[] = {{"two lights", 90, 70, 230, 180, 0, 0, false},
                          {"two lights, the map moved", 90, 70, 230, 180, -37, 21, false},
                          {"lights away from the map", 700, 500, 650, 550, 0, 0, false},
                          {"two lights, colour material", 90, 70, 230, 180, -37, 21, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.colourMaterial) glEnable(GL_COLOR_MATERIAL);
        spot(GL_LIGHT0, c.x0, c.y0, 40.0f);
        spot(GL_LIGHT1, c.x1, c.y1, 30.0f);
        const auto lit = frame(cached, 0.0f, float(c.right), float(c.up));
        EXPECT_TRUE(cached.drewFromTileCache());
        EXPECT_EQ(lit, expected(1.0f, float(c.right), float(c.up)));
        glDisable(GL_COLOR_MATERIAL);
    }
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
}

// Run by its own test entry with Mesa's framebuffer objects switched off.
TEST_F(TileLayerCacheTest, WithoutFramebufferObjectsTheTilesAreDrawnOneByOne) {
    if (platform::GlFramebuffer::available()) GTEST_SKIP() << "this GL draws into textures";
    BasicTileRenderer cached(300, 260, mMap);
    cached.setTileCacheEnabled(true);
    cached.center();
    cached.updateMap();
    EXPECT_EQ(frame(cached), expected(1.0f));
    EXPECT_FALSE(cached.drewFromTileCache());
}

}  // namespace
}  // namespace quorvel::test
