#pragma once
#include <cstdint>

#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// Shakes the view in episodes: for the duration of an episode the maze is moved by up to the
// maximum offset on each axis, anew every frame, while the quake sound plays; between episodes
// it waits a random delay. Every level with a quake starts with one.
class QuakeChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 4;
    static inline const char* const kSoundKey = "quake_playing";

    QuakeChallenge() : QuakeChallenge(1000, 5000, 2000, 5) {}
    // Loads the quake sound.
    QuakeChallenge(int32_t minDelay, int32_t maxDelay, int32_t duration, int32_t maxOffset);

    // Stops the quake sound, unloads it, and takes back this frame's shake.
    void remove(AbstractMazeRenderer& view) override;
    int32_t getSortOrder() const override { return kSortOrder; }
    // Every frame while quaking, else after the next delay.
    int64_t getApplyRate() const override { return mQuaking ? 0 : mNextDelay; }
    void doApply(AbstractMazeRenderer& view) override;

    bool isQuaking() const { return mQuaking; }
    int64_t getLastQuake() const { return mLastQuake; }
    int32_t getNextDelay() const { return mNextDelay; }

private:
    int32_t drawDelay() const;

    int64_t mLastQuake;
    int32_t mMinDelay;
    int32_t mMaxDelay;
    int32_t mDuration;
    int32_t mMaxOffset;
    int32_t mNextDelay;
    bool mQuaking = false;
    // The shake added to the view's offset this frame, taken back by remove.
    int32_t mShakeX = 0;
    int32_t mShakeY = 0;
};

}  // namespace quorvel::ui::vc
