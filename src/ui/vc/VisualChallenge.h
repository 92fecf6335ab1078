#pragma once
#include <cstdint>

#include "ui/Rectangle.h"

namespace quorvel::ui {
class AbstractMazeRenderer;
}

namespace quorvel::ui::vc {

// What a challenge draws after the maze this frame: where it can reach, in window pixels (unknown:
// anywhere; known and empty: nowhere), and about how many separate shapes it sends.
struct DrawnAfterMaze {
    bool reachKnown = false;
    Rectangle reach;
    int32_t shapes = 1;
};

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
    // What postApply will draw this frame; a challenge that says nothing reaches anywhere.
    virtual DrawnAfterMaze describeDrawing(const AbstractMazeRenderer&) const { return {}; }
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
