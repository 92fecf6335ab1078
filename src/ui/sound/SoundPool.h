#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/sound/OpenALDevice.h"
#include "ui/sound/SoundFile.h"
#include "ui/sound/SoundInstance.h"
#include "ui/sound/SoundListener.h"
#include "util/FailureNotes.h"
#include "util/ResourceArchive.h"

namespace quorvel::ui::sound {

// The game's audio engine: the OpenAL device and listener, the loaded sound files under their
// file keys, each file's sources, and the play list that maps a role (instance key) to the source
// sounding in it, so that one role never sounds twice.
class SoundPool {
public:
    // Opens the default OpenAL device (or the named one) and sets up the listener.
    // Throws IllegalStateError "Unable to instantiate AL." when that fails.
    explicit SoundPool(const std::optional<std::string>& deviceName = std::nullopt);
    ~SoundPool();
    SoundPool(const SoundPool&) = delete;
    SoundPool& operator=(const SoundPool&) = delete;

    // Decodes and uploads the file and prepares n sources for it. Failures go to standard error
    // and, naming the file, to the log; the key then has no file and an empty instance list, and a
    // later load reads the file afresh. The log names the same failure of the same location once,
    // until the location loads or fails otherwise; standard error hears of every attempt.
    void loadSound(int fileKey, const util::ResourceLocation& location, int n = 1);
    bool hasSound(int fileKey) const;

    void playSound(int fileKey, const std::string& instanceKey, float gain, float pan, bool loop);
    // The same, keeping the instance's gain and looping.
    void playSound(int fileKey, const std::string& instanceKey);
    void stopSound(const std::string& instanceKey);
    void stopAllSounds();
    void pauseSound(const std::string& instanceKey);
    void pauseAllSounds();
    void resumeSound(const std::string& instanceKey);
    void resumeAllSounds();
    // True while the role is listed: playing, paused, or ended but not yet polled by update.
    bool isPlaying(const std::string& instanceKey) const;
    bool isPaused(const std::string& instanceKey) const;
    void setVolume(const std::string& instanceKey, float gain);
    // Looping off so that the sound ends by itself.
    void finishSound(const std::string& instanceKey);
    // The instance listed under the role, or nullptr.
    SoundInstance* getPlayListInstance(const std::string& instanceKey) const;

    void unloadSound(int fileKey);
    // Once per frame: drops ended and stopped sounds from the play list.
    void update();
    // Clamped to [0, 1]; sets the listener gain.
    void setMasterVolume(float volume);
    float getMasterVolume() const { return mMasterVolume; }
    // Unloads every file and closes OpenAL; the pool is unusable afterwards.
    void destroy();

    // An idle source of the file, or a new one. Throws when the file has no instance list or is
    // not loaded.
    SoundInstance& getInstance(int fileKey);

    void addSoundListener(SoundListener* listener);
    void removeSoundListener(SoundListener* listener);

    // Sources made for the file so far (0 when it has no list).
    size_t instanceCount(int fileKey) const;

private:
    std::optional<OpenALDevice> mAL;
    std::unordered_map<int, SoundFile> mFiles;
    // The failure last logged for each location (by its toString()) that has not loaded since.
    util::FailureNotes mFailures;
    std::unordered_map<int, std::vector<std::unique_ptr<SoundInstance>>> mInstances;
    // Non-owning: entries are removed before their instance is destroyed.
    std::unordered_map<std::string, SoundInstance*> mPlayList;
    std::vector<SoundListener*> mListeners;
    float mMasterVolume = 0.7f;
    bool mDestroyed = false;
};

}  // namespace quorvel::ui::sound
