/*
 * Turns the view a little at each application, by the time since the previous one, and shrinks it
 * on the first. Removal takes back this challenge's turn and restores full scale.
 */
#include "ui/vc/RotationChallenge.h"

#include "tessara/TessaraConstants.h"
#include "ui/AbstractMazeRenderer.h"
#include "util/Errors.h"

namespace quorvel::ui::vc {

RotationChallenge::RotationChallenge(int32_t secondsPerRotation) : mSecondsPerRotation(secondsPerRotation) {
    if (secondsPerRotation <= 0)
        throw IllegalArgumentError("A rotation needs a positive number of seconds per turn, not " +
                                   std::to_string(secondsPerRotation));
}

void RotationChallenge::doApply(AbstractMazeRenderer& view) {
    if (view.getScaleFactor() == 1.0f) view.setScaleFactor(kScaleFactor);
    // The first application has no earlier time, so it only sets the scale.
    if (mLastApply == 0) return;
    const int64_t now = tessara::TessaraConstants::currentTimeMillis();
    // With 30 seconds a turn, 100 ms adds 100 × 0.36 / 30 = 1.2 degrees.
    float r = mCurrentRotation + float(now - mLastApply) * MILLIS_ROTATION / float(mSecondsPerRotation);
    if (r > 99.0f && r < 279.0f)
        r += 180.0f;
    else if (r > 360.0f)
        r = 0.0f;
    mCurrentRotation = r;
    view.setRotation(r);
}

void RotationChallenge::remove(AbstractMazeRenderer& view) {
    view.setRotation(view.getRotation() - mCurrentRotation);
    view.setScaleFactor(1.0f);
}

}  // namespace quorvel::ui::vc
