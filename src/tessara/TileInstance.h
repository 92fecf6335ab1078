#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tessara/drawable/AnimationInstance.h"

namespace quorvel::tessara {

class Tile;
class TileSet;

// One use of a tile in one map cell: the chosen alternative, its running animation, and for
// each of the 30 transition slots (15 x type + mask - 1) a chosen alternative and animation.
class TileInstance {
public:
    static constexpr int NUM_TRANSITIONS = 30;
    static constexpr int TYPE_TILE = 0;
    static constexpr int TYPE_TRANSITION = 1;
    using AnimationPtr = std::unique_ptr<drawable::AnimationInstance>;

    TileInstance(std::string name, int index, int type = TYPE_TILE);
    TileInstance(const TileInstance&) = delete;
    TileInstance& operator=(const TileInstance&) = delete;

    // Counts the changes made to any tile instance in place (its alternative, name, animation,
    // transitions): an instance does not know the cells that hold it, so what keeps a picture of a
    // map looks at every cell after one. Changes to the tiles of a cell count in its map.
    static uint64_t changes() { return sChanges; }

    // A new instance of the tile's alternative at index when that is an animation, else nullptr.
    // IndexError when tile is present and index lies outside its alternatives.
    static AnimationPtr createAnimationInstanceForTile(const Tile* tile, int index);
    // (Re)builds every animation instance against set.
    void createAnimationInstance(const TileSet& set);
    void animate();
    bool hasAnimation() const;

    const std::string& getName() const { return mName; }
    void setName(std::string name);
    // std::hash of the name, kept with it (maps hash their cells' names every frame).
    size_t getNameHash() const { return mNameHash; }
    int getIndex() const { return mIndex; }
    void setIndex(int i) {
        mIndex = i;
        noteChange();
    }
    int getType() const { return mType; }
    void setType(int t) {
        mType = t;
        noteChange();
    }
    drawable::AnimationInstance* getAnimationInstance() const { return mAnimationInstance.get(); }
    void setAnimationInstance(AnimationPtr a) {
        mAnimationInstance = std::move(a);
        noteChange();
    }

    int getTransitionIndex(int slot) const;
    void setTransitionIndex(int slot, int index);
    drawable::AnimationInstance* getTransitionAnimationInstance(int slot) const;
    void setTransitionAnimationInstance(int slot, AnimationPtr a);
    std::array<int32_t, NUM_TRANSITIONS>& getAllTransitionIndices() {
        noteChange();  // handed out for changing
        return mTransitionIndices;
    }
    void setAllTransitionIndices(int v) {
        mTransitionIndices.fill(v);
        noteChange();
    }
    // Clears all 30 slots (an animation instance has one owner, so it cannot go into several).
    void clearAllTransitionAnimationInstances();

    // Equal name, type and index; animation state and transition choices do not count.
    bool equals(const TileInstance& o) const { return mName == o.mName && mType == o.mType && mIndex == o.mIndex; }
    int32_t hashCode() const;

private:
    friend class TileMap;  // builds a new instance's animations as it adds it, not a change in place
    static void checkSlot(int slot);
    void buildAnimationInstances(const TileSet& set);
    static void noteChange() { ++sChanges; }

    static inline uint64_t sChanges = 0;

    std::string mName;
    size_t mNameHash;
    AnimationPtr mAnimationInstance;
    int32_t mType;
    int32_t mIndex;
    std::array<int32_t, NUM_TRANSITIONS> mTransitionIndices{};
    std::array<AnimationPtr, NUM_TRANSITIONS> mTransitionAnimationInstance;
    int mTransitionAnimations = 0;  // slots above that hold an instance
};

}  // namespace quorvel::tessara
