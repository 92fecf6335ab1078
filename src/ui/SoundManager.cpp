#include "ui/SoundManager.h"

namespace quorvel::ui {

void SoundManager::playSound(int32_t, const std::string&) {}
void SoundManager::stopSound(const std::string&) {}
void SoundManager::pauseSound(const std::string&) {}
void SoundManager::resumeSound(const std::string&) {}
bool SoundManager::isPlaying(const std::string&) { return false; }
bool SoundManager::isPaused(const std::string&) { return false; }
void SoundManager::stopAllSounds() {}
void SoundManager::pauseAllSounds() {}
void SoundManager::resumeAllSounds() {}
void SoundManager::loadSound(int32_t) {}
void SoundManager::load(int32_t, const std::string&) {}
void SoundManager::unloadSound(int32_t) {}
void SoundManager::loadTileSetSounds(int32_t) {}
void SoundManager::setFloodSound(const game::GameState&) {}
void SoundManager::playFloodSound() {}
void SoundManager::pauseFloodSound() {}
void SoundManager::resumeFloodSound() {}
void SoundManager::stopFloodSound() {}
bool SoundManager::isFloodSoundPlaying() { return false; }
bool SoundManager::isFloodSoundPaused() { return false; }
void SoundManager::setMasterVolume(float) {}
float SoundManager::getMasterVolume() { return 0.0f; }
float SoundManager::getVolume(int32_t) { return 1.0f; }
bool SoundManager::getLooping(int32_t id) { return (id >= 5 && id <= 11) || id == 19 || id == 20; }
void SoundManager::update() {}
void SoundManager::destroy() {}

}  // namespace quorvel::ui
