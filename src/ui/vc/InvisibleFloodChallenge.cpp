#include "ui/vc/InvisibleFloodChallenge.h"

#include "tessara/TessaraConstants.h"
#include "ui/AbstractMazeRenderer.h"
#include "ui/vc/ChallengeSupport.h"

namespace quorvel::ui::vc {

InvisibleFloodChallenge::InvisibleFloodChallenge(int32_t minDelay, int32_t maxDelay, int32_t duration)
    : mMinDelay(minDelay), mMaxDelay(maxDelay), mDuration(duration) {}

void InvisibleFloodChallenge::doApply(AbstractMazeRenderer& view) {
    const int64_t now = tessara::TessaraConstants::currentTimeMillis();
    if (mShowing) {
        // Hidden as soon as the duration is over: the application that falls due exactly then
        // must not show the flood for a second duration.
        if (now >= mLastShow + mDuration) {
            mShowing = false;
            mNextDelay = mMinDelay + nearestRandom(double(mMaxDelay) - mMinDelay);
        }
    } else {
        mShowing = true;
        mLastShow = now;
    }
    view.setShowFlood(mShowing);
}

void InvisibleFloodChallenge::remove(AbstractMazeRenderer& view) { view.setShowFlood(true); }

}  // namespace quorvel::ui::vc
