/*
 * Places one sprite by key and looks its Sprite up in the given SpriteSet on every call, so the
 * set must hold that key whenever the instance draws or builds animations. Drawing prefers the
 * animation instance of the current look and falls back to the sprite's plain drawable. draw
 * bottom-centres the picture on the location plus offsets, while drawAbsolute uses the point as
 * the top-left corner. Until createAnimationInstance runs, animate and resetAnimation do nothing.
 */
#include "tessara/SpriteInstance.h"

#include "tessara/SpriteSet.h"
#include "tessara/drawable/Animation.h"
#include "tessara/drawable/DirectionalAnimationInstance.h"
#include "tessara/util/FloatToInt.h"
#include "util/Errors.h"

namespace quorvel::tessara {

namespace {
// a + b - c in 32-bit arithmetic that wraps instead of overflowing (positions far off the window).
int sum(int a, int b, int c) { return int32_t(uint32_t(a) + uint32_t(b) - uint32_t(c)); }
}  // namespace

SpriteInstance::SpriteInstance(std::string spriteKey, std::string drawableKey)
    : mSpriteKey(std::move(spriteKey)), mDrawableKey(std::move(drawableKey)) {}

const Sprite& SpriteInstance::sprite(const SpriteSet& set) const {
    auto s = set.getSprite(mSpriteKey);
    if (!s) throw NullError("Sprite set holds no sprite \"" + mSpriteKey + "\"");
    return *s;
}

void SpriteInstance::createAnimationInstance(const SpriteSet& set) {
    const Sprite& s = sprite(set);
    // Earlier instances are dropped, so calling this again replaces every running animation with a
    // fresh one.
    mAnimationInstances.clear();
    for (const auto& [key, d] : s.getDrawables()) {
        // Looks that are not animations get no entry, and getAnimationInstance returns nullptr for
        // them.
        if (auto* a = dynamic_cast<drawable::Animation*>(d.get()))
            mAnimationInstances[key] = a->createAnimationInstance();
    }
}

drawable::AnimationInstance* SpriteInstance::getAnimationInstance() const { return getAnimationInstance(mDrawableKey); }

drawable::AnimationInstance* SpriteInstance::getAnimationInstance(const std::string& key) const {
    auto it = mAnimationInstances.find(key);
    return it == mAnimationInstances.end() ? nullptr : it->second.get();
}

void SpriteInstance::animate() {
    if (auto* a = getAnimationInstance()) a->animate();
}

void SpriteInstance::resetAnimation() {
    if (auto* a = getAnimationInstance()) a->reset();
}

void SpriteInstance::setDirection(int d) {
    for (auto& [key, a] : mAnimationInstances)
        if (auto* da = dynamic_cast<drawable::DirectionalAnimationInstance*>(a.get())) da->setCurrentDirection(d);
}

void SpriteInstance::drawLook(const SpriteSet& set, int ww, int wh, int left, int top, const float* scale) {
    // When the current look has an animation instance, that instance draws instead of the drawable
    // and the set is not consulted.
    if (auto* a = getAnimationInstance()) {
        if (scale)
            a->draw(ww, wh, left, top, *scale);
        else
            a->draw(ww, wh, left, top);
        return;
    }
    auto d = sprite(set).getDrawable(mDrawableKey);
    if (!d) throw NullError("Sprite \"" + mSpriteKey + "\" has no look \"" + mDrawableKey + "\"");
    if (scale)
        d->draw(ww, wh, left, top, *scale);
    else
        d->draw(ww, wh, left, top);
}

void SpriteInstance::draw(const SpriteSet& set, int ww, int wh, int x, int y) {
    const Sprite& s = sprite(set);
    // With x 100, offset x 4 and width 32 the left edge is 100 + 4 - 16 = 88; with y 200, offset y
    // 0 and height 48 the top is 152.
    drawLook(set, ww, wh, sum(x, mOffsetX, s.getWidth() / 2), sum(y, mOffsetY, s.getHeight()), nullptr);
}

void SpriteInstance::draw(const SpriteSet& set, int ww, int wh, int x, int y, float scale) {
    const Sprite& s = sprite(set);
    // A caller's scale can take the size past the int range: it stops at the range's ends.
    int sw = util::truncateToInt(scale * float(s.getWidth()));
    int sh = util::truncateToInt(scale * float(s.getHeight()));
    // At scale 2 a sprite 32 pixels wide gives sw 64, so the left edge lands 32 pixels left of x
    // plus the offset.
    drawLook(set, ww, wh, sum(x, mOffsetX, sw / 2), sum(y, mOffsetY, sh), &scale);
}

void SpriteInstance::drawAbsolute(const SpriteSet& set, int ww, int wh, int x, int y) {
    drawLook(set, ww, wh, x, y, nullptr);
}

void SpriteInstance::drawAbsolute(const SpriteSet& set, int ww, int wh, int x, int y, float scale) {
    drawLook(set, ww, wh, x, y, &scale);
}

}  // namespace quorvel::tessara
