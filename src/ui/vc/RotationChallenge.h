#pragma once
#include <cstdint>

#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// Turns the view about the vertical axis, one full turn in the given seconds, and draws the
// maze at three quarters of its best-fit scale, which keeps it within its area's width. The turn
// is seen in perspective: the edge coming nearer grows, and at the larger angles it runs past the
// top and bottom of the area. The angles from 99 to 279 degrees, where the maze would be seen
// edge-on or from behind, are skipped.
class RotationChallenge : public VisualChallenge {
public:
    // Degrees per millisecond of a one-second turn.
    static constexpr float MILLIS_ROTATION = 0.36f;
    static constexpr int32_t kSortOrder = 3;
    static constexpr float kScaleFactor = 0.75f;

    RotationChallenge() : RotationChallenge(30) {}
    // IllegalArgumentError unless seconds is positive.
    explicit RotationChallenge(int32_t secondsPerRotation);

    void remove(AbstractMazeRenderer& view) override;
    int32_t getSortOrder() const override { return kSortOrder; }
    // Every frame: the view sets the turn back each frame, and a step in which no time passed
    // changes nothing.
    int64_t getApplyRate() const override { return 0; }
    void doApply(AbstractMazeRenderer& view) override;

    float getCurrentRotation() const { return mCurrentRotation; }
    void setCurrentRotation(float degrees) { mCurrentRotation = degrees; }

private:
    int32_t mSecondsPerRotation;
    float mCurrentRotation = 0.0f;
};

}  // namespace quorvel::ui::vc
