#pragma once
#include <cstdint>
#include <memory>

#include "ui/Spotlight.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// A dark maze lit only around the hero, with lightning episodes: after a random delay the
// thunder sounds and, for the episode's duration, short flashes light the whole maze between
// short dark gaps.
class LightningChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 11;
    static inline const char* const KEY = "LightningChallengeKey";
    static inline const char* const kSoundKey = "lightning_playing";

    LightningChallenge() : LightningChallenge(150, 1000, 10000, 750) {}
    // Loads the thunder sound; the first episode is due the next delay after this moment.
    LightningChallenge(int32_t radius, int32_t minDelay, int32_t maxDelay, int32_t duration);

    // Stops and unloads the thunder and takes the light off the view.
    void remove(AbstractMazeRenderer& view) override;
    int32_t getSortOrder() const override { return kSortOrder; }
    int64_t getApplyRate() const override { return 1; }
    void doApply(AbstractMazeRenderer& view) override;

    bool isQuaking() const { return mQuaking; }
    int64_t getLastQuake() const { return mLastQuake; }
    int64_t getFlickerStart() const { return mFlickerStart; }
    int64_t getFlickerDuration() const { return mFlickerDuration; }
    int32_t getNextDelay() const { return mNextDelay; }
    const std::shared_ptr<Spotlight>& getSpotlight() const { return mSpotlight; }

private:
    void calcNextFlicker(int64_t now);

    int64_t mLastQuake;
    int64_t mFlickerStart = 0;
    int64_t mFlickerDuration = 0;
    // Held here also while a flash has taken it off the view.
    std::shared_ptr<Spotlight> mSpotlight;
    int32_t mRadius;
    int32_t mMinDelay;
    int32_t mMaxDelay;
    int32_t mDuration;
    int32_t mNextDelay;
    bool mQuaking = false;
};

}  // namespace quorvel::ui::vc
