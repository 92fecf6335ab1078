/*
 * Draws a tile map as a diamond grid and maps window pixels back to cells and to sixteenths within
 * them. updateMap derives the top-left cell, screen offsets and presteps from location, view size
 * and scale. It also recomputes every sprite's offsets and hands the sprites standing on the map
 * to the map's per-cell lists. drawMap walks diagonal strips, drawing each cell's tiles and then
 * that cell's sprites, so addSprite and removeSprite reach the drawn cells only through the next
 * updateMap. Pixel lookups go through pickDiamond, which takes a square grid cell and moves to a
 * neighbour at its corners.
 */
#include "tessara/IsometricTileRenderer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quorvel::tessara {

namespace {

// Sub-tile steps of the diamond: a sixteenth of a cell moves tw / 32 pixels across and th / 15
// pixels down per two sixteenths. Tiles too small for a whole pixel per step give sub-position 0.
int subDivide(int value, int divisor) { return divisor == 0 ? 0 : value / divisor; }

// Positions that multiply the tile size are worked out in 64 bits, so that large tiles cannot
// overflow them; one that still lies beyond the int range wraps as 32-bit arithmetic does.
int narrow(int64_t v) { return static_cast<int32_t>(v); }

}  // namespace

IsometricTileRenderer::IsometricTileRenderer(int viewWidth, int viewHeight, std::shared_ptr<TileMap> map)
    : mWidth(viewWidth), mHeight(viewHeight) {
    // updateMap returns at once without a map, so the map is set first.
    setMap(std::move(map));
    updateMap();
}

void IsometricTileRenderer::refuseClass(const std::type_info& type) {
    int status = 0;
    // Demangling returns a malloc'd buffer, held here with free as its deleter; if demangling
    // fails, the raw type name goes into the message.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    throw IllegalArgumentError(std::string("IsometricTileRenderer cannot handle ") +
                               (status == 0 && name ? name.get() : type.name()));
}

int IsometricTileRenderer::compare(const SpriteInstance& a, const SpriteInstance& b) {
    // Orders sprites by x + y, the diagonal they sit on, as a wrapping 32-bit difference: (16, 32)
    // comes before (40, 40) since 48 - 80 < 0.
    return int32_t(uint32_t(a.getX()) + uint32_t(a.getY()) - (uint32_t(b.getX()) + uint32_t(b.getY())));
}

bool IsometricTileRenderer::equals(const SpriteInstance& a, const SpriteInstance& b) {
    return a.getX() == b.getX() && a.getY() == b.getY();
}

SortedList<TileMapRenderer::SpritePtr> IsometricTileRenderer::makeSpriteList() {
    return SortedList<SpritePtr>([](const SpritePtr& a, const SpritePtr& b) {
        if (!a || !b) throw NullError("The renderer cannot hold a missing sprite instance");
        return compare(*a, *b);
    });
}

int IsometricTileRenderer::tileWidth() const { return scaledTileWidth(mMap.get(), mScale); }

int IsometricTileRenderer::tileHeight() const { return scaledTileHeight(mMap.get(), mScale); }

void IsometricTileRenderer::setMap(std::shared_ptr<TileMap> map) {
    mMap = std::move(map);
    if (!mMap) return;
    for (int x = 0; x < mMap->getWidth(); ++x)
        for (int y = 0; y < mMap->getHeight(); ++y) mMap->setSpriteList(x, y, makeSpriteList());
}

void IsometricTileRenderer::setViewableSize(int width, int height) {
    mWidth = width;
    mHeight = height;
    updateMap();
}

void IsometricTileRenderer::center() {
    mLocation = Point(mMap ? mMap->getWidth() * 8 : 0, mMap ? mMap->getHeight() * 8 : 0);
}

