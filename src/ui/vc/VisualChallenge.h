#pragma once
#include <cstdint>

#include "ui/Rectangle.h"

namespace quorvel::ui {
class AbstractMazeRenderer;
}

namespace quorvel::ui::vc {

// Something that hampers the player's view of the maze for one level. The maze view applies its
// challenges every frame in ascending sort order, lets those that ask for it draw after the maze,
// and removes them (undoing their effects) when the level's challenges are replaced.
class VisualChallenge {
public:
    virtual ~VisualChallenge() = default;

    // Undoes every effect on the view.
    virtual void remove(AbstractMazeRenderer& view) = 0;
    // Drawing after the maze and its spotlights, when needsPostApply says so.
    virtual void postApply(AbstractMazeRenderer&) {}
    virtual bool needsPostApply() const { return false; }
    // Where this frame's drawing after the maze can reach, in window pixels (empty: nowhere), or
    // false where that is not known beforehand.
    virtual bool getPostApplyReach(const AbstractMazeRenderer&, Rectangle&) const { return false; }
    // Whether its drawing after the maze is many small shapes, which take the CPU a while to send.
    virtual bool drawsManyShapes() const { return false; }
    virtual int32_t getSortOrder() const = 0;
    // Milliseconds between applications; negative: never again.
    virtual int64_t getApplyRate() const = 0;
    // The effect; mLastApply still holds the previous application's time.
    virtual void doApply(AbstractMazeRenderer& view) = 0;

    // Runs doApply on the first call and whenever the apply rate has passed since the last one.
    void apply(AbstractMazeRenderer& view);
    int32_t compareTo(const VisualChallenge& other) const { return getSortOrder() - other.getSortOrder(); }
    int32_t processXPixel(int32_t x) const { return x; }
    int32_t processYPixel(int32_t y) const { return y; }
    int64_t getLastApply() const { return mLastApply; }

protected:
    int64_t mLastApply = 0;
};

}  // namespace quorvel::ui::vc
