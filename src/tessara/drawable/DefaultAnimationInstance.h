#pragma once
#include <cstdint>
#include <memory>

#include "tessara/drawable/Animation.h"

namespace quorvel::tessara::drawable {

// Plays a key-framed animation: current cell, completed loops and the clock reading of the last
// step. animate() steps at most once per call, when more than 1000 / fps ms have passed.
class DefaultAnimationInstance : public AnimationInstance {
public:
    explicit DefaultAnimationInstance(std::shared_ptr<KeyFramedAnimation> animation);

    using AnimationInstance::draw;
    void reset() override;
    bool isDone() const override;
    void draw(int windowWidth, int windowHeight, int x, int y, float scale) override;
    void draw(int windowWidth, int windowHeight, int x, int y) override;
    void animate() override;

    bool isLastCell() const;
    int length() const { return mAnimation->length(); }
    int getWidth() const { return mAnimation->getWidth(); }
    int getHeight() const { return mAnimation->getHeight(); }
    int getCurrentCell() const { return mCurrentCell; }
    void setCurrentCell(int cell) { mCurrentCell = cell; }
    int getCurrentLoop() const { return mCurrentLoop; }
    void setCurrentLoop(int loop) { mCurrentLoop = loop; }
    int64_t getLastUpdate() const { return mLastUpdate; }
    const std::shared_ptr<KeyFramedAnimation>& getAnimation() const { return mAnimation; }

    // The animation whose cells are shown; nullptr when there is none.
    virtual KeyFramedAnimation* getCurrentAnimation() const { return mAnimation.get(); }

protected:
    int32_t mCurrentCell = 0;
    std::shared_ptr<KeyFramedAnimation> mAnimation;
    int64_t mLastUpdate = 0;
    int32_t mCurrentLoop = 0;

private:
    KeyFramedAnimation& current() const;
};

}  // namespace quorvel::tessara::drawable
