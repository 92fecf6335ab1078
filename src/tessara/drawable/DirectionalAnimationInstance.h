#pragma once
#include "tessara/drawable/DefaultAnimationInstance.h"

namespace quorvel::tessara::drawable {

// Plays the direction's animation of a DirectionalAnimation; changing the direction keeps cell,
// loop and clock, so a running animation goes on in the new direction.
class DirectionalAnimationInstance : public DefaultAnimationInstance {
public:
    explicit DirectionalAnimationInstance(std::shared_ptr<KeyFramedAnimation> animation)
        : DefaultAnimationInstance(std::move(animation)) {}

    void setCurrentDirection(int d) { mCurrentDirection = d; }
    int getCurrentDirection() const { return mCurrentDirection; }
    KeyFramedAnimation* getCurrentAnimation() const override;

private:
    int32_t mCurrentDirection = 0;
};

}  // namespace quorvel::tessara::drawable
