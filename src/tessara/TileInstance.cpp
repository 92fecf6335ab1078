/*
 * A tile instance records the name, type and alternative that a map cell uses, plus one
 * alternative index and one animation per transition slot. Every setter that changes it in place
 * calls noteChange, which bumps a counter shared by all instances so a map's picture knows to
 * rescan its cells. createAnimationInstance rebuilds the animations from a TileSet.
 * mTransitionAnimations counts the filled slots so animate can skip the slot loop.
 */
#include "tessara/TileInstance.h"

#include <functional>

#include "tessara/Tile.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/Animation.h"
#include "util/Errors.h"

namespace quorvel::tessara {

TileInstance::TileInstance(std::string name, int index, int type)
    : mName(std::move(name)), mNameHash(std::hash<std::string>()(mName)), mType(type), mIndex(index) {}

void TileInstance::setName(std::string name) {
    mName = std::move(name);
    mNameHash = std::hash<std::string>()(mName);
    noteChange();
}

TileInstance::AnimationPtr TileInstance::createAnimationInstanceForTile(const Tile* tile, int index) {
    if (!tile) return nullptr;
    auto d = tile->getDrawable(index);
    if (auto* a = dynamic_cast<drawable::Animation*>(d.get())) return a->createAnimationInstance();
    return nullptr;
}

void TileInstance::createAnimationInstance(const TileSet& set) {
    buildAnimationInstances(set);
    noteChange();
}

// This does not call noteChange. Slot s asks the set for transition type s / 15 and mask s % 15 +
// 1, so slot 17 is type 1, mask 3, and the count restarts at zero.
void TileInstance::buildAnimationInstances(const TileSet& set) {
    mAnimationInstance = createAnimationInstanceForTile(set.getPrimary(mName).get(), mIndex);
    mTransitionAnimations = 0;
    for (int s = 0; s < NUM_TRANSITIONS; ++s) {
        auto tile = set.getTransition(mName, s / 15, s % 15 + 1);
        mTransitionAnimationInstance[size_t(s)] =
            createAnimationInstanceForTile(tile.get(), mTransitionIndices[size_t(s)]);
        if (mTransitionAnimationInstance[size_t(s)]) ++mTransitionAnimations;
    }
}

void TileInstance::animate() {
    if (mAnimationInstance) mAnimationInstance->animate();
    if (mTransitionAnimations == 0) return;
    for (auto& a : mTransitionAnimationInstance)
        if (a) a->animate();
}

bool TileInstance::hasAnimation() const { return mAnimationInstance || mTransitionAnimations > 0; }

void TileInstance::checkSlot(int slot) {
    if (slot < 0 || slot >= NUM_TRANSITIONS)
        throw IndexError("Transition slot " + std::to_string(slot) + " outside 0 to 29");
}

int TileInstance::getTransitionIndex(int slot) const {
    checkSlot(slot);
    return mTransitionIndices[size_t(slot)];
}

void TileInstance::setTransitionIndex(int slot, int index) {
    checkSlot(slot);
    mTransitionIndices[size_t(slot)] = index;
    noteChange();
}

drawable::AnimationInstance* TileInstance::getTransitionAnimationInstance(int slot) const {
    checkSlot(slot);
    return mTransitionAnimationInstance[size_t(slot)].get();
}

void TileInstance::setTransitionAnimationInstance(int slot, AnimationPtr a) {
    checkSlot(slot);
    auto& held = mTransitionAnimationInstance[size_t(slot)];
    // This keeps the count in step. Replacing an instance with nullptr adds 0 - 1, and replacing
    // one instance with another adds 0.
    mTransitionAnimations += (a ? 1 : 0) - (held ? 1 : 0);
    held = std::move(a);
    noteChange();
}

void TileInstance::clearAllTransitionAnimationInstances() {
    for (auto& a : mTransitionAnimationInstance) a.reset();
    mTransitionAnimations = 0;
    noteChange();
}

// Uses the same three fields as equals, so transition choices and animations never change the
// hash.
int32_t TileInstance::hashCode() const {
    uint32_t name = uint32_t(mNameHash);
    return int32_t(37u * (37u * uint32_t(mIndex) + name) + uint32_t(mType));
}

}  // namespace quorvel::tessara
