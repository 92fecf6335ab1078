/*
 * Groups one DefaultAnimation per direction and passes most settings and queries on to them. Frame
 * rate and image loop are set on every direction, while length, frame rate and loop are read from
 * direction 0. The loop count belongs to the whole: building from ready animations takes direction
 * 0's count and sets every direction to infinite. Reading nests DefaultAnimation records under the
 * same NestingGuard counter as DefaultAnimation::read.
 */
#include "tessara/drawable/DirectionalAnimation.h"

#include <algorithm>

#include "tessara/drawable/DirectionalAnimationInstance.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

// Each direction gets the identity loop and a frame rate equal to its own frame count; the loop
// count stays infinite.
DirectionalAnimation::DirectionalAnimation(const std::vector<std::vector<std::shared_ptr<Drawable>>>& frames) {
    for (const auto& f : frames) mAnimations.push_back(std::make_shared<DefaultAnimation>(f));
    recalcSize();
}

DirectionalAnimation::DirectionalAnimation(const std::vector<std::vector<std::shared_ptr<Drawable>>>& frames,
                                           const std::vector<int32_t>& loop) {
    // Every direction gets the same loop.
    for (const auto& f : frames) mAnimations.push_back(std::make_shared<DefaultAnimation>(f, loop));
    recalcSize();
}

DirectionalAnimation::DirectionalAnimation(std::vector<std::shared_ptr<DefaultAnimation>> animations)
    : mAnimations(std::move(animations)) {
    // Every pointer is checked before any is dereferenced below.
    for (const auto& a : mAnimations)
        if (!a) throw NullError("Directional animation with a missing direction");
    // With no directions the count stays infinite.
    mMaxLoops = mAnimations.empty() ? INFINITE_LOOPS : mAnimations[0]->getMaxLoops();
    // The directions' own counts are set to infinite, so only the whole's count limits playback.
    for (const auto& a : mAnimations) a->setMaxLoops(INFINITE_LOOPS);
    recalcSize();
}

std::shared_ptr<DirectionalAnimation> DirectionalAnimation::read(util::DataInputStream& in) {
    // This guard stacks with each direction's own guard, so a directional record takes two levels:
    // one for itself and one for each direction record inside it.
    DefaultAnimation::NestingGuard guard;
    int32_t maxLoops = in.readInt();
    int32_t n = in.readCount("direction count", kMaxDirections);
    std::vector<std::shared_ptr<DefaultAnimation>> directions;
    for (int32_t i = 0; i < n; ++i) {
        // Any drawable record may appear here; one that is not a DefaultAnimation, a nested
        // directional one included, is read in full and then rejected.
        auto d = std::dynamic_pointer_cast<DefaultAnimation>(DrawableInputStream::readDrawable(in));
        if (!d) throw FormatError("A direction of a directional animation is not a DefaultAnimation");
        directions.push_back(std::move(d));
    }
    auto a = std::make_shared<DirectionalAnimation>(std::move(directions));
    // Replaces the count the constructor took from direction 0 with the value in the file.
    a->mMaxLoops = maxLoops;
    return a;
}

void DirectionalAnimation::write(util::DataOutputStream& out) const {
    out.writeInt(TYPE_DIRECTIONAL_ANIMATION);
    out.writeInt(mMaxLoops);
    out.writeInt(int32_t(mAnimations.size()));
    // Each direction writes its own tag, which lets read pass it through readDrawable.
    for (const auto& a : mAnimations) a->write(out);
}

void DirectionalAnimation::setFPS(int fps) {
    // Set on all directions, so getFPS, which reads direction 0, agrees.
    for (auto& a : mAnimations) a->setFPS(fps);
}

void DirectionalAnimation::setAnimationLoop(std::vector<int32_t> loop) {
    for (auto& a : mAnimations) a->setAnimationLoop(loop);
}

void DirectionalAnimation::recalcSize() {
    mWidth = 0;
    mHeight = 0;
    for (auto& a : mAnimations) {
        // Each direction is recomputed first, so the whole takes their current sizes; with no
        // directions it is 0 x 0.
        a->recalcSize();
        mWidth = std::max(mWidth, int32_t(a->getWidth()));
        mHeight = std::max(mHeight, int32_t(a->getHeight()));
    }
}

// Throws on a bad index, unlike getAnimation, which returns nullptr.
DefaultAnimation& DirectionalAnimation::direction(int d) const {
    if (d < 0 || size_t(d) >= mAnimations.size())
        throw IndexError("Direction " + std::to_string(d) + " outside " + std::to_string(mAnimations.size()) +
                         " directions");
    return *mAnimations[size_t(d)];
}

// With no directions these throw IndexError.
int DirectionalAnimation::length() const { return direction(0).length(); }
int DirectionalAnimation::getFPS() const { return direction(0).getFPS(); }
const std::vector<int32_t>& DirectionalAnimation::getAnimationLoop() const { return direction(0).getAnimationLoop(); }

std::shared_ptr<DefaultAnimation> DirectionalAnimation::getAnimation(int d) const {
    if (d < 0 || size_t(d) >= mAnimations.size()) return nullptr;
    return mAnimations[size_t(d)];
}

void DirectionalAnimation::drawCell(int ww, int wh, int x, int y, int cell, int dir, float scale) {
    direction(dir).drawCell(ww, wh, x, y, cell, scale);
}

void DirectionalAnimation::drawCell(int ww, int wh, int x, int y, int cell, int dir) {
    direction(dir).drawCell(ww, wh, x, y, cell);
}

void DirectionalAnimation::draw(int ww, int wh, int x, int y, float scale) { drawCell(ww, wh, x, y, 0, 0, scale); }

void DirectionalAnimation::draw(int ww, int wh, int x, int y) { drawCell(ww, wh, x, y, 0, 0); }

std::unique_ptr<AnimationInstance> DirectionalAnimation::createAnimationInstance() {
    // Needs the same shared ownership as DefaultAnimation; the instance is built around the whole,
    // not around one direction.
    return std::make_unique<DirectionalAnimationInstance>(std::static_pointer_cast<KeyFramedAnimation>(self()));
}

void DirectionalAnimation::appendTextureNames(std::vector<std::string>& names) const {
    // Names come in direction order and may repeat.
    for (const auto& a : mAnimations) a->appendTextureNames(names);
}

}  // namespace quorvel::tessara::drawable
