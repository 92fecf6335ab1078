#pragma once
#include <optional>
#include <string>

#include "ui/sound/SoundPool.h"

namespace quorvel::ui {

// The game's sound facade: numbers the 22 sounds, loads them by number, plays them under role
// names, keeps each locale's ambience and flood sound, and passes master volume, per-frame
// polling and shutdown to the one sound pool. Without a sound device it says so once in an alert
// box and from then on every operation does nothing (queries answer false, the volume 0).
class SoundManager {
public:
    static constexpr int SOUND_TITLE = 0;
    static constexpr int SOUND_INTERMISSION = 1;
    static constexpr int SOUND_LEVEL_COMPLETE = 2;
    static constexpr int SOUND_DEATH = 3;
    static constexpr int SOUND_GAME_OVER = 4;
    static constexpr int SOUND_WALK = 5;
    static constexpr int SOUND_CLOCK_TICK = 6;
    static constexpr int SOUND_FLOOD_WATER = 7;
    static constexpr int SOUND_FLOOD_LAVA = 8;
    static constexpr int SOUND_FLOOD_AVALANCHE = 9;
    static constexpr int SOUND_FLOOD_RATS = 10;
    static constexpr int SOUND_FLOOD_GHOSTS = 11;
    static constexpr int SOUND_AMBIENT_JUNGLE = 12;
    static constexpr int SOUND_AMBIENT_TIKI = 13;
    static constexpr int SOUND_AMBIENT_MOUNTAINS = 14;
    static constexpr int SOUND_AMBIENT_TEMPLE = 15;
    static constexpr int SOUND_AMBIENT_PRISON = 16;
    static constexpr int SOUND_QUAKE = 17;
    static constexpr int SOUND_LIGHTNING = 18;
    static constexpr int SOUND_TIKI = 19;
    static constexpr int SOUND_POINT_TICK = 20;
    static constexpr int SOUND_POINT_NEWLIFE = 21;
    static constexpr int NUM_SOUNDS = 22;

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
