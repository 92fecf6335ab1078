/*
 * Provides helpers shared by the challenges. The sound helpers ask SoundManager for its pool and
 * treat a null pool as no sound.
 */
#include "ui/vc/ChallengeSupport.h"

#include <cmath>

#include "tessara/TessaraConstants.h"
#include "ui/SoundManager.h"

namespace quorvel::ui::vc {

// Example: range 2.0 gives 0, 1 or 2, with chances of 1/4, 1/2 and 1/4.
int32_t nearestRandom(double range) { return int32_t(std::floor(tessara::TessaraConstants::random() * range + 0.5)); }

bool soundLoaded(int id) {
    sound::SoundPool* pool = SoundManager::getSoundBank();
    return pool && pool->hasSound(id);
}

bool soundListed(const std::string& key) {
    sound::SoundPool* pool = SoundManager::getSoundBank();
    return pool && pool->getPlayListInstance(key) != nullptr;
}

void stopLoop(const std::string& key) {
    sound::SoundPool* pool = SoundManager::getSoundBank();
    if (!pool || !pool->getPlayListInstance(key)) return;
    pool->finishSound(key);
    pool->stopSound(key);
}

}  // namespace quorvel::ui::vc
