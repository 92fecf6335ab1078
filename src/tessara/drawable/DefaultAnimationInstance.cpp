/*
 * Advances and draws one playback of a key-framed animation. animate polls the millisecond clock
 * and moves at most one cell per call, and draw shows the cell it reached. The cells come from
 * getCurrentAnimation(), which subclasses may override, while the frame rate and loop count are
 * always taken from the animation the instance was built with.
 */
#include "tessara/drawable/DefaultAnimationInstance.h"

#include "tessara/TessaraConstants.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

DefaultAnimationInstance::DefaultAnimationInstance(std::shared_ptr<KeyFramedAnimation> animation)
    : mAnimation(std::move(animation)) {
    if (!mAnimation) throw NullError("Animation instance without an animation");
}

KeyFramedAnimation& DefaultAnimationInstance::current() const {
    KeyFramedAnimation* a = getCurrentAnimation();
    if (!a) throw NullError("Animation instance has no current animation (direction out of range)");
    return *a;
}

void DefaultAnimationInstance::reset() {
    mCurrentCell = 0;
    mCurrentLoop = 0;
    // Stamping the clock makes the first step wait a full frame time.
    mLastUpdate = TessaraConstants::currentTimeMillis();
}

bool DefaultAnimationInstance::isLastCell() const { return mCurrentCell == current().length() - 1; }

bool DefaultAnimationInstance::isDone() const {
    // Wrapping, as the loop count comes from a file and may be the smallest integer.
    int32_t lastLoop = int32_t(uint32_t(mAnimation->getMaxLoops()) - 1u);
    return mCurrentLoop == lastLoop && isLastCell();
}

void DefaultAnimationInstance::animate() {
    int64_t now = TessaraConstants::currentTimeMillis();
    int fps = mAnimation->getFPS();
    if (fps == 0) throw ArithmeticError("/ by zero: animation frame rate 0");
    // Integer division: 30 fps gives 33 ms, and a rate above 1000 gives 0, so every call with a
    // later clock reading steps.
    int64_t frameTime = 1000 / fps;
    if (now - mLastUpdate <= frameTime) return;
    KeyFramedAnimation& a = current();
    int len = a.length();
    int maxLoops = mAnimation->getMaxLoops();
    // The loop count rises on reaching the last cell. With 4 cells and a loop count of 2, reaching
    // cell 3 the second time raises it to 2, and the cell then stays at 3. A negative count never
    // lets this line run, so the cells go round for ever.
    if (mCurrentCell == len - 1 && mCurrentLoop < maxLoops) ++mCurrentLoop;
    if (mCurrentLoop < maxLoops || maxLoops < 0) {
        // Only a step that moves on needs the length; a finished animation just holds.
        if (len == 0) throw ArithmeticError("/ by zero: animation without cells");
        mCurrentCell = (mCurrentCell + 1) % len;
    }
    mLastUpdate = now;
}

// A DefaultAnimation shows the current cell; any other kind is drawn through its own four-argument
// draw.
void DefaultAnimationInstance::draw(int ww, int wh, int x, int y, float scale) {
    KeyFramedAnimation& a = current();
    if (auto* d = dynamic_cast<DefaultAnimation*>(&a))
        d->drawCell(ww, wh, x, y, mCurrentCell, scale);
    else
        a.draw(ww, wh, x, y);
}

void DefaultAnimationInstance::draw(int ww, int wh, int x, int y) {
    KeyFramedAnimation& a = current();
    if (auto* d = dynamic_cast<DefaultAnimation*>(&a))
        d->drawCell(ww, wh, x, y, mCurrentCell);
    else
        a.draw(ww, wh, x, y);
}

}  // namespace quorvel::tessara::drawable