void IsometricTileRenderer::updateMap() {
    if (!mMap) return;
    const int tw = tileWidth();
    const int th = tileHeight();
    const int64_t tw2 = 2 * int64_t(tw), th2 = 2 * int64_t(th);
    const float down = float(mHeight) / float(th2);
    const float across = float(mWidth) / float(tw2);
    // Rounds the centre cell minus the view's half along both diamond axes: a 640 by 480 view, 64
    // by 32 tiles and location (160, 160) give across 5, down 7.5 and a top-left cell of (-2, 8).
    mTopLeft.x = int(std::floor(float(mLocation.x / 16) - down - across + 0.5f));
    mTopLeft.y = int(std::floor(float(mLocation.y / 16) - down + across + 0.5f));
    // The leftover width as a fraction of a tile, shifted half a tile left: 640 % 128 = 0 gives
    // -32; 480 % 64 = 32 gives a y offset of 16.
    mScreenXOffset = int((float(mWidth % tw2) / float(tw2)) * float(tw)) - tw / 2;
    mScreenYOffset = int((float(mHeight % th2) / float(th2)) * float(th));
    const int fx = mLocation.x & 15;
    const int fy = mLocation.y & 15;
    mPrestepX = (fx - fy) * (tw / 32);
    mPrestepY = (fx / 2 + fy / 2) * (th / 15);
    for (const auto& s : mSprites) {
        const int sfx = s->getX() & 15;
        const int sfy = s->getY() & 15;
        // Offsets set by moveSprite are replaced here with diamond offsets shifted half a tile
        // right.
        s->setOffsets((sfx - sfy) * (tw / 32) + tw / 2, (sfx / 2 + sfy / 2) * (th / 15));
    }
    // Sprites outside the map stay in the list but have no cell to be drawn in.
    std::vector<SpritePtr> onMap;
    for (const auto& s : mSprites) {
        const int c = s->getX() / 16;
        const int r = s->getY() / 16;
        // The >= 0 tests are needed apart from the cell bounds, since division truncates: x = -5
        // gives column 0.
        if (s->getX() >= 0 && s->getY() >= 0 && c < mMap->getWidth() && r < mMap->getHeight()) onMap.push_back(s);
    }
    mMap->seedSpriteLists(onMap);
}

void IsometricTileRenderer::addSprite(const SpritePtr& s) {
    if (!s) throw NullError("The renderer cannot hold a missing sprite instance");
    // Kept in insertion order; the map's cell lists learn of it only at the next updateMap.
    mSprites.push_back(s);
}

void IsometricTileRenderer::addSprite(const SpritePtr& s, int x16, int y16) {
    addSprite(s);
    moveSprite(s, x16, y16);
}

void IsometricTileRenderer::removeSprite(const SpritePtr& s) {
    auto it = std::find(mSprites.begin(), mSprites.end(), s);
    if (it != mSprites.end()) mSprites.erase(it);
}

bool IsometricTileRenderer::hasSprite(const SpritePtr& s) const {
    return std::find(mSprites.begin(), mSprites.end(), s) != mSprites.end();
}

void IsometricTileRenderer::moveSprite(const SpritePtr& s, int x16, int y16) {
    if (!s) throw NullError("The renderer cannot move a missing sprite instance");
    const int tw = tileWidth();
    const int th = tileHeight();
    s->setLocation(x16, y16);
    // Square-grid offsets, which hold until updateMap recomputes them.
    s->setOffsets(narrow(((x16 & 15) * int64_t(tw)) / 16), narrow(((y16 & 15) * int64_t(th)) / 16));
}

void IsometricTileRenderer::animateSprites() {
    for (const auto& s : mSprites) s->animate();
}

void IsometricTileRenderer::drawMap(int ww, int wh) {
    mRendering = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{mRendering};
    if (!mMap) return;
    const int64_t tw = tileWidth();
    const int64_t th = tileHeight();
    // Strips begin three columns and one row before the top-left cell and two tiles above it, so
    // diamonds reaching in at the edges are drawn.
    int64_t stripX = int64_t(mScreenXOffset) - tw - mPrestepX;
    int64_t py = int64_t(mScreenYOffset) - 2 * th - mPrestepY;
    int64_t c0 = int64_t(mTopLeft.x) - 3;
    int64_t r0 = int64_t(mTopLeft.y) - 1;
    for (int strip = 0; py < mHeight + 4 * th;) {
        int64_t c = c0;
        int64_t r = r0;
        // Each step right along a strip is one column on and one row back.
        for (int64_t px = stripX; px < mWidth + 2 * tw; px += tw, ++c, --r) {
            if (c < 0 || r < 0 || c >= mMap->getWidth() || r >= mMap->getHeight()) continue;
            mMap->drawTiles(ww, wh, int(c), int(r), narrow(px), narrow(py), mScale);
            // A cell's sprites follow its own tiles at once, so tiles of later cells can cover
            // them.
            for (const auto& s : mMap->getSpriteList(int(c), int(r)))
                mMap->drawSprite(ww, wh, narrow(px), narrow(py), *s, mScale);
        }
        ++strip;
        // Strips are half a tile apart; odd ones move half a tile right with the next column, even
        // ones go back with the next row: (c0, r0), then (c0 + 1, r0), then (c0 + 1, r0 + 1).
        py += (th + 1) / 2;
        if (strip % 2 != 0) {
            stripX = int64_t(mScreenXOffset) - tw / 2 - mPrestepX;
            ++c0;
        } else {
            stripX = int64_t(mScreenXOffset) - 2 * (tw / 2) - mPrestepX;
            ++r0;
        }
    }
}

