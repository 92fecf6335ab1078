/*
 * Plays the current direction's animation when the shared animation is a DirectionalAnimation, and
 * the shared animation itself for any other kind.
 */
#include "tessara/drawable/DirectionalAnimationInstance.h"

#include "tessara/drawable/DirectionalAnimation.h"

namespace quorvel::tessara::drawable {

KeyFramedAnimation* DirectionalAnimationInstance::getCurrentAnimation() const {
    if (auto* d = dynamic_cast<DirectionalAnimation*>(mAnimation.get()))
        return d->getAnimation(mCurrentDirection).get();
    return mAnimation.get();
}

}  // namespace quorvel::tessara::drawable
