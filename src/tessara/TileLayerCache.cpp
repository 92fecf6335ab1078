#include "tessara/TileLayerCache.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "platform/GlFramebuffer.h"
#include "platform/GlInfo.h"
#include "platform/GlMultitexture.h"
#include "platform/GlTextures.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/FixedLighting.h"
#include "tessara/drawable/PixelExact.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/util/FloatToInt.h"

namespace quorvel::tessara {

namespace {
constexpr int kMaxSide = 4096;

// The cells of a rows x columns grid in rectangles: runs along each row of cells of one kind,
// grown downward while the next row has the same run. `emit(top, first, bottom, last, kind)`
// gets each rectangle's rows [top, bottom) and columns [first, last).
template <class Kind, class Emit>
void mergeRuns(int rows, int columns, Kind&& kindOf, Emit&& emit) {
    struct Run {
        int first, last, top;
        uint64_t kind;
    };
    std::vector<Run> open, next;
    for (int row = 0; row <= rows; ++row) {
        next.clear();
        for (int column = 0; row < rows && column < columns;) {
            const int first = column;
            const uint64_t k = kindOf(row, column);
            while (column < columns && kindOf(row, column) == k) ++column;
            int top = row;
            for (auto it = open.begin(); it != open.end(); ++it)
                if (it->first == first && it->last == column && it->kind == k) {
                    top = it->top;
                    open.erase(it);
                    break;
                }
            next.push_back({first, column, top, k});
        }
        for (const Run& r : open) emit(r.top, r.first, row, r.last, r.kind);
        open.swap(next);
    }
}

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
    for (uint32_t& lightMap : mLightMaps) platform::deleteTexture(lightMap);
    mTextureWidth = mTextureHeight = 0;
    mLightMapWidth = mLightMapHeight = 0;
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

bool TileLayerCache::update(TileMap& map, int tw, int th, float scale) {
    mLastRedrawn = 0;
    if (map.getTransitionsEnabled() || tw <= 0 || th <= 0) return false;
    if (glIsEnabled(GL_BLEND) || !glIsEnabled(GL_ALPHA_TEST)) return false;
    if (!drawable::QuadBatch::isCurrentColourWhite()) return false;
    if (!platform::GlFramebuffer::available()) return false;
    const int columns = map.getWidth(), rows = map.getHeight();
    const int64_t width = int64_t(columns) * tw, height = int64_t(rows) * th;
    if (width > kMaxSide || height > kMaxSide || width == 0 || height == 0) return false;

    const bool fresh = mMap != &map || mTileSet != map.getTileSet().get() || mColumns != columns || mRows != rows ||
                       mTileWidth != tw || mTileHeight != th || mScale != scale || mTexture == 0;
    if (fresh) {
        invalidate();
        if (!allocate(int(width), int(height))) return false;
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
    }
    mDirty.clear();
    bool liveChanged = fresh;
    // Only the cells changed since the last look can have other prints; after a change to an
    // instance in place, any cell can.
    const bool everyCell = fresh || TileInstance::changes() != mSeenChanges;
    const bool unchanged = !everyCell && map.getRevision() == mSeenRevision;
    const uint64_t seenRevision = mSeenRevision;
    mSeenChanges = TileInstance::changes();
    mSeenRevision = map.getRevision();
    // Changed cells wait, drawn over the picture, and go into it together. Drawn texel for pixel
    // the picture shows them cleared, so that it is exact; filtered (turned or scaled) a cleared
    // cell would darken its neighbours' edges, so it shows what it showed before, hidden under
    // the cell's tiles wherever they are opaque (a floor is).
    const bool exact = mFilter == GL_NEAREST;
    for (int x = 0; x < (unchanged ? 0 : columns); ++x)
        for (int y = 0; y < rows; ++y) {
            const size_t i = size_t(x) * size_t(rows) + size_t(y);
            if (!everyCell && map.getCellRevision(x, y) <= seenRevision) continue;
            const CellPrints prints = printsOf(map.getTiles(x, y));
            const bool stillChanged = fresh || prints.still != mPrints[i];
            if (!stillChanged && prints.moving == mLivePrints[i]) continue;
            size_t live = kNoneLive;
            if (!cellFits(map, x, y, tw, th, scale, live)) {
                invalidate();
                return false;
            }
            mPrints[i] = prints.still;
            mLivePrints[i] = prints.moving;
            liveChanged = liveChanged || live != mLiveFrom[i];
            mLiveFrom[i] = live;
            if (!stillChanged || mPending[i]) continue;
            if (fresh) {
                mDirty.push_back(int(i));
            } else {
                defer(int(i), int(height), exact);
                liveChanged = true;
            }
        }
    if (!mPendingCells.empty() && (!mDirty.empty() || (exact && mPendingUncleared) ||
                                   mPendingCells.size() >= kMaxPendingCells || mPendingFrames >= kMaxPendingFrames)) {
        for (int i : mPendingCells) {
            mPending[size_t(i)] = 0;
            mDirty.push_back(i);
        }
        mPendingCells.clear();
        mPendingFrames = 0;
        mPendingUncleared = false;
        liveChanged = true;
    }
    if (liveChanged) {
        mLive.clear();
        for (size_t i = 0; i < mLiveFrom.size(); ++i)
            if (mLiveFrom[i] != kNoneLive || mPending[i]) mLive.push_back(int(i));
    }
    if (mDirty.empty()) return true;

    // Draw the changed cells into the texture: rows of the picture from the bottom of the
    // texture up, cell (x, y) with its top-left corner at picture pixel (x tw, y th).
    drawable::QuadBatch::flush();
    const int pictureHeight = int(height);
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
    if (fresh) {
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        // The cells cleared to transparent black in one draw: a software renderer may make each
        // scissored clear a draw of its own, and a flood step can change a hundred cells. The
        // quads write their colour as it is, as a clear would, whatever the tiles then draw with.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        for (int i : mDirty) {
            const int x = i / rows, y = i % rows;
            const int left = x * tw, bottom = pictureHeight - (y + 1) * th;
            glVertex2i(left, bottom);
            glVertex2i(left + tw, bottom);
            glVertex2i(left + tw, bottom + th);
            glVertex2i(left, bottom + th);
        }
        glEnd();
        glPopAttrib();
    }
    {
        drawable::QuadBatch::Scope batch;
        for (int i : mDirty) {
            const int x = i / rows, y = i % rows;
            map.drawTiles(mTextureWidth, pictureHeight, x, y, x * tw, y * th, scale, 0, mLiveFrom[size_t(i)]);
        }
        // Into the texture now: a scope around this one would hand them to the window later.
        drawable::QuadBatch::flush();
    }
    // The frame reads a copy: a software renderer keeps a texture it drew into among its pending
    // work long after, and then finishes all work at every read of it.
    int left = columns, right = 0, top = rows, low = 0;
    for (int i : mDirty) {
        const int x = i / rows, y = i % rows;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        low = std::max(low, y + 1);
    }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, left * tw, pictureHeight - low * th, left * tw, pictureHeight - low * th,
                        (right - left) * tw, (low - top) * th);
    platform::GlFramebuffer::unbind();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    mLastRedrawn = int(mDirty.size());
    return true;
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
    const bool lit = glIsEnabled(GL_LIGHTING);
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
    if (!lit) {
        // A software renderer fills pixels without the alpha test faster, and the more so where
        // the stencil test then rejects them before they are shaded.
        drawable::QuadBatch::AlphaTestOff alphaTestOff(blackBeneath && filter == GL_NEAREST);
        drawable::QuadBatch::Unmodulated unmodulated;
        drawable::TextureCoords c{0.0f, 0.0f, float(mColumns * mTileWidth) / sw, float(pictureHeight) / sh};
        drawable::QuadBatch::add(mTexture, float(x), bottom, float(x + mColumns * mTileWidth),
                                 bottom + float(pictureHeight), 0.0f, c);
    } else {
        if (!drawLightMapped(x, bottom, blackBeneath && filter == GL_NEAREST)) drawLit(x, bottom);
    }
    for (int i : mLive) {
        const int column = i / mRows, row = i % mRows;
        map.drawTiles(windowWidth, windowHeight, column, row, x + column * mTileWidth, y + row * mTileHeight, mScale,
                      mPending[size_t(i)] ? 0 : mLiveFrom[size_t(i)], kNoneLive);
    }
    if (!mPendingCells.empty()) ++mPendingFrames;
}

