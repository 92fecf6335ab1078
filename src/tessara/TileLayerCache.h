#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tessara/TileMap.h"

namespace quorvel::platform {
class GlFramebuffer;
}

namespace quorvel::tessara {

// The picture of a map's tiles (not its sprites), kept in a texture and drawn as one rectangle.
// On a software renderer every triangle costs far more than its pixels: a 40 x 40 maze is some
// 3,400 tile rectangles a frame, its picture one. The cells whose tiles changed are drawn again
// into the texture, on a cleared (transparent) cell, so the picture is what drawing the tiles one
// by one gives: the alpha test passes where a tile drew.
//
// A cell whose tiles changed is drawn over the picture each frame until a few such cells, or a
// few frames, have gathered; then they are drawn into it together. A flood that changes a cell or
// two every frame thus costs a drawing into the texture every so often instead of every frame.
// Where the picture is drawn texel for pixel, the waiting cells are cleared in it, so that what
// shows is exact; where it is filtered, they keep what they showed, hidden wherever the cell's
// tiles are opaque.
//
// A cell with an animated tile keeps in the picture only the tiles under its first animated one;
// that tile and the ones over it are drawn over the picture every frame. So an animation costs no
// drawing into the texture (which a software renderer must finish before the frame can use it),
// and the picture's cells still meet without gaps where it is filtered (turned or scaled).
//
// It can only stand in for the tiles where that holds exactly; update() says no (and the renderer
// draws the tiles) when a tile is not drawn exactly over its cell, when overlays between cells
// are on, when the drawing would blend or tint, or when the GL cannot draw into textures.
//
// The tiles drawn one by one are the reference, and the way drawn where the picture is switched
// off (BasicTileRenderer::setTileCacheEnabled, its one switch). Drawn texel for pixel the picture
// gives exactly their pixels. Turned or scaled it is filtered as one texture of tiles already
// drawn at the cells' size, and differs from them along the walls' edges and in the floors' fine
// grain; a test holds the turned maze's picture within a stated tolerance of the tiles.
class TileLayerCache {
public:
    static constexpr size_t kNoneLive = SIZE_MAX;
    // Changed cells drawn over the picture at most: this many cells, for this many frames.
    static constexpr size_t kMaxPendingCells = 48;
    static constexpr int kMaxPendingFrames = 20;

    TileLayerCache();
    // Releases the texture and framebuffer (the GL context that made them must be current or gone).
    ~TileLayerCache();
    TileLayerCache(const TileLayerCache&) = delete;
    TileLayerCache& operator=(const TileLayerCache&) = delete;

    // Brings the picture up to date for `map` drawn with cells of tw x th window pixels at
    // `scale`; false when the tiles must be drawn one by one this frame. Call within a
    // QuadBatch scope or none; it draws what the batch holds first.
    bool update(TileMap& map, int tw, int th, float scale);
    // Draws the picture of `map` (the one last updated) with the top-left corner of cell (0, 0)
    // at window pixel (x, y), then the animated tiles over it, through the current QuadBatch
    // scope when there is one. Under GL lighting the picture is one lit quad per cell, which the
    // GL lights exactly as it lights the tiles. With `blackBeneath` (the window is black under the cells)
    // a picture drawn texel for pixel goes without the alpha test: a texel no tile drew is
    // transparent black, so it shows what the alpha test would have left there.
    void draw(TileMap& map, int windowWidth, int windowHeight, int x, int y, bool blackBeneath = false);
    // Forgets the picture (drawn anew at the next update).
    void invalidate();

    // Cells drawn into the picture by the last update, and changed cells waiting to be (for tests
    // and benchmarks).
    int lastRedrawnCells() const { return mLastRedrawn; }
    int pendingCells() const { return int(mPendingCells.size()); }

private:
    // Whether every tile of the cell is drawn exactly over it; `live` becomes the position of
    // its first animated tile (kNoneLive when none animates).
    bool cellFits(const TileMap& map, int x, int y, int tw, int th, float scale, size_t& live) const;
    // The steps of update. Whether the picture can stand in for the map's tiles under the GL's
    // state (no blending, the alpha test on, white) at that cell size.
    bool canHold(const TileMap& map, int tw, int th) const;
    // Makes the picture follow the map, its tile set and cell size: `fresh` where it starts
    // anew (its texture allocated, every record cleared); false where the GL cannot draw into it.
    bool follow(const TileMap& map, int tw, int th, float scale, bool& fresh);
    // Takes the cells whose tiles changed since the last look: a fresh picture's go to mDirty,
    // others wait (defer); `liveChanged` is set where the cells drawn every frame change. False
    // where a cell's tiles do not fit it.
    bool findChangedCells(const TileMap& map, bool fresh, bool& liveChanged);
    // Moves the waiting cells to mDirty once enough have gathered (or waited long enough, or
    // the picture is drawn anyway); true where it did.
    bool releasePendingCells();
    // The cells drawn over the picture every frame: animated or waiting.
    void listLiveCells();
    // Draws the cells of mDirty into the picture: cleared (all of it where `fresh`), their
    // tiles under the first animated one drawn, and copied to the texture the frame reads.
    void drawDirtyCells(TileMap& map, bool fresh);
    void clearDirtyCells();
    void copyDirtyCells();
    // The lit picture as one quad per cell, corners shared, its bottom edge at window row
    // `bottom`, lit by the GL.
    void drawLit(int x, float bottom) const;
    bool allocate(int width, int height);
    // Draws the cell over the picture until it goes in; `clear` clears it in the picture.
    void defer(int cell, int pictureHeight, bool clear);
    void clearCell(int cell, int pictureHeight);
    void release();

    uint32_t mTexture = 0;  // the picture drawn
    uint32_t mCanvas = 0;   // drawn into, then copied to mTexture
    std::unique_ptr<platform::GlFramebuffer> mFramebuffer;
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    // What the picture shows.
    const TileMap* mMap = nullptr;
    const TileSet* mTileSet = nullptr;
    int mColumns = 0;
    int mRows = 0;
    int mTileWidth = 0;
    int mTileHeight = 0;
    float mScale = 0.0f;
    // Per cell (x * rows + y): what its tiles under the first animated one were when drawn, what
    // the others were, and the position of its first animated tile (the tiles from there on are
    // drawn every frame).
    std::vector<uint64_t> mPrints;
    std::vector<uint64_t> mLivePrints;
    std::vector<size_t> mLiveFrom;
    std::vector<int> mDirty;
    // The cells with animated tiles or waiting to go into the picture.
    std::vector<int> mLive;
    // Per cell: cleared in the picture and drawn over it until it goes in; those cells, and the
    // frames they have waited.
    std::vector<uint8_t> mPending;
    std::vector<int> mPendingCells;
    int mPendingFrames = 0;
    bool mPendingUncleared = false;  // a waiting cell still shows what it showed
    std::vector<uint8_t> mClear;     // a transparent cell's texels
    // The lit drawing's cell corners (x, y, z, s, t) and triangles, kept between frames.
    mutable std::vector<float> mGrid;
    mutable std::vector<uint32_t> mIndices;
    // At the last look at the cells: the count of changes to instances in place, the map's revision.
    uint64_t mSeenChanges = 0;
    uint64_t mSeenRevision = 0;
    // The texture's filter (GL_NEAREST or GL_LINEAR), set as the drawing needs.
    int mFilter = 0;
    int mLastRedrawn = 0;
};

}  // namespace quorvel::tessara
