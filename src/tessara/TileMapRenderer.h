#pragma once
#include <memory>
#include <type_traits>

#include "tessara/SpriteInstance.h"
#include "tessara/util/Point.h"

namespace quorvel::tessara {

class TileMap;

// A window-sized view of a tile map around a centre given in 1/16-tile units, with the sprites
// placed on the map drawn over the tiles.
class TileMapRenderer {
public:
    using SpritePtr = std::shared_ptr<SpriteInstance>;

    virtual ~TileMapRenderer() = default;

    virtual void updateMap() = 0;
    virtual void setViewableSize(int width, int height) = 0;
    virtual void setScale(float scale) = 0;
    virtual void setMap(std::shared_ptr<TileMap> map) = 0;
    virtual void setLocation(int x16, int y16) = 0;
    virtual void removeSprite(const SpritePtr& s) = 0;
    virtual void moveSprite(const SpritePtr& s, int x16, int y16) = 0;
    virtual bool isRendering() const = 0;
    virtual bool hasSprite(const SpritePtr& s) const = 0;
    virtual int getViewableWidth() const = 0;
    virtual int getViewableHeight() const = 0;
    virtual void getTileLocationFromPixels(Point& out, int px, int py) const = 0;
    virtual void getPixelLocationFromCoords(Point& out, int x16, int y16) const = 0;
    virtual void getMapLocationFromPixels(Point& out, int px, int py) const = 0;
    virtual void drawMap(int windowWidth, int windowHeight) = 0;
    virtual void center() = 0;
    virtual void animateSprites() = 0;
    virtual void addSprite(const SpritePtr& s, int x16, int y16) = 0;
    virtual void addSprite(const SpritePtr& s) = 0;

    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void drawMap(const W& window) {
        drawMap(window.getWidth(), window.getHeight());
    }

protected:
    // The map's default tile width or height at a scale (truncated); ArithmeticError when it is
    // not positive, as the view geometry divides by it and a negative size never ends a row.
    static int scaledTileWidth(const TileMap* map, float scale);
    static int scaledTileHeight(const TileMap* map, float scale);
};

}  // namespace quorvel::tessara
