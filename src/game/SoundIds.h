/*
 * Numbers the game's sounds 0 to 21 as plain ints, so the engine and the sound manager agree on
 * each index without sharing a type. The ids are consecutive and NUM_SOUNDS is one past the last,
 * so a new sound takes the next number and NUM_SOUNDS must rise with it.
 */
#pragma once

namespace quorvel::game {

// The game's 22 sounds by number: the engine plays them through EngineSounds, and
// ui::SoundManager loads and plays them under these numbers.
struct SoundIds {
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
    // The five ambient ids run in the same order as the TILESET_ constants, jungle to prison.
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
    // Equals the count of ids above only while they stay consecutive from 0.
    static constexpr int NUM_SOUNDS = 22;
};

}  // namespace quorvel::game
