/*
 * Shakes the view in quake episodes. A doApply while quiet starts an episode without shaking.
 * Later ones within the duration play the quake sound and add a random offset. The first one past
 * the duration ends the episode and draws the next delay. Each apply's shake is kept so remove can
 * take it back off the view's offset.
 */
#include "ui/vc/QuakeChallenge.h"

#include "tessara/TessaraConstants.h"
#include "ui/AbstractMazeRenderer.h"
#include "ui/SoundManager.h"
#include "ui/vc/ChallengeSupport.h"

namespace quorvel::ui::vc {

QuakeChallenge::QuakeChallenge(int32_t minDelay, int32_t maxDelay, int32_t duration, int32_t maxOffset)
    : mLastQuake(tessara::TessaraConstants::currentTimeMillis()),
      mMinDelay(minDelay),
      mMaxDelay(maxDelay),
      mDuration(duration),
      mMaxOffset(maxOffset),
      mNextDelay(drawDelay()) {
    SoundManager::loadSound(SoundManager::SOUND_QUAKE);
}

int32_t QuakeChallenge::drawDelay() const { return mMinDelay + nearestRandom(double(mMaxDelay) - mMinDelay); }

void QuakeChallenge::doApply(AbstractMazeRenderer& view) {
    const int64_t now = tessara::TessaraConstants::currentTimeMillis();
    mShakeX = 0;
    mShakeY = 0;
    if (!mQuaking) {
        mQuaking = true;
        mLastQuake = now;
        return;
    }
    if (now > mLastQuake + mDuration) {
        mQuaking = false;
        mNextDelay = drawDelay();
        return;
    }
    if (soundLoaded(SoundManager::SOUND_QUAKE)) SoundManager::playSound(SoundManager::SOUND_QUAKE, kSoundKey);
    // Example: maxOffset 5 gives nearestRandom(10.0), which is 0 to 10, so each shake is from -5
    // to 5.
    mShakeX = -mMaxOffset + nearestRandom(2.0 * mMaxOffset);
    mShakeY = -mMaxOffset + nearestRandom(2.0 * mMaxOffset);
    view.setOffset(view.getOffsetX() + mShakeX, view.getOffsetY() + mShakeY);
}

void QuakeChallenge::remove(AbstractMazeRenderer& view) {
    stopLoop(kSoundKey);
    SoundManager::unloadSound(SoundManager::SOUND_QUAKE);
    // Only the last shake applied is taken back.
    view.setOffset(view.getOffsetX() - mShakeX, view.getOffsetY() - mShakeY);
    mShakeX = 0;
    mShakeY = 0;
}

}  // namespace quorvel::ui::vc
