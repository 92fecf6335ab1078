#include "tessara/TileLayerCache.h"

#include <GL/gl.h>

#include <algorithm>
#include <functional>

#include "platform/GlFramebuffer.h"
#include "platform/GlInfo.h"
#include "platform/GlTextures.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/PixelExact.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/util/FloatToInt.h"

namespace quorvel::tessara {

namespace {
constexpr int kMaxSide = 4096;

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL; }

uint64_t mixTile(uint64_t h, const TileInstance& t) {
    h = mix(h, uint64_t(reinterpret_cast<uintptr_t>(&t)));
    h = mix(h, uint64_t(uint32_t(t.getIndex())));
    return mix(h, t.getNameHash());
}

// What the cell's tiles are, in two prints: of the tiles under the first animated one (kept in
// the picture) and of the others (drawn every frame). A change to any of the tiles (added,
// removed, another alternative or name) changes its print.
struct CellPrints {
    uint64_t still = 0xcbf29ce484222325ULL;
    uint64_t moving = 0x84222325cbf29ce4ULL;
};
CellPrints printsOf(const TileMap::TileList& tiles) {
    CellPrints p;
    size_t still = 0;
    bool moving = false;
    for (const auto& t : tiles) {
        moving = moving || t->getAnimationInstance() != nullptr;
        if (moving) {
            p.moving = mixTile(p.moving, *t);
        } else {
            p.still = mixTile(p.still, *t);
            ++still;
        }
    }
    p.still = mix(p.still, still);
    return p;
}

// The size TileSet::drawTile draws a picture of w x h at.
int drawnSide(int side, float scale) { return scale == 1.0f ? side : util::truncateToInt(scale * float(side)); }
}  // namespace

TileLayerCache::TileLayerCache() = default;

TileLayerCache::~TileLayerCache() { release(); }

void TileLayerCache::release() {
    mFramebuffer.reset();
    platform::deleteTexture(mTexture);
    platform::deleteTexture(mCanvas);
    mTextureWidth = mTextureHeight = 0;
    invalidate();
}

void TileLayerCache::invalidate() {
    mMap = nullptr;
    mPrints.clear();
    mLivePrints.clear();
    mLiveFrom.clear();
    mLive.clear();
    mPending.clear();
    mPendingCells.clear();
    mPendingFrames = 0;
    mPendingUncleared = false;
    mClear.clear();
}

bool TileLayerCache::allocate(int width, int height) {
    const int tw = platform::textureSide(width), th = platform::textureSide(height);
    if (mTexture != 0 && tw <= mTextureWidth && th <= mTextureHeight) return true;
    release();
    mTexture = platform::newTexture(tw, th, GL_LINEAR);
    mFilter = GL_LINEAR;
    mCanvas = platform::newTexture(tw, th, GL_NEAREST);
    try {
        mFramebuffer = std::make_unique<platform::GlFramebuffer>(mCanvas);
    } catch (const std::exception&) {
        release();
        return false;
    }
    mTextureWidth = tw;
    mTextureHeight = th;
    return true;
}

bool TileLayerCache::cellFits(const TileMap& map, int x, int y, int tw, int th, float scale, size_t& live) const {
    const TileSet& set = *map.getTileSet();
    live = kNoneLive;
    size_t position = 0;
    for (const auto& t : map.getTiles(x, y)) {
        const size_t at = position++;
        auto tile = set.getPrimary(t->getName());
        if (t->getAnimationInstance()) {
            if (live == kNoneLive) live = at;
            // Its instance draws the current frame at the cell's corner: every frame must fit.
            auto d = tile ? tile->getDrawable(t->getIndex()) : nullptr;
            const auto* animation = dynamic_cast<const drawable::DefaultAnimation*>(d.get());
            if (!animation) return false;
            for (const auto& f : animation->getFrames()) {
                if (!f || dynamic_cast<const drawable::Animation*>(f.get())) return false;
                if (drawnSide(f->getWidth(), scale) != tw || drawnSide(f->getHeight(), scale) != th) return false;
            }
            continue;
        }
        if (!tile) continue;  // drawn as nothing
        auto d = tile->getDrawable(t->getIndex());
        if (!d) return false;  // drawing fails with a clear error: let it
        if (drawnSide(d->getWidth(), scale) != tw || drawnSide(d->getHeight(), scale) != th) return false;
    }
    return true;
}

