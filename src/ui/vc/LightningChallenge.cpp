/*
 * Darkens the maze to a spotlight that follows the hero, polled every millisecond. Once the delay
 * since the last episode has passed, an episode starts and the thunder plays. Until the episode's
 * duration is over, flashes (spotlight removed) alternate with dark gaps, each scheduled by
 * calcNextFlicker from the moment it is called.
 */
#include "ui/vc/LightningChallenge.h"

#include "tessara/TessaraConstants.h"
#include "ui/AbstractMazeRenderer.h"
#include "ui/SoundManager.h"
#include "ui/vc/ChallengeSupport.h"

namespace quorvel::ui::vc {

using tessara::TessaraConstants;

// Example: min 1000, max 10000 and a draw of 0.5 give a first delay of 1000 + 4500 = 5500 ms.
LightningChallenge::LightningChallenge(int32_t radius, int32_t minDelay, int32_t maxDelay, int32_t duration)
    : mLastQuake(TessaraConstants::currentTimeMillis()),
      mRadius(radius),
      mMinDelay(minDelay),
      mMaxDelay(maxDelay),
      mDuration(duration),
      mNextDelay(minDelay + nearestRandom(double(maxDelay) - minDelay)) {
    SoundManager::loadSound(SoundManager::SOUND_LIGHTNING);
}

void LightningChallenge::calcNextFlicker(int64_t now) {
    // Example at now = 1000: the flash starts between 1050 and 1100 and lasts 50 to 100 ms.
    mFlickerStart = now + 50 + nearestRandom(50.0);
    mFlickerDuration = 50 + nearestRandom(50.0);
}

void LightningChallenge::doApply(AbstractMazeRenderer& view) {
    // The spotlight is made once and then only moved, so the same object can be put back after
    // each flash.
    const tessara::Point& hero = view.getAvatarPixels();
    if (mSpotlight)
        mSpotlight->setLocation(hero.x, hero.y);
    else
        mSpotlight = view.setSpotlight(KEY, hero.x, hero.y, mRadius);
    const int64_t now = TessaraConstants::currentTimeMillis();
    if (mQuaking) {
        if (now > mLastQuake + mDuration) {
            mQuaking = false;
            mNextDelay = TessaraConstants::getRandom(mMinDelay, mMaxDelay);
            // An episode that ends during a flash leaves the maze dark again.
            if (!view.hasSpotlight(KEY)) view.setSpotlight(KEY, mSpotlight);
        } else if (now >= mFlickerStart) {
            if (now < mFlickerStart + mFlickerDuration) {
                // Without spotlights the maze is drawn fully lit.
                view.removeSpotlight(KEY);
            } else {
                view.setSpotlight(KEY, mSpotlight);
                calcNextFlicker(now);
            }
        }
    } else if (now - mLastQuake > mNextDelay) {
        mQuaking = true;
        mLastQuake = now;
        calcNextFlicker(now);
        SoundManager::playSound(SoundManager::SOUND_LIGHTNING, kSoundKey);
    }
}

// The thunder is stopped only while it is listed, then unloaded. mSpotlight is reset so that a
// later doApply makes a new spotlight.
void LightningChallenge::remove(AbstractMazeRenderer& view) {
    if (soundListed(kSoundKey)) SoundManager::stopSound(kSoundKey);
    SoundManager::unloadSound(SoundManager::SOUND_LIGHTNING);
    view.removeSpotlight(KEY);
    mSpotlight.reset();
}

}  // namespace quorvel::ui::vc
