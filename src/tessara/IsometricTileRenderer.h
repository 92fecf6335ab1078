#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "tessara/TileMap.h"
#include "tessara/TileMapRenderer.h"
#include "util/Errors.h"

namespace quorvel::tessara {

// Draws a tile map as diamonds seen from an angle. The view is walked in half-row strips along
// the map's diagonals, and each cell's sprites are drawn right after its tiles, so nearer cells
// cover sprites standing farther back.
class IsometricTileRenderer : public TileMapRenderer {
public:
    IsometricTileRenderer(int viewWidth, int viewHeight, std::shared_ptr<TileMap> map);
    IsometricTileRenderer(const IsometricTileRenderer&) = delete;
    IsometricTileRenderer& operator=(const IsometricTileRenderer&) = delete;

    using TileMapRenderer::drawMap;
    void updateMap() override;
    void setViewableSize(int width, int height) override;
    void setScale(float scale) override { mScale = scale; }
    void setMap(std::shared_ptr<TileMap> map) override;
    void setLocation(int x16, int y16) override { mLocation = Point(x16, y16); }
    void removeSprite(const SpritePtr& s) override;
    void moveSprite(const SpritePtr& s, int x16, int y16) override;
    bool isRendering() const override { return mRendering; }
    bool hasSprite(const SpritePtr& s) const override;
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

    // Sprites farther up the diagonal (smaller x16 + y16) come first; wrapping 32-bit difference.
    static int compare(const SpriteInstance& a, const SpriteInstance& b);
    static bool equals(const SpriteInstance& a, const SpriteInstance& b);
    // The renderer orders sprite instances only.
    template <class A, class B>
    static int compare(const A& a, const B& b) {
        refuse(a, b);
    }
    template <class A, class B>
    static bool equals(const A& a, const B& b) {
        refuse(a, b);
    }

    const std::shared_ptr<TileMap>& getMap() const { return mMap; }
    float getScale() const { return mScale; }
    const Point& getLocation() const { return mLocation; }
    const Point& getTopLeft() const { return mTopLeft; }
    int getScreenXOffset() const { return mScreenXOffset; }
    int getScreenYOffset() const { return mScreenYOffset; }
    int getPrestepX() const { return mPrestepX; }
    int getPrestepY() const { return mPrestepY; }
    const std::vector<SpritePtr>& getSprites() const { return mSprites; }
    // The diamond's size at the current scale; ArithmeticError when it comes to 0.
    int tileWidth() const;
    int tileHeight() const;

private:
    template <class A, class B>
    [[noreturn]] static void refuse(const A& a, const B& b) {
        refuseClass(std::is_base_of_v<SpriteInstance, A> ? typeid(b) : typeid(a));
    }
    [[noreturn]] static void refuseClass(const std::type_info& type);
    static SortedList<SpritePtr> makeSpriteList();

    std::shared_ptr<TileMap> mMap;
    std::vector<SpritePtr> mSprites;  // insertion order; the map's sections hold them sorted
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
};

}  // namespace quorvel::tessara
