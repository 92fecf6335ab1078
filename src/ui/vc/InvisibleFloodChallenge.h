#pragma once
#include <cstdint>

#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// Hides the flood except for glimpses: shown for the duration, then hidden for a random delay,
// alternately; the first application shows it.
class InvisibleFloodChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 12;

    InvisibleFloodChallenge() : InvisibleFloodChallenge(1000, 2000, 1000) {}
    InvisibleFloodChallenge(int32_t minDelay, int32_t maxDelay, int32_t duration);

    void remove(AbstractMazeRenderer& view) override;
    int32_t getSortOrder() const override { return kSortOrder; }
    int64_t getApplyRate() const override { return mShowing ? mDuration : mNextDelay; }
    void doApply(AbstractMazeRenderer& view) override;

    bool isShowing() const { return mShowing; }
    int32_t getNextDelay() const { return mNextDelay; }

private:
    int64_t mLastShow = 0;
    int32_t mMinDelay;
    int32_t mMaxDelay;
    int32_t mDuration;
    int32_t mNextDelay = 0;
    bool mShowing = false;
};

}  // namespace quorvel::ui::vc
