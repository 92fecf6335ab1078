#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tessara/SortedList.h"
#include "tessara/SpriteInstance.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileInstance.h"
#include "tessara/TilePriorityComparator.h"
#include "tessara/TileSet.h"
#include "tessara/util/Point.h"

namespace quorvel::tessara {

// A grid of cells, each with tile instances kept in priority order (lowest first) and a sprite
// list. Draws one cell's tiles (and, when enabled, the transition overlays of higher-priority
// neighbours), animates tiles and draws single sprites for a renderer.
class TileMap {
public:
    using InstancePtr = std::shared_ptr<TileInstance>;
    using SpritePtr = std::shared_ptr<SpriteInstance>;
    using TileList = SortedList<InstancePtr>;
    using SpriteList = SortedList<SpritePtr>;

    // Largest number of cells a map may have.
    static constexpr int64_t kMaxCells = int64_t(1) << 24;
    // Largest width or height in pixels at scale 1 (cells times the tile side) a map may measure:
    // the views hold it, and the sizes worked out from it, in an int.
    static constexpr int64_t kMaxPixels = INT32_MAX;

    // One overlay to draw.
    struct TransitionWrapper {
        std::shared_ptr<Tile> tile;
        int32_t transition = 0;
        int32_t index = 0;
        bool corner = false;
        // The neighbour's running animation of this overlay, when its alternative is animated.
        drawable::AnimationInstance* animation = nullptr;
        explicit TransitionWrapper(std::shared_ptr<Tile> t) : tile(std::move(t)) {}
    };

    // Overlays by priority (descending in the map), edge overlays before corner overlays.
    class TransitionComparator {
    public:
        explicit TransitionComparator(bool ascending) : mAscending(ascending) {}
        int compare(const TransitionWrapper& a, const TransitionWrapper& b) const;
        int operator()(const TransitionWrapper& a, const TransitionWrapper& b) const { return compare(a, b); }

    private:
        bool mAscending;
    };

    // One cell.
    class MapSection {
    public:
        explicit MapSection(const TileSet* set);
        void addTile(InstancePtr t);
        // Removes the first instance equal to t (name, type, index); true when one was there.
        bool removeTile(const TileInstance& t);
        // True when any was there.
        bool removeAllTiles(const std::string& name);
        // True when the cell held any.
        bool clearTiles() {
            const bool any = !mTiles.empty();
            mTiles.clear();
            return any;
        }
        bool hasTile(const TileInstance& t) const;
        bool hasTile(const std::string& name) const;
        int numTiles() const { return int(mTiles.size()); }
        const TileList& getTiles() const { return mTiles; }
        void setTileSet(const TileSet* set);
        SpriteList& getSpriteList() { return mSprites; }
        void setSpriteList(SpriteList list) { mSprites = std::move(list); }
        void addSprite(SpritePtr s) { mSprites.add(std::move(s)); }
        void clearSpriteList() { mSprites.clear(); }

    private:
        TileList mTiles;
        SpriteList mSprites;
    };

    TileMap(std::shared_ptr<TileSet> set, std::shared_ptr<SpriteSet> sprites, int width, int height);

    // Builds t's animation instances against the tile set, then sorts it into the cell.
    void addTile(int x, int y, InstancePtr t);
    void setTile(int x, int y, InstancePtr t);
    void removeTile(int x, int y, const TileInstance& t);
    void removeAllTiles(int x, int y, const std::string& name);
    void removeAllTilesInMap(const std::string& name);
    void clearTiles(int x, int y);
    void clearAllTiles();
    bool hasTile(int x, int y, const std::string& name) const;
    bool hasTile(int x, int y, const TileInstance& t) const;
    int numTiles(int x, int y) const;
    const TileList& getTiles(int x, int y) const;
    bool isLegalSpace(int x, int y) const { return x >= 0 && x < mWidth && y >= 0 && y < mHeight; }
    bool hasPriority(int x, int y, int priority) const;
    // (type, mask) of the transition towards neighbours of that priority, or (INT_MIN, INT_MIN).
    void computeTransition(Point& out, int x, int y, int priority, bool corners) const;

    void drawTiles(int windowWidth, int windowHeight, int x, int y, int px, int py, float scale = 1.0f);
    // Only the cell's tiles from the first-th (in drawing order) up to, not including, the last-th.
    void drawTiles(int windowWidth, int windowHeight, int x, int y, int px, int py, float scale, size_t first,
                   size_t last);
    void drawTransitions(int windowWidth, int windowHeight, const TileInstance& base, int x, int y, int px, int py,
                         float scale);
    void drawSprite(int windowWidth, int windowHeight, int px, int py, SpriteInstance& s, float scale = 1.0f);
    template <class W, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void drawTiles(const W& window, int x, int y, int px, int py, float scale = 1.0f) {
        drawTiles(window.getWidth(), window.getHeight(), x, y, px, py, scale);
    }

    void animateTile(int x, int y);
    void animateTiles();

    // The changes to the map's cells (tiles added, removed, sorted again) in a count that only
    // grows; a cell's own revision is the count at its last change. With TileInstance::changes() they tell what
    // keeps a picture of the map which cells to look at again.
    uint64_t getRevision() const { return mRevision; }
    uint64_t getCellRevision(int x, int y) const { return mCellRevision[index(x, y)]; }

    SpriteList& getSpriteList(int x, int y);
    void setSpriteList(int x, int y, SpriteList list);
    void clearSpriteLists();
    void seedSpriteLists(const std::vector<SpritePtr>& sprites);
    std::shared_ptr<Sprite> getSprite(const SpriteInstance& s) const;

    const std::shared_ptr<TileSet>& getTileSet() const { return mTileSet; }
    void setTileSet(std::shared_ptr<TileSet> set);
    const std::shared_ptr<SpriteSet>& getSpriteSet() const { return mSpriteSet; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    // The map's size in pixels at scale 1; ArithmeticError beyond kMaxPixels (a side's product
    // taken as it is formed, never wrapped).
    int getPreferredWidth() const;
    int getPreferredHeight() const;
    void setTransitionsEnabled(bool enabled) { mTransitionsEnabled = enabled; }
    bool getTransitionsEnabled() const { return mTransitionsEnabled; }

private:
    // The cell's place in mMapSections; IndexError outside the map.
    size_t index(int x, int y) const;
    MapSection& section(int x, int y);
    const MapSection& section(int x, int y) const;
    // Revisions are counted across all maps, so that no two changes ever share one, not even
    // those of a map made where another was.
    void touch(size_t cell) { mCellRevision[cell] = mRevision = ++sRevisions; }
    void touchAll();

    std::vector<MapSection> mMapSections;  // column-major: x * height + y
    static inline uint64_t sRevisions = 0;
    uint64_t mRevision = ++sRevisions;
    std::vector<uint64_t> mCellRevision;
    // The tiles with animations (cell, tile), as of the map's revision and the instance change
    // count mAnimatedAt.
    std::vector<std::pair<size_t, TileInstance*>> mAnimated;
    uint64_t mAnimatedRevision = 0;
    uint64_t mAnimatedAt = ~uint64_t(0);
    std::shared_ptr<TileSet> mTileSet;
    std::shared_ptr<SpriteSet> mSpriteSet;
    int32_t mWidth;
    int32_t mHeight;
    bool mTransitionsEnabled = false;
    // Scratch for drawTransitions, reused for every cell.
    SortedList<TransitionWrapper> mTransitions{TransitionComparator(false)};
    Point mTransitionsPoint;
};

}  // namespace quorvel::tessara