bool TileLayerCache::markReachedCorners(int x, float bottom) const {
    std::vector<Cone>& cones = mCones;
    cones.clear();
    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    for (GLint i = 0; i < maxLights; ++i) {
        const GLenum light = GLenum(GL_LIGHT0 + i);
        if (!glIsEnabled(light)) continue;
        GLfloat position[4], direction[3], cutoff = 180.0f;
        glGetLightfv(light, GL_POSITION, position);
        glGetLightfv(light, GL_SPOT_DIRECTION, direction);
        glGetLightfv(light, GL_SPOT_CUTOFF, &cutoff);
        // A light from afar or shining all round may reach everything.
        if (position[3] == 0.0f || !(cutoff < 90.0f)) return false;
        const double length = std::sqrt(double(direction[0]) * direction[0] + double(direction[1]) * direction[1] +
                                        double(direction[2]) * direction[2]);
        if (!(length > 0.0)) return false;
        cones.push_back({position[0] / double(position[3]), position[1] / double(position[3]),
                         position[2] / double(position[3]), direction[0] / length, direction[1] / length,
                         direction[2] / length, std::cos(double(cutoff) * std::numbers::pi / 180.0)});
    }
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const int across = mColumns + 1, down = mRows + 1;
    const int pictureHeight = mRows * mTileHeight;
    mReached.assign(size_t(across) * size_t(down), 0);
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column) {
            // The corner where the GL lights it: in eye space.
            const double vx = double(x + column * mTileWidth);
            const double vy = double(bottom) + double(pictureHeight - row * mTileHeight);
            const double ex = m[0] * vx + m[4] * vy + m[12], ey = m[1] * vx + m[5] * vy + m[13];
            const double ez = m[2] * vx + m[6] * vy + m[14];
            for (const Cone& c : cones) {
                const double tx = ex - c.px, ty = ey - c.py, tz = ez - c.pz;
                const double distance = std::sqrt(tx * tx + ty * ty + tz * tz);
                // A margin for the GL's rounding: a corner just outside counts as reached.
                if (distance < 1e-6 || (tx * c.dx + ty * c.dy + tz * c.dz) / distance >= c.cosCutoff - 1e-3) {
                    mReached[size_t(row) * size_t(across) + size_t(column)] = 1;
                    break;
                }
            }
        }
    return true;
}