bool TileLayerCache::canHold(const TileMap& map, int tw, int th) const {
    if (map.getTransitionsEnabled() || tw <= 0 || th <= 0) return false;
    if (glIsEnabled(GL_BLEND) || !glIsEnabled(GL_ALPHA_TEST)) return false;
    if (!drawable::QuadBatch::isCurrentColourWhite()) return false;
    if (!platform::GlFramebuffer::available()) return false;
    const int64_t width = int64_t(map.getWidth()) * tw, height = int64_t(map.getHeight()) * th;
    return width <= kMaxSide && height <= kMaxSide && width > 0 && height > 0;
}

bool TileLayerCache::follow(const TileMap& map, int tw, int th, float scale, bool& fresh) {
    const int columns = map.getWidth(), rows = map.getHeight();
    fresh = mMap != &map || mTileSet != map.getTileSet().get() || mColumns != columns || mRows != rows ||
            mTileWidth != tw || mTileHeight != th || mScale != scale || mTexture == 0;
    if (!fresh) return true;
    invalidate();
    if (!allocate(columns * tw, rows * th)) return false;
    mMap = &map;
    mTileSet = map.getTileSet().get();
    mColumns = columns;
    mRows = rows;
    mTileWidth = tw;
    mTileHeight = th;
    mScale = scale;
    mPrints.assign(size_t(columns) * size_t(rows), 0);
    mLivePrints.assign(mPrints.size(), 0);
    mLiveFrom.assign(mPrints.size(), kNoneLive);
    mPending.assign(mPrints.size(), 0);
    return true;
}

bool TileLayerCache::findChangedCells(const TileMap& map, bool fresh, bool& liveChanged) {
    // Only the cells changed since the last look can have other prints; after a change to an
    // instance in place, any cell can.
    const bool everyCell = fresh || TileInstance::changes() != mSeenChanges;
    const bool unchanged = !everyCell && map.getRevision() == mSeenRevision;
    const uint64_t seenRevision = mSeenRevision;
    mSeenChanges = TileInstance::changes();
    mSeenRevision = map.getRevision();
    if (unchanged) return true;
    // Changed cells wait, drawn over the picture, and go into it together. Drawn texel for pixel
    // the picture shows them cleared, so that it is exact; filtered (turned or scaled) a cleared
    // cell would darken its neighbours' edges, so it shows what it showed before, hidden under
    // the cell's tiles wherever they are opaque (a floor is).
    const bool exact = mFilter == GL_NEAREST;
    const int pictureHeight = mRows * mTileHeight;
    for (int x = 0; x < mColumns; ++x)
        for (int y = 0; y < mRows; ++y) {
            const size_t i = size_t(x) * size_t(mRows) + size_t(y);
            if (!everyCell && map.getCellRevision(x, y) <= seenRevision) continue;
            const CellPrints prints = printsOf(map.getTiles(x, y));
            const bool stillChanged = fresh || prints.still != mPrints[i];
            if (!stillChanged && prints.moving == mLivePrints[i]) continue;
            size_t live = kNoneLive;
            if (!cellFits(map, x, y, mTileWidth, mTileHeight, mScale, live)) return false;
            mPrints[i] = prints.still;
            mLivePrints[i] = prints.moving;
            liveChanged = liveChanged || live != mLiveFrom[i];
            mLiveFrom[i] = live;
            if (!stillChanged || mPending[i]) continue;
            if (fresh) {
                mDirty.push_back(int(i));
            } else {
                defer(int(i), pictureHeight, exact);
                liveChanged = true;
            }
        }
    return true;
}

bool TileLayerCache::releasePendingCells() {
    const bool exact = mFilter == GL_NEAREST;
    if (mPendingCells.empty() || !(!mDirty.empty() || (exact && mPendingUncleared) ||
                                   mPendingCells.size() >= kMaxPendingCells || mPendingFrames >= kMaxPendingFrames))
        return false;
    for (int i : mPendingCells) {
        mPending[size_t(i)] = 0;
        mDirty.push_back(i);
    }
    mPendingCells.clear();
    mPendingFrames = 0;
    mPendingUncleared = false;
    return true;
}

