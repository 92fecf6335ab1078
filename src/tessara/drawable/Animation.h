#pragma once
#include <memory>

#include "tessara/drawable/AnimationInstance.h"
#include "tessara/drawable/Drawable.h"

namespace quorvel::tessara::drawable {

// A drawable that changes over time. The description is shared and immutable in use; every use
// on the screen gets its own instance. Animations are always held by shared_ptr (the readers make
// them so), because an instance keeps its animation alive.
class Animation : public Drawable, public std::enable_shared_from_this<Animation> {
public:
    virtual void setFPS(int fps) = 0;
    virtual int getFPS() const = 0;
    virtual std::unique_ptr<AnimationInstance> createAnimationInstance() = 0;

protected:
    // This animation as a shared pointer; IllegalStateError when it is not held by one.
    std::shared_ptr<Animation> self();
};

// An animation made of cells shown one after the other, a given number of times.
class KeyFramedAnimation : public Animation {
public:
    static constexpr int INFINITE_LOOPS = -1;

    virtual void setMaxLoops(int loops) = 0;
    virtual void setAnimationLoop(std::vector<int32_t> loop) = 0;
    virtual int length() const = 0;
    virtual int getMaxLoops() const = 0;
    virtual const std::vector<int32_t>& getAnimationLoop() const = 0;
};

}  // namespace quorvel::tessara::drawable
