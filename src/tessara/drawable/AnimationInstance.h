#pragma once
#include "tessara/drawable/WindowDraws.h"

namespace quorvel::tessara::drawable {

// The playback state of one use of an animation, advanced by polling the millisecond clock.
// Drawing with the window itself comes from WindowSizeDraws; a kind that overrides draw adds
// `using AnimationInstance::draw;` to keep those overloads visible.
class AnimationInstance : public WindowSizeDraws<AnimationInstance> {
public:
    using WindowSizeDraws<AnimationInstance>::draw;
    virtual ~AnimationInstance() = default;

    virtual void reset() = 0;
    virtual bool isDone() const = 0;
    virtual void draw(int windowWidth, int windowHeight, int x, int y, float scale) = 0;
    virtual void draw(int windowWidth, int windowHeight, int x, int y) = 0;
    // At most one step per call.
    virtual void animate() = 0;
};

}  // namespace quorvel::tessara::drawable
