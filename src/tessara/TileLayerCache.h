#pragma once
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
// 3,400 tile rectangles a frame, its picture one. Each frame the cells whose tiles changed (or
// animate) are drawn again into the texture, on a cleared (transparent) cell, so the picture is
// what drawing the tiles one by one gives: the alpha test passes where a tile drew.
//
// It can only stand in for the tiles where that holds exactly; update() says no (and the renderer
// draws the tiles) when a tile is not drawn exactly over its cell, when overlays between cells
// are on, when the drawing would blend or tint, or when the GL cannot draw into textures.
class TileLayerCache {
public:
    TileLayerCache();
    // Releases the texture and framebuffer (the GL context that made them must be current or gone).
    ~TileLayerCache();
    TileLayerCache(const TileLayerCache&) = delete;
    TileLayerCache& operator=(const TileLayerCache&) = delete;

    // Brings the picture up to date for `map` drawn with cells of tw x th window pixels at
    // `scale`; false when the tiles must be drawn one by one this frame. Call within a
    // QuadBatch scope or none; it draws what the batch holds first.
    bool update(TileMap& map, int tw, int th, float scale);
    // Draws the picture with the top-left corner of cell (0, 0) at window pixel (x, y), through
    // the current QuadBatch scope when there is one. Under GL lighting each cell is its own
    // rectangle, so that lighting, worked out at the corners, falls as on the tiles.
    void draw(int windowHeight, int x, int y) const;
    // Forgets the picture (drawn anew at the next update).
    void invalidate();

    // Cells drawn into the picture by the last update (for tests and benchmarks).
    int lastRedrawnCells() const { return mLastRedrawn; }

private:
    bool cellFits(const TileMap& map, int x, int y, int tw, int th, float scale, bool& animated) const;
    bool allocate(int width, int height);
    void release();

    uint32_t mTexture = 0;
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
    // Per cell (x * rows + y): what its tiles were when drawn, and whether they animate.
    std::vector<uint64_t> mPrints;
    std::vector<uint8_t> mAnimated;
    std::vector<int> mDirty;
    // The lit drawing's cell corners (x, y, z, s, t) and triangles, kept between frames.
    mutable std::vector<float> mGrid;
    mutable std::vector<uint32_t> mIndices;
    // The texture's filter (GL_NEAREST or GL_LINEAR), set as the drawing needs.
    mutable int mFilter = 0;
    int mLastRedrawn = 0;
};

}  // namespace quorvel::tessara
