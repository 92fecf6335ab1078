/*
 * Draws a tile map as a square grid seen from above, and converts between window pixels, map
 * positions in sixteenths of a tile, and tile cells. updateMap derives the top-left cell, screen
 * offsets and sub-tile presteps from the location, view size and scale. drawMap, the pixel
 * conversions, getSpriteBounds and the cache checks all read those fields, so updateMap must run
 * after setLocation, setScale or center before they match the new view. Sprites sit in one list
 * ordered by map y, and setMap gives each map cell its own list with the same ordering. When the
 * cache is on and drawMap's rows and columns span the whole map, the tiles come from the cached
 * picture.
 */
#include "tessara/BasicTileRenderer.h"

#include <algorithm>

#include "tessara/drawable/QuadBatch.h"
#include "tessara/util/FloatToInt.h"
#include "util/Errors.h"

namespace quorvel::tessara {

BasicTileRenderer::BasicTileRenderer(int viewWidth, int viewHeight, std::shared_ptr<TileMap> map)
    : mSprites(makeSpriteList()), mWidth(viewWidth), mHeight(viewHeight) {
    // setMap comes first because updateMap returns at once without a map and otherwise needs the
    // map's width and height for the presteps.
    setMap(std::move(map));
    updateMap();
}

namespace {
// Geometry is worked out in 64 bits, so that tiles scaled to the int limits cannot overflow it;
// a position that still lies beyond the int range wraps as 32-bit arithmetic does.
int narrow(int64_t v) { return static_cast<int32_t>(v); }

// Unsigned subtraction and a cast give a wrapping difference without signed overflow: INT_MAX
// against -1 comes to INT_MIN, so the farther-apart pair orders as negative.
int compareRows(const SpriteInstance& a, const SpriteInstance& b) {
    return int32_t(uint32_t(a.getY()) - uint32_t(b.getY()));
}
}  // namespace

// The ordering needs nothing of the renderer, so the lists the map keeps stay valid without it.
SortedList<TileMapRenderer::SpritePtr> BasicTileRenderer::makeSpriteList() {
    return SortedList<SpritePtr>([](const SpritePtr& a, const SpritePtr& b) {
        // A missing sprite is refused whenever the list compares it, not only in addSprite.
        if (!a || !b) throw NullError("The renderer cannot hold a missing sprite instance");
        return compareRows(*a, *b);
    });
}

int BasicTileRenderer::compare(const SpriteInstance& a, const SpriteInstance& b) const { return compareRows(a, b); }

int BasicTileRenderer::compare(const Tile& a, const Tile& b) const {
    return int32_t(uint32_t(a.getPriority()) - uint32_t(b.getPriority()));
}

int BasicTileRenderer::tileWidth() const { return scaledTileWidth(mMap.get(), mScale); }

int BasicTileRenderer::tileHeight() const { return scaledTileHeight(mMap.get(), mScale); }

void BasicTileRenderer::setMap(std::shared_ptr<TileMap> map) {
    // A new map may sit where the old one was freed: never take its picture for the old one's.
    if (mCache) mCache->invalidate();
    mMap = std::move(map);
    // Without a map, updateMap and drawMap do nothing and getSpriteBounds returns false.
    if (!mMap) return;
    for (int x = 0; x < mMap->getWidth(); ++x)
        for (int y = 0; y < mMap->getHeight(); ++y) mMap->setSpriteList(x, y, makeSpriteList());
}

void BasicTileRenderer::setViewableSize(int width, int height) {
    mWidth = width;
    mHeight = height;
    updateMap();
}

void BasicTileRenderer::center() {
    // Positions are in sixteenths of a tile, so width * 8 is half the map: a 5-column map centres
    // at 40.
    mLocation.setLocation(mMap ? mMap->getWidth() * 8 : 0, mMap ? mMap->getHeight() * 8 : 0);
}

void BasicTileRenderer::setTileCacheEnabled(bool enabled) {
    if (!enabled)
        mCache.reset();
    else if (!mCache)
        mCache = std::make_unique<TileLayerCache>();
}

bool BasicTileRenderer::wholeMapOrigin(int tw, int th, Point& origin) const {
    // The rows and columns drawMap draws, from the one before the top-left one.
    const int64_t firstColumn = int64_t(mTopLeft.x) - 1, firstRow = int64_t(mTopLeft.y) - 1;
    const int64_t firstX = int64_t(mScreenXOffset) - mPrestepX - tw;
    const int64_t firstY = int64_t(mScreenYOffset) - mPrestepY - th;
    // Matches drawMap's do-while, which draws at least one column: mWidth 100, tw 32, firstX -40
    // gives (100 + 40 + 31) / 32 = 5 columns, at -40, -8, 24, 56 and 88.
    const int64_t columns = firstX < mWidth ? (mWidth - firstX + tw - 1) / tw : 1;
    const int64_t bottom = mHeight + 2 * int64_t(th);
    // Matches drawMap's row loop, which may draw no rows at all.
    const int64_t rows = firstY < bottom ? (bottom - firstY + th - 1) / th : 0;
    // The picture is usable only when the drawn cells reach from column and row 0 through the
    // map's last ones.
    if (firstColumn > 0 || firstRow > 0 || firstColumn + columns < mMap->getWidth() ||
        firstRow + rows < mMap->getHeight())
        return false;
    // Here firstColumn and firstRow are 0 or negative, so cell (0, 0) lies that many tiles after
    // the first drawn one.
    origin.setLocation(narrow(firstX - firstColumn * tw), narrow(firstY - firstRow * th));
    return true;
}

void BasicTileRenderer::prepareTileCache() {
    // Cleared first, so a disabled cache, a missing map or a partial view leaves the picture
    // reported not ready.
    mCacheReady = false;
    if (!mCache || !mMap) return;
    const int tw = tileWidth(), th = tileHeight();
    Point origin;
    // Only whether the whole map is in view matters here; the result of update decides readiness.
    if (wholeMapOrigin(tw, th, origin)) mCacheReady = mCache->update(*mMap, tw, th, mScale);
}

bool BasicTileRenderer::getSpriteBounds(int64_t& left, int64_t& top, int64_t& right, int64_t& bottom) const {
    if (!mMap || !mMap->getSpriteSet()) return false;
    const int tw = tileWidth(), th = tileHeight();
    bool any = false;
    for (const auto& s : mSprites) {
        auto sprite = mMap->getSpriteSet()->getSprite(s->getSpriteKey());
        // A sprite whose key has no entry in the sprite set adds nothing to the rectangle.
        if (!sprite) continue;
        // As drawMap places it and SpriteInstance::draw draws it.
        const int64_t sx = (int64_t(s->getX() / 16) - mTopLeft.x) * tw - mPrestepX + mScreenXOffset;
        const int64_t sy = (int64_t(s->getY() / 16) - mTopLeft.y) * th - mPrestepY + mScreenYOffset;
        const int64_t w = mScale == 1.0f ? sprite->getWidth() : util::truncateToInt(mScale * float(sprite->getWidth()));
        const int64_t h =
            mScale == 1.0f ? sprite->getHeight() : util::truncateToInt(mScale * float(sprite->getHeight()));
        // Anchored at the bottom centre: the sprite spans w / 2 left of its point and h above it.
        const int64_t l = sx + s->getOffsetX() - w / 2, t = sy + s->getOffsetY() - h;
        if (!any) {
            left = l;
            top = t;
            right = l + w;
            bottom = t + h;
            any = true;
            continue;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, l + w);
        bottom = std::max(bottom, t + h);
    }
    return any;
}

void BasicTileRenderer::updateMap() {
    if (!mMap) return;
    int tw = tileWidth();
    int th = tileHeight();
    // The centre cell minus half the view in whole tiles: location 160 (cell 10), view 100 wide
    // and tw 32 give 10 - 50 / 32 = 9.
    mTopLeft.x = mLocation.x / 16 - (mWidth / 2) / tw;
    mTopLeft.y = mLocation.y / 16 - (mHeight / 2) / th;
    // Half of what remains after whole pairs of tiles: 100 % 64 = 36 gives 18 pixels.
    mScreenXOffset = int((mWidth % (2 * int64_t(tw))) / 2.0);
    mScreenYOffset = int((mHeight % (2 * int64_t(th))) / 2.0);
    // On odd-sized maps the sixteenth is shifted by 8, so that center's position lands on a tile
    // edge: 5 columns give 40, and (40 + 8) & 15 = 0.
    mPrestepX = (mMap->getWidth() % 2 != 0) ? narrow((int64_t(mLocation.x) + 8) & 15) : (mLocation.x & 15);
    // Whole pixels per sixteenth, so tiles under 16 pixels get no prestep; 8 sixteenths at tw 32
    // give 16.
    mPrestepX = (tw / 16) * mPrestepX;
    mPrestepY = (mMap->getHeight() % 2 != 0) ? narrow((int64_t(mLocation.y) + 8) & 15) : (mLocation.y & 15);
    mPrestepY = (th / 16) * mPrestepY;
}

void BasicTileRenderer::addSprite(const SpritePtr& s) {
    if (!s) throw NullError("The renderer cannot hold a missing sprite instance");
    mSprites.add(s);
}

void BasicTileRenderer::addSprite(const SpritePtr& s, int x16, int y16) {
    addSprite(s);
    moveSprite(s, x16, y16);
}

void BasicTileRenderer::removeSprite(const SpritePtr& s) { mSprites.remove(s); }

void BasicTileRenderer::moveSprite(const SpritePtr& s, int x16, int y16) {
    if (!s) throw NullError("The renderer cannot move a missing sprite instance");
    int tw = tileWidth();
    int th = tileHeight();
    // Taken out before its y changes and added back afterwards, so that its place in the y-ordered
    // list follows the new y.
    mSprites.remove(s);
    s->setLocation(x16, y16);
    // The sub-tile part in pixels: x16 = 40 at tw 32 gives (8 * 32) / 16 = 16.
    s->setOffsets(narrow(((x16 & 15) * int64_t(tw)) / 16), narrow(((y16 & 15) * int64_t(th)) / 16));
    mSprites.add(s);
}

void BasicTileRenderer::animateSprites() {
    for (const auto& s : mSprites) s->animate();
}

void BasicTileRenderer::drawMap(int ww, int wh) {
    // The guard below clears the flag on every exit, including the early return and exceptions.
    mRendering = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{mRendering};
    if (!mMap) return;
    // Tiles and sprites are pictures only: collected and drawn a texture run at a time.
    drawable::QuadBatch::Scope batch;
    int tw = tileWidth();
    int th = tileHeight();
    mDrewFromCache = false;
    Point origin;
    // update is tried only when the whole map is in view; if it fails, the tiles are drawn cell by
    // cell.
    if (mCache && wholeMapOrigin(tw, th, origin) && mCache->update(*mMap, tw, th, mScale)) {
        mCache->draw(*mMap, ww, wh, origin.x, origin.y, mBlackBeneath);
        mDrewFromCache = true;
    }
    // Starts one row and one column before the top-left cell, a tile above and left of the view,
    // so partly scrolled-in cells are drawn; rows go on to two tiles past the bottom.
    int64_t row = int64_t(mTopLeft.y) - 1;
    for (int64_t py = int64_t(mScreenYOffset) - mPrestepY - th; !mDrewFromCache && py < mHeight + 2 * int64_t(th);
         py += th, ++row) {
        int64_t column = int64_t(mTopLeft.x) - 1;
        int64_t px = int64_t(mScreenXOffset) - mPrestepX - tw;
        do {
            if (column >= 0 && column < mMap->getWidth() && row >= 0 && row < mMap->getHeight())
                mMap->drawTiles(ww, wh, int(column), int(row), narrow(px), narrow(py), mScale);
            px += tw;
            ++column;
        } while (px < mWidth);
    }
    for (const auto& s : mSprites) {
        // Sprites are placed at the pixel position of their cell, by the same formula that
        // getSpriteBounds uses.
        int64_t sx = (int64_t(s->getX() / 16) - mTopLeft.x) * tw - mPrestepX + mScreenXOffset;
        int64_t sy = (int64_t(s->getY() / 16) - mTopLeft.y) * th - mPrestepY + mScreenYOffset;
        mMap->drawSprite(ww, wh, narrow(sx), narrow(sy), *s, mScale);
    }
}

void BasicTileRenderer::getMapLocationFromPixels(Point& out, int px, int py) const {
    int tw = tileWidth();
    int th = tileHeight();
    // Undoes drawMap's placement: with no offset or prestep and tw 32, px 40 gives column 1 and
    // subX (40 % 32) / 2 = 4, so x16 = (topLeft.x + 1) * 16 + 4.
    int64_t column = (int64_t(px) + mPrestepX - mScreenXOffset) / tw;
    // Tiles narrower or lower than 16 pixels have no whole pixel per sixteenth: sub-position 0.
    int64_t subX = tw / 16 == 0 ? 0 : ((int64_t(px) + mPrestepX) % tw) / (tw / 16);
    int64_t row = (int64_t(py) + mPrestepY - mScreenYOffset) / th;
    int64_t subY = th / 16 == 0 ? 0 : ((int64_t(py) + mPrestepY) % th) / (th / 16);
    out.setLocation(narrow((mTopLeft.x + column) * 16 + subX), narrow((mTopLeft.y + row) * 16 + subY));
}

void BasicTileRenderer::getPixelLocationFromCoords(Point& out, int x16, int y16) const {
    int tw = tileWidth();
    int th = tileHeight();
    // topLeft.x 2, x16 40, tw 32 and no prestep give 32 * (40 - 32) / 16 = 16; the screen offset
    // is not added.
    out.setLocation(narrow((tw * (int64_t(x16) - 16 * int64_t(mTopLeft.x))) / 16 - mPrestepX),
                    narrow((th * (int64_t(y16) - 16 * int64_t(mTopLeft.y))) / 16 - mPrestepY));
}

void BasicTileRenderer::getTileLocationFromPixels(Point& out, int px, int py) const {
    int tw = tileWidth();
    int th = tileHeight();
    out.setLocation(narrow((int64_t(px) + mPrestepX - mScreenXOffset) / tw + mTopLeft.x),
                    narrow((int64_t(py) + mPrestepY - mScreenYOffset) / th + mTopLeft.y));
}

}  // namespace quorvel::tessara
