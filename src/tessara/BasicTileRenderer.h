#pragma once
#include <memory>

#include "tessara/SortedList.h"
#include "tessara/Tile.h"
#include "tessara/TileLayerCache.h"
#include "tessara/TileMap.h"
#include "tessara/TileMapRenderer.h"

namespace quorvel::tessara {

// The top-down renderer: a square grid without perspective. Rows are drawn from the top, each
// left to right, all tiles before any sprite; sprites are kept ordered by their map y, so lower
// sprites cover higher ones.
class BasicTileRenderer : public TileMapRenderer {
public:
    BasicTileRenderer(int viewWidth, int viewHeight, std::shared_ptr<TileMap> map);
    BasicTileRenderer(const BasicTileRenderer&) = delete;
    BasicTileRenderer& operator=(const BasicTileRenderer&) = delete;

    using TileMapRenderer::drawMap;
    void updateMap() override;
    void setViewableSize(int width, int height) override;
    void setScale(float scale) override { mScale = scale; }
    void setMap(std::shared_ptr<TileMap> map) override;
    void setLocation(int x16, int y16) override { mLocation.setLocation(x16, y16); }
    void removeSprite(const SpritePtr& s) override;
    void moveSprite(const SpritePtr& s, int x16, int y16) override;
    bool isRendering() const override { return mRendering; }
    bool hasSprite(const SpritePtr& s) const override { return mSprites.contains(s); }
    int getViewableWidth() const override { return mWidth; }
    int getViewableHeight() const override { return mHeight; }
    void getTileLocationFromPixels(Point& out, int px, int py) const override;
    void getPixelLocationFromCoords(Point& out, int x16, int y16) const override;
    void getMapLocationFromPixels(Point& out, int px, int py) const override;
    void drawMap(int windowWidth, int windowHeight) override;
    void center() override;
    void animateSprites() override;
    void addSprite(const SpritePtr& s, int x16, int y16) override;
    void addSprite(const SpritePtr& s) override;

    // Map y (1/16 units) of sprites, priority of tiles; wrapping 32-bit difference.
    int compare(const SpriteInstance& a, const SpriteInstance& b) const;
    int compare(const Tile& a, const Tile& b) const;

    const std::shared_ptr<TileMap>& getMap() const { return mMap; }
    float getScale() const { return mScale; }
    const Point& getLocation() const { return mLocation; }
    const Point& getTopLeft() const { return mTopLeft; }
    int getScreenXOffset() const { return mScreenXOffset; }
    int getScreenYOffset() const { return mScreenYOffset; }
    int getPrestepX() const { return mPrestepX; }
    int getPrestepY() const { return mPrestepY; }
    const SortedList<SpritePtr>& getSprites() const { return mSprites; }
    // Draws the tiles from a picture of them kept in a texture where that looks the same (see
    // TileLayerCache); off by default. Needs a GL context while on.
    void setTileCacheEnabled(bool enabled);
    bool isTileCacheEnabled() const { return mCache != nullptr; }
    // Brings the picture up to date ahead of drawMap (which does so too): drawing into it while
    // little else of the frame is drawn yet spares the software renderer a wait.
    void prepareTileCache();
    // Whether the last prepareTileCache made the picture ready: then every tile lies exactly
    // over its cell, and drawMap draws the tiles from the picture.
    bool isTileCacheReady() const { return mCacheReady; }
    // The rectangle drawMap's sprites lie in (drawing coordinates, origin top left; right and
    // bottom exclusive): each draws within its sprite's size, the largest of its looks, from
    // where it stands. False when there are none.
    bool getSpriteBounds(int64_t& left, int64_t& top, int64_t& right, int64_t& bottom) const;
    // Whether the map's cells lie on black (nothing drawn there in the frame, as on a cleared
    // window): the picture is then drawn as it is, without the alpha test, which gives the same
    // pixels faster. Off by default.
    void setBlackBeneath(bool black) { mBlackBeneath = black; }
    bool isBlackBeneath() const { return mBlackBeneath; }
    // True when the last drawMap drew the tiles from the picture.
    bool drewFromTileCache() const { return mDrewFromCache; }
    const TileLayerCache* getTileCache() const { return mCache.get(); }

    // The grid's tile size at the current scale; ArithmeticError when it comes to 0.
    int tileWidth() const;
    int tileHeight() const;

private:
    static SortedList<SpritePtr> makeSpriteList();
    // Window position of cell (0, 0) when drawMap's rows and columns take in the whole map.
    bool wholeMapOrigin(int tw, int th, Point& origin) const;

    std::shared_ptr<TileMap> mMap;
    SortedList<SpritePtr> mSprites;
    Point mLocation;
    Point mTopLeft;
    int32_t mScreenXOffset = 0;
    int32_t mScreenYOffset = 0;
    int32_t mPrestepX = 0;
    int32_t mPrestepY = 0;
    int32_t mWidth;
    int32_t mHeight;
    float mScale = 1.0f;
    bool mRendering = false;
    std::unique_ptr<TileLayerCache> mCache;
    bool mDrewFromCache = false;
    bool mCacheReady = false;
    bool mBlackBeneath = false;
};

}  // namespace quorvel::tessara