bool TileLayerCache::drawLightMapped(int x, float bottom, bool withoutAlphaTest) {
    if (!platform::GlMultitexture::available()) return false;
    drawable::FixedLighting lighting;
    if (!lighting.capture()) return false;
    const int across = mColumns + 1, down = mRows + 1;
    if (across > mLightMapWidth || down > mLightMapHeight) {
        const int lw = platform::textureSide(across), lh = platform::textureSide(down);
        if (lw > kMaxSide || lh > kMaxSide) return false;
        for (uint32_t& texture : mLightMaps) {
            platform::deleteTexture(texture);
            texture = platform::newTexture(lw, lh, GL_LINEAR);
        }
        mLightMapWidth = lw;
        mLightMapHeight = lh;
    }
    // The GL's colour at each corner of the cells, the bottom row of corners first.
    mLight.resize(size_t(across) * size_t(down) * 4);
    mLightColours.resize(mLight.size());
    for (int row = 0; row < down; ++row)
        lighting.rowColours(double(x), double(bottom) + double(row * mTileHeight), double(mTileWidth), across,
                            mLightColours.data() + size_t(row) * size_t(across) * 4);
    // Nearest of the byte's values (the colours lie in 0..1).
    for (size_t i = 0; i < mLight.size(); ++i) mLight[i] = uint8_t(mLightColours[i] * 255.0f + 0.5f);
    drawable::QuadBatch::flush();
    // A software renderer counts a texture as in use until it reuses the record of the work that
    // read it, a few hand-overs later; writing one in use would make it finish all its work first.
    // Two in turn were not enough once the page was drawn as one picture (one frame's light
    // then stalled every other frame); four are.
    mLightMapTurn = (mLightMapTurn + 1) % kLightMaps;
    const uint32_t lightMap = mLightMaps[size_t(mLightMapTurn)];
    glBindTexture(GL_TEXTURE_2D, lightMap);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, across, down, GL_RGBA, GL_UNSIGNED_BYTE, mLight.data());

    // The cells in runs along the rows, grown downward while the next row has the same run: a run
    // whose corners all have one colour is drawn in that colour (the GL interpolates nothing
    // there); the others take the light from the texture, filtered between the corners as the
    // GL interpolates a lit rectangle's colours.
    const float sw = float(mTextureWidth), sh = float(mTextureHeight);
    const float lw = float(mLightMapWidth), lh = float(mLightMapHeight);
    const int pictureHeight = mRows * mTileHeight;
    auto cornerIndex = [&](int rowFromTop, int column) {
        return (size_t(mRows - rowFromTop) * size_t(across) + size_t(column)) * 4;
    };
    // A corner's texel as one number (its four bytes, in memory order), for comparing.
    auto corner = [&](int rowFromTop, int column) {
        uint32_t c;
        std::memcpy(&c, mLight.data() + cornerIndex(rowFromTop, column), 4);
        return c;
    };
    constexpr uint64_t kVaries = uint64_t(1) << 32;
    auto kind = [&](int row, int column) -> uint64_t {
        const uint32_t c = corner(row, column);
        if (corner(row, column + 1) != c || corner(row + 1, column) != c || corner(row + 1, column + 1) != c)
            return kVaries;
        return c;
    };
    mFlat.clear();
    mVaried.clear();
    auto addQuad = [&](int row0, int column0, int row1, int column1, uint64_t k) {
        const float x0 = float(x + column0 * mTileWidth), x1 = float(x + column1 * mTileWidth);
        const int low0 = pictureHeight - row1 * mTileHeight, low1 = pictureHeight - row0 * mTileHeight;
        const float y0 = bottom + float(low0), y1 = bottom + float(low1);
        const float s0 = float(column0 * mTileWidth) / sw, s1 = float(column1 * mTileWidth) / sw;
        const float t0 = float(low0) / sh, t1 = float(low1) / sh;
        if (k != kVaries) {
            // The GL's own colour there, unrounded (the cells in the dark come out exact).
            FlatVertex v{x0, y0, s0, t0, {}};
            std::copy_n(mLightColours.data() + cornerIndex(row0, column0), 4, v.rgba);
            mFlat.push_back(v);
            v.x = x1;
            v.s = s1;
            mFlat.push_back(v);
            v.y = y1;
            v.t = t1;
            mFlat.push_back(v);
            v.x = x0;
            v.s = s0;
            mFlat.push_back(v);
        } else {
            const float l0 = (float(column0) + 0.5f) / lw, l1 = (float(column1) + 0.5f) / lw;
            const float m0 = (float(mRows - row1) + 0.5f) / lh, m1 = (float(mRows - row0) + 0.5f) / lh;
            mVaried.insert(mVaried.end(), {{x0, y0, s0, t0, l0, m0},
                                           {x1, y0, s1, t0, l1, m0},
                                           {x1, y1, s1, t1, l1, m1},
                                           {x0, y1, s0, t1, l0, m1}});
        }
    };
    mergeRuns(mRows, mColumns, kind, addQuad);

    // Put back below as found: lighting on (the picture came here lit), the alpha test, and the
    // current colour (which drawing from a colour array leaves undefined).
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisable(GL_LIGHTING);
    // Where the window is black under the picture, a texel no tile drew gives what the alpha
    // test would have left there, and the renderer fills pixels faster without the test.
    const drawable::QuadBatch::AlphaTestOff alphaTestOff(withoutAlphaTest);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (!mFlat.empty()) {
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(FlatVertex), &mFlat[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(FlatVertex), &mFlat[0].s);
        glColorPointer(4, GL_FLOAT, sizeof(FlatVertex), mFlat[0].rgba);
        glDrawArrays(GL_QUADS, 0, GLsizei(mFlat.size()));
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (!mVaried.empty()) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        platform::GlMultitexture::activeTexture(1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, lightMap);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        platform::GlMultitexture::clientActiveTexture(1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(VariedVertex), &mVaried[0].l);
        platform::GlMultitexture::clientActiveTexture(0);
        glVertexPointer(2, GL_FLOAT, sizeof(VariedVertex), &mVaried[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(VariedVertex), &mVaried[0].s);
        glDrawArrays(GL_QUADS, 0, GLsizei(mVaried.size()));
        platform::GlMultitexture::clientActiveTexture(1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        platform::GlMultitexture::clientActiveTexture(0);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        platform::GlMultitexture::activeTexture(0);
    }
    glPopClientAttrib();
    glColor4fv(colour);
    glEnable(GL_LIGHTING);
    return true;
}

void TileLayerCache::drawLit(int x, float bottom) const {
    const float sw = float(mTextureWidth), sh = float(mTextureHeight);
    const int pictureHeight = mRows * mTileHeight;
    // One vertex per cell corner, shared by the cells that meet there: the GL lights each corner
    // once instead of six times, and every cell is split along the diagonal a tile is.
    drawable::QuadBatch::flush();
    const int across = mColumns + 1, down = mRows + 1;
    mGrid.clear();
    for (int row = 0; row < down; ++row)  // from the picture's top
        for (int column = 0; column < across; ++column) {
            const int px = column * mTileWidth, low = pictureHeight - row * mTileHeight;
            mGrid.insert(mGrid.end(), {float(x + px), bottom + float(low), 0.0f, float(px) / sw, float(low) / sh});
        }
    // Cells with a corner a spotlight may reach get a quad of their own. The GL gives every other
    // corner the same colour (no light reaches it), so the cells in the dark go in rectangles
    // as large as they make: the same pixels, without the cost of thousands of small triangles.
    const bool dark = markReachedCorners(x, bottom);
    auto reached = [&](int row, int column) {
        if (!dark) return true;
        auto at = [&](int r, int c) { return mReached[size_t(r) * size_t(across) + size_t(c)] != 0; };
        return at(row, column) || at(row, column + 1) || at(row + 1, column) || at(row + 1, column + 1);
    };
    mIndices.clear();
    auto addQuad = [&](int row0, int column0, int row1, int column1) {
        const GLuint topLeft = GLuint(row0 * across + column0), topRight = GLuint(row0 * across + column1);
        const GLuint bottomLeft = GLuint(row1 * across + column0), bottomRight = GLuint(row1 * across + column1);
        mIndices.insert(mIndices.end(), {topRight, topLeft, bottomRight, bottomRight, topLeft, bottomLeft});
    };
    // The dark cells in runs; a reached cell is a kind of its own.
    auto kind = [&](int row, int column) -> uint64_t {
        return reached(row, column) ? (uint64_t(1) << 32) + uint64_t(row) * uint64_t(mColumns) + uint64_t(column) : 0;
    };
    mergeRuns(mRows, mColumns, kind,
              [&](int row0, int column0, int row1, int column1, uint64_t) { addQuad(row0, column0, row1, column1); });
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