void TileLayerCache::listLiveCells() {
    mLive.clear();
    for (size_t i = 0; i < mLiveFrom.size(); ++i)
        if (mLiveFrom[i] != kNoneLive || mPending[i]) mLive.push_back(int(i));
}

bool TileLayerCache::update(TileMap& map, int tw, int th, float scale) {
    mLastRedrawn = 0;
    if (!canHold(map, tw, th)) return false;
    bool fresh = false;
    if (!follow(map, tw, th, scale, fresh)) return false;
    mDirty.clear();
    bool liveChanged = fresh;
    if (!findChangedCells(map, fresh, liveChanged)) {
        invalidate();
        return false;
    }
    liveChanged = releasePendingCells() || liveChanged;
    if (liveChanged) listLiveCells();
    if (mDirty.empty()) return true;
    drawDirtyCells(map, fresh);
    mLastRedrawn = int(mDirty.size());
    return true;
}

void TileLayerCache::drawDirtyCells(TileMap& map, bool fresh) {
    // Rows of the picture from the bottom of the texture up, cell (x, y) with its top-left corner
    // at picture pixel (x tw, y th).
    drawable::QuadBatch::flush();
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    mFramebuffer->bind();
    glViewport(0, 0, mTextureWidth, mTextureHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(mTextureWidth), 0.0, double(mTextureHeight), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (fresh)
        glClear(GL_COLOR_BUFFER_BIT);
    else
        clearDirtyCells();
    {
        drawable::QuadBatch::Scope batch;
        for (int i : mDirty) {
            const int x = i / mRows, y = i % mRows;
            map.drawTiles(mTextureWidth, mRows * mTileHeight, x, y, x * mTileWidth, y * mTileHeight, mScale, 0,
                          mLiveFrom[size_t(i)]);
        }
        // Into the texture now: a scope around this one would hand them to the window later.
        drawable::QuadBatch::flush();
    }
    copyDirtyCells();
    platform::GlFramebuffer::unbind();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void TileLayerCache::clearDirtyCells() {
    // The cells cleared to transparent black in one draw: a software renderer may make each
    // scissored clear a draw of its own, and a flood step can change a hundred cells. The quads
    // write their colour as it is, as a clear would, whatever the tiles then draw with.
    const int pictureHeight = mRows * mTileHeight;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    for (int i : mDirty) {
        const int x = i / mRows, y = i % mRows;
        const int left = x * mTileWidth, bottom = pictureHeight - (y + 1) * mTileHeight;
        glVertex2i(left, bottom);
        glVertex2i(left + mTileWidth, bottom);
        glVertex2i(left + mTileWidth, bottom + mTileHeight);
        glVertex2i(left, bottom + mTileHeight);
    }
    glEnd();
    glPopAttrib();
}

void TileLayerCache::copyDirtyCells() {
    // The frame reads a copy: a software renderer keeps a texture it drew into among its pending
    // work long after, and then finishes all work at every read of it.
    const int pictureHeight = mRows * mTileHeight;
    int left = mColumns, right = 0, top = mRows, low = 0;
    for (int i : mDirty) {
        const int x = i / mRows, y = i % mRows;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        low = std::max(low, y + 1);
    }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, left * mTileWidth, pictureHeight - low * mTileHeight, left * mTileWidth,
                        pictureHeight - low * mTileHeight, (right - left) * mTileWidth, (low - top) * mTileHeight);
}

void TileLayerCache::defer(int cell, int pictureHeight, bool clear) {
    mPending[size_t(cell)] = 1;
    mPendingCells.push_back(cell);
    if (clear)
        clearCell(cell, pictureHeight);
    else
        mPendingUncleared = true;
}

void TileLayerCache::clearCell(int cell, int pictureHeight) {
    if (mClear.empty()) mClear.assign(size_t(mTileWidth) * size_t(mTileHeight) * 4, 0);
    drawable::QuadBatch::flush();
    const int x = cell / mRows, y = cell % mRows;
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x * mTileWidth, pictureHeight - (y + 1) * mTileHeight, mTileWidth, mTileHeight,
                    GL_RGBA, GL_UNSIGNED_BYTE, mClear.data());
}

