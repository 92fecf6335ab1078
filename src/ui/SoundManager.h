#pragma once
#include <cstdint>
#include <string>

namespace quorvel::game {
class GameState;
}

namespace quorvel::ui {

// The game's static sound facade. This build has no sound device: every operation is a silent
// no-op and every query answers false (the master volume 0).
class SoundManager {
public:
    static constexpr int32_t SOUND_TITLE = 0;
    static constexpr int32_t SOUND_INTERMISSION = 1;
    static constexpr int32_t SOUND_LEVEL_COMPLETE = 2;
    static constexpr int32_t SOUND_DEATH = 3;
    static constexpr int32_t SOUND_GAME_OVER = 4;
    static constexpr int32_t SOUND_WALK = 5;
    static constexpr int32_t SOUND_CLOCK_TICK = 6;
    static constexpr int32_t SOUND_FLOOD_WATER = 7;
    static constexpr int32_t SOUND_FLOOD_LAVA = 8;
    static constexpr int32_t SOUND_FLOOD_AVALANCHE = 9;
    static constexpr int32_t SOUND_FLOOD_RATS = 10;
    static constexpr int32_t SOUND_FLOOD_GHOSTS = 11;
    static constexpr int32_t SOUND_AMBIENT_JUNGLE = 12;
    static constexpr int32_t SOUND_AMBIENT_TIKI = 13;
    static constexpr int32_t SOUND_AMBIENT_MOUNTAINS = 14;
    static constexpr int32_t SOUND_AMBIENT_TEMPLE = 15;
    static constexpr int32_t SOUND_AMBIENT_PRISON = 16;
    static constexpr int32_t SOUND_QUAKE = 17;
    static constexpr int32_t SOUND_LIGHTNING = 18;
    static constexpr int32_t SOUND_TIKI = 19;
    static constexpr int32_t SOUND_POINT_TICK = 20;
    static constexpr int32_t SOUND_POINT_NEWLIFE = 21;
    static constexpr int32_t NUM_SOUNDS = 22;

    static void playSound(int32_t id, const std::string& key);
    static void stopSound(const std::string& key);
    static void pauseSound(const std::string& key);
    static void resumeSound(const std::string& key);
    static bool isPlaying(const std::string& key);
    static bool isPaused(const std::string& key);
    static void stopAllSounds();
    static void pauseAllSounds();
    static void resumeAllSounds();
    static void loadSound(int32_t id);
    static void load(int32_t fileKey, const std::string& path);
    static void unloadSound(int32_t id);
    static void loadTileSetSounds(int32_t locale);
    static void setFloodSound(const game::GameState& state);
    static void playFloodSound();
    static void pauseFloodSound();
    static void resumeFloodSound();
    static void stopFloodSound();
    static bool isFloodSoundPlaying();
    static bool isFloodSoundPaused();
    static void setMasterVolume(float volume);
    static float getMasterVolume();
    static float getVolume(int32_t id);
    static bool getLooping(int32_t id);
    static void update();
    static void destroy();
};

}  // namespace quorvel::ui
