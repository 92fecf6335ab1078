#pragma once
#include <optional>
#include <string>

#include "game/SoundIds.h"
#include "ui/sound/SoundPool.h"

namespace quorvel::ui {

// The game's sound facade: loads the 22 sounds by number, plays them under role
// names, keeps each locale's ambience and flood sound, and passes master volume, per-frame
// polling and shutdown to the one sound pool. Without a sound device it says so once in an alert
// box and from then on every operation does nothing (queries answer false, the volume 0).
// The sound numbers (SOUND_TITLE ...) are the game's, inherited from game::SoundIds.
class SoundManager : public game::SoundIds {
public:
    SoundManager() = delete;

    static void playSound(int id, const std::string& key);
    static void stopSound(const std::string& key);
    static void pauseSound(const std::string& key);
    static void resumeSound(const std::string& key);
    static bool isPlaying(const std::string& key);
    static bool isPaused(const std::string& key);
    static void stopAllSounds();
    static void pauseAllSounds();
    static void resumeAllSounds();

    // Ids outside 0 to 21 are ignored.
    static void loadSound(int id);
    // Loads the file at the resource path under the key unless the pool holds the key already.
    static void load(int fileKey, const std::string& path);
    static void unloadSound(int id);

    // Replaces the loaded ambient and flood sounds by those of the locale (tile set 0 to 4).
    static void loadTileSetSounds(int locale);
    // The flood sound of the level's locale (tile set 0 to 4); other values keep the current one.
    static void setFloodSound(int locale);
    static int getFloodSound();
    static void playFloodSound();
    static void pauseFloodSound();
    static void resumeFloodSound();
    static void stopFloodSound();
    static bool isFloodSoundPlaying();
    static bool isFloodSoundPaused();

    static void setMasterVolume(float volume);
    static float getMasterVolume();
    static float getVolume(int id);
    static bool getLooping(int id);
    // "media/audio/<name>.ogg" of a sound id; throws IndexError outside 0 to 21.
    static const std::string& getPath(int id);

    // Once per frame.
    static void update();
    // At shutdown: unloads every sound and closes the device.
    static void destroy();

    // The pool, or nullptr while sound is off; for callers that look at a play-list entry.
    static sound::SoundPool* getSoundBank();

    // Test seam: drops the pool and the decision whether sound works, so that the next operation
    // initialises again, on the named OpenAL device (none: the default device).
    static void resetForTesting(std::optional<std::string> deviceName = std::nullopt);
};

}  // namespace quorvel::ui