void IsometricTileRenderer::getPixelLocationFromCoords(Point& out, int x16, int y16) const {
    const int tw = tileWidth();
    const int th = tileHeight();
    const int c = x16 / 16;
    const int r = y16 / 16;
    const int fx = x16 & 15;
    const int fy = y16 & 15;
    // Map-absolute pixels, with no top-left cell, offset or prestep; even columns sit half a tile
    // right. x16 40, y16 24 with 64 by 32 tiles give (128 + 32, 32 + 16) = (160, 48).
    int64_t x = int64_t(tw) * c + (fx - fy) * (tw / 32);
    if (c % 2 == 0) x += tw / 2;
    out.setLocation(narrow(x), narrow(int64_t(th) * r + (fx / 2 + fy / 2) * (th / 15)));
}

namespace {

// The cell under a view pixel: the square grid cell (c, r) walks one step along both map axes,
// and the four corners of the square outside its diamond belong to the neighbouring cells.
// Moves (b, a) along with a correction so that the pixel ends inside the picked diamond.
struct Pick {
    int x;
    int y;
    int b;
    int a;
};

Pick pickDiamond(int b, int a, int tw, int th, const Point& topLeft) {
    const int c = b / tw;
    const int r = a / th;
    Pick p{topLeft.x + c + r, topLeft.y + r - c, b, a};
    const int rx = b % tw;
    const int ry = a % th;
    // The edge slope in pixels across per pixel down: 2 for 64 by 32 tiles.
    const int k = tw / th;
    // Right half: above the upper edge is one y back, below the lower edge one x on. For 64 by 32
    // tiles, rx 60 and ry 2 give d 28 > 4, so y - 1 and (b, a) shift by (32, -16).
    if (rx > tw / 2) {
        const int d = rx - tw / 2;
        if (ry < th / 2 && ry * k < d) {
            p.y -= 1;
            p.b += tw / 2;
            p.a -= th / 2;
        }
        if (ry >= th / 2 && (2 * (th / 2) - ry) * k < d) {
            p.x += 1;
            p.b += tw / 2;
            p.a += th / 2;
        }
    } else {
        // The left half mirrors this: the lower-left corner is y + 1 and the upper-left corner is
        // x - 1.
        if (ry > th / 2 && rx < (ry - th / 2) * k) {
            p.y += 1;
            p.b -= tw / 2;
            p.a += th / 2;
        }
        if (ry <= th / 2 && rx < (th / 2 - ry) * k) {
            p.x -= 1;
            p.b -= tw / 2;
            p.a -= th / 2;
        }
    }
    return p;
}

}  // namespace

void IsometricTileRenderer::getTileLocationFromPixels(Point& out, int px, int py) const {
    const Pick p = pickDiamond(px + mPrestepX - mScreenXOffset, py + mPrestepY - mScreenYOffset, tileWidth(),
                               tileHeight(), mTopLeft);
    out.setLocation(p.x, p.y);
}

void IsometricTileRenderer::getMapLocationFromPixels(Point& out, int px, int py) const {
    const int tw = tileWidth();
    const int th = tileHeight();
    const Pick p = pickDiamond(px + mPrestepX - mScreenXOffset, py + mPrestepY - mScreenYOffset, tw, th, mTopLeft);
    // u recentres the across steps on the diamond's middle and v counts the down steps, inverting
    // updateMap's presteps. e recovers fy and u + e recovers fx: fx 10 and fy 4 give u 6, v 7, e 4
    // and x 10.
    const int u = subDivide(p.b % tw, tw / 32) - (tw / 32 == 0 ? 0 : 16);
    const int v = subDivide(p.a % th, th / 15);
    const int e = (2 * v - u) / 2;
    // Clamped so the sixteenths stay within 0 to 15 when the steps overshoot the cell.
    out.setLocation(p.x * 16 + std::clamp(u + e, 0, 15), p.y * 16 + std::clamp(e, 0, 15));
}

}  // namespace quorvel::tessara
