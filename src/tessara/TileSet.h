#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tessara/LinkedMap.h"
#include "tessara/Tile.h"
#include "tessara/TileInstance.h"
#include "tessara/util/Point.h"

namespace quorvel::tessara {

// The catalogue a tile map is drawn from: primary tiles by name, transition tiles by
// (primary, type, mask), the grid's default tile size and the isometric flag. Both maps iterate
// in the order their tiles were stored (file order), so merges and written files are
// deterministic.
class TileSet {
public:
    using TilePtr = std::shared_ptr<Tile>;

    // The shortest tile side a file may give: the renderers lay their grid out by the tile size and
    // divide by it, and a negative size never ends a row. Any longer side is read: what it
    // multiplies (a map's size in pixels) is checked where the product is formed.
    static constexpr int32_t kMinTileSide = 1;

    // The key of a transition tile.
    struct TransitionInfo {
        std::string mPrimary;
        int32_t mTransX = 0;
        int32_t mTransY = 0;

        TransitionInfo() = default;
        TransitionInfo(std::string primary, const Point& transition)
            : mPrimary(std::move(primary)), mTransX(transition.x), mTransY(transition.y) {}
        TransitionInfo(std::string primary, int type, int mask)
            : mPrimary(std::move(primary)), mTransX(type), mTransY(mask) {}
        void set(const std::string& primary, int type, int mask) {
            mPrimary = primary;
            mTransX = type;
            mTransY = mask;
        }
        void set(const std::string& primary, const Point& t) { set(primary, t.x, t.y); }
        bool operator==(const TransitionInfo& o) const {
            return mPrimary == o.mPrimary && mTransX == o.mTransX && mTransY == o.mTransY;
        }
        int32_t hashCode() const;
        void write(util::DataOutputStream& out) const;
    };
    struct TransitionInfoHash {
        size_t operator()(const TransitionInfo& t) const { return size_t(uint32_t(t.hashCode())); }
    };
    using TransitionMap = LinkedMap<TransitionInfo, TilePtr, TransitionInfoHash>;

    TileSet(int defaultTileWidth, int defaultTileHeight);

    // A whole .tls file; its texture entries are registered (not uploaded). A tile width or height
    // below kMinTileSide is a FormatError naming the field.
    static std::shared_ptr<TileSet> read(util::DataInputStream& in);
    void write(util::DataOutputStream& out) const;
    // Merges other into this set; false (and nothing changed) when size or isometric flag differ.
    bool add(const TileSet& other);
    // Removes every picture the set's tiles draw from the texture registry (and GL).
    void unload();
    // The names of every picture the set's tiles draw (a name may come more than once).
    std::vector<std::string> getTextureNames() const;

    void addPrimary(TilePtr tile);
    void removePrimary(const std::string& name) { mPrimaries.remove(name); }
    TilePtr getPrimary(const std::string& name) const;
    bool hasTile(const std::string& name) const { return mPrimaries.contains(name); }
    bool isPrimary(const Tile& tile) const;
    int numPrimaries() const { return int(mPrimaries.size()); }
    std::vector<std::string> getAllTileNames() const;
    const LinkedMap<std::string, TilePtr>& getPrimaries() const { return mPrimaries; }

    void addTransition(const std::string& primary, TilePtr tile, const Point& transition);
    void addTransition(const std::string& primary, TilePtr tile, int type, int mask);
    void removeTransition(const std::string& primary, const Point& transition);
    void removeTransition(const std::string& primary, int type, int mask);
    TilePtr getTransition(const std::string& primary, const Point& transition) const;
    TilePtr getTransition(const std::string& primary, int type, int mask) const;
    TilePtr getTransition(const TransitionInfo& key) const;
    bool hasTransition(const std::string& primary, const Point& transition) const;
    bool hasTransition(const std::string& primary, int type, int mask) const;
    bool hasAnyTransitions() const { return !mTransitions.empty(); }
    bool isTransition(const Tile& tile) const;
    const TransitionMap& getTransitions() const { return mTransitions; }

    int getDefaultTileWidth() const { return mDefaultTileWidth; }
    void setDefaultTileWidth(int w) { mDefaultTileWidth = w; }
    int getDefaultTileHeight() const { return mDefaultTileHeight; }
    void setDefaultTileHeight(int h) { mDefaultTileHeight = h; }
    bool isIsometric() const { return mIsometric; }
    void setIsometric(bool iso) { mIsometric = iso; }

    // Alternative index of tile, its bottom edge on the bottom edge of the (scaled) grid cell
    // whose top-left corner is (x, y).
    void drawTile(int windowWidth, int windowHeight, const Tile& tile, int x, int y, int index, float scale) const;
    void drawTile(int windowWidth, int windowHeight, const Tile& tile, int x, int y, int index) const {
        drawTile(windowWidth, windowHeight, tile, x, y, index, 1.0f);
    }
    // The instance's primary with its index; a name that is no primary draws nothing.
    void drawTile(int windowWidth, int windowHeight, const TileInstance& instance, int x, int y, float scale) const;
    void drawTile(int windowWidth, int windowHeight, const TileInstance& instance, int x, int y) const {
        drawTile(windowWidth, windowHeight, instance, x, y, 1.0f);
    }
    template <class W, class T, class = std::enable_if_t<!std::is_arithmetic_v<W>>>
    void drawTile(const W& window, const T& tile, int x, int y, int index, float scale = 1.0f) const {
        drawTile(window.getWidth(), window.getHeight(), tile, x, y, index, scale);
    }

private:
    int32_t mDefaultTileWidth;
    LinkedMap<std::string, TilePtr> mPrimaries;
    TransitionMap mTransitions;
    int32_t mDefaultTileHeight;
    // Reused look-up key, so that transition queries while drawing do not allocate.
    mutable TransitionInfo mTransInfo;
    bool mIsometric = false;
};

}  // namespace quorvel::tessara