void TileLayerCache::draw(TileMap& map, int windowWidth, int windowHeight, int x, int y, bool blackBeneath) {
    if (mTexture == 0 || mMap != &map) return;
    const float sw = float(mTextureWidth), sh = float(mTextureHeight);
    const int pictureHeight = mRows * mTileHeight;
    // The window's rows grow upward; the picture's bottom row is texture row 0.
    const float bottom = float(windowHeight - y - pictureHeight);
    drawable::QuadBatch::Scope batch;
    // Drawn texel for pixel (no turn, no scale, whole-pixel shifts), filtering only costs time:
    // the nearest texel is the one linear filtering gives there.
    const GLint filter = drawable::isPixelExact() ? GL_NEAREST : GL_LINEAR;
    if (filter != mFilter) {
        drawable::QuadBatch::flush();
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        mFilter = filter;
    }
    if (filter == GL_NEAREST && mPendingUncleared) {
        // Turned until now: the waiting cells are cleared for the exact picture.
        for (int i : mPendingCells) clearCell(i, pictureHeight);
        mPendingUncleared = false;
    }
    if (glIsEnabled(GL_LIGHTING)) {
        drawLit(x, bottom);
    } else {
        // A software renderer fills pixels without the alpha test faster, and the more so where
        // the stencil test then rejects them before they are shaded.
        drawable::QuadBatch::AlphaTestOff alphaTestOff(blackBeneath && filter == GL_NEAREST);
        drawable::QuadBatch::Unmodulated unmodulated;
        drawable::TextureCoords c{0.0f, 0.0f, float(mColumns * mTileWidth) / sw, float(pictureHeight) / sh};
        drawable::QuadBatch::add(mTexture, float(x), bottom, float(x + mColumns * mTileWidth),
                                 bottom + float(pictureHeight), 0.0f, c);
    }
    for (int i : mLive) {
        const int column = i / mRows, row = i % mRows;
        map.drawTiles(windowWidth, windowHeight, column, row, x + column * mTileWidth, y + row * mTileHeight, mScale,
                      mPending[size_t(i)] ? 0 : mLiveFrom[size_t(i)], kNoneLive);
    }
    if (!mPendingCells.empty()) ++mPendingFrames;
}

void TileLayerCache::drawLit(int x, float bottom) const {
    const float sw = float(mTextureWidth), sh = float(mTextureHeight);
    const int pictureHeight = mRows * mTileHeight;
    // One vertex per cell corner, shared by the cells that meet there, and one quad per cell
    // split along the diagonal a tile is: the GL lights it as it lights the tiles.
    drawable::QuadBatch::flush();
    const int across = mColumns + 1, down = mRows + 1;
    mGrid.clear();
    for (int row = 0; row < down; ++row)  // from the picture's top
        for (int column = 0; column < across; ++column) {
            const int px = column * mTileWidth, low = pictureHeight - row * mTileHeight;
            mGrid.insert(mGrid.end(), {float(x + px), bottom + float(low), 0.0f, float(px) / sw, float(low) / sh});
        }
    mIndices.clear();
    for (int row = 0; row < mRows; ++row)
        for (int column = 0; column < mColumns; ++column) {
            const GLuint topLeft = GLuint(row * across + column), topRight = topLeft + 1;
            const GLuint bottomLeft = topLeft + GLuint(across), bottomRight = bottomLeft + 1;
            mIndices.insert(mIndices.end(), {topRight, topLeft, bottomRight, bottomRight, topLeft, bottomLeft});
        }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), mGrid.data());
    glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), mGrid.data() + 3);
    glDrawElements(GL_TRIANGLES, GLsizei(mIndices.size()), GL_UNSIGNED_INT, mIndices.data());
    glPopClientAttrib();
}

}  // namespace quorvel::tessara
