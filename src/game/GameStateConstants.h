/*
 * Holds the plain int and string constants that GameState, the level set-up and the views share,
 * so each phase, tile set, challenge and configuration key is spelled in one place. Phases are
 * bare ints, not an enum: GameState keeps the current one in an int field that starts at
 * PHASE_INITIAL, and forcePhase stores whatever int it is given. Challenge names must match the
 * configuration text exactly. Level keys and bonus keys are only fragments that the getters
 * complete with a level number or an exit code.
 */
#pragma once
#include <string>

namespace quorvel::game {

// Names shared by the game state, the level set-up and the views.
struct GameStateConstants {
    // Phases of the game; the shell moves between them (see GameState::nextPhase).
    static constexpr int PHASE_INITIAL = -1;
    static constexpr int PHASE_INTRO = 0;
    static constexpr int PHASE_SETUP_LEVEL_PREP = 1;
    static constexpr int PHASE_SETUP_LEVEL = 2;
    static constexpr int PHASE_SETUP_LEVEL_DONE = 3;
    static constexpr int PHASE_PLAY_LEVEL = 4;
    static constexpr int PHASE_END_LEVEL = 5;
    static constexpr int PHASE_GAME_OVER = 6;
    static constexpr int PHASE_REPLAY_LEVEL = 7;
    static constexpr int PHASE_HIGHSCORES = 8;
    static constexpr int PHASE_CREDITS = 9;
    static constexpr int PHASE_QUIT = 11;

    // Tile sets (locales).
    static constexpr int TILESET_JUNGLE = 0;
    // Locale numbers run from 0 to 4 with no gaps, jungle to prison.
    static constexpr int TILESET_TIKI = 1;
    static constexpr int TILESET_MOUNTAINS = 2;
    static constexpr int TILESET_TEMPLE = 3;
    static constexpr int TILESET_PRISON = 4;

    // Visual challenge names, as they stand in "LevelChallenge_" values.
    static inline const std::string CHALLENGE_INVISIBLE_FLOOD = "InvisibleFlood";
    // Compared against the words of a "LevelChallenge_" value, so a change of case or spelling
    // here stops a configured challenge from being recognised.
    static inline const std::string CHALLENGE_LIGHTNING = "Lightning";
    static inline const std::string CHALLENGE_MOUSE_OVERLAY = "MouseOverlay";
    static inline const std::string CHALLENGE_NO_PATH = "NoPath";
    static inline const std::string CHALLENGE_QUAKE = "Quake";
    static inline const std::string CHALLENGE_ROTATION = "Rotation";
    static inline const std::string CHALLENGE_SEARCH_LIGHT = "SearchLight";
    static inline const std::string CHALLENGE_TORCH = "Torch";
    static inline const std::string CHALLENGE_SNOW = "Snow";

    // Configuration keys.
    static inline const std::string VERSION_KEY = "Version";
    // Keys without a trailing or leading underscore are looked up as they stand.
    static inline const std::string MAX_LIVES_KEY = "DefaultMaxLives";
    static inline const std::string MAX_LEVELS_KEY = "DefaultMaxLevels";
    static inline const std::string FIRST_EXTRA_LIFE_POINTS = "FirstExtraLifePoints";
    static inline const std::string EXTRA_LIFE_POINTS_INCREMENT = "ExtraLifePointsIncrement";
    static inline const std::string EXTRA_LIFE_POINTS_CAP = "ExtraLifePointsCap";
    static inline const std::string POINTS_COUNTDOWN_SPEED_KEY = "PointsCountdownSpeed";
    static inline const std::string DEFAULT_USER_SPEED_KEY = "DefaultUserSpeed";
    static inline const std::string DEFAULT_FLOOD_DELAY_KEY = "DefaultFloodDelay";
    // Level keys end in an underscore because the level number is appended, e.g. "LevelSize_" with
    // level 3 gives "LevelSize_3".
    static inline const std::string LEVEL_TILESET_KEY = "LevelTileSet_";
    static inline const std::string LEVEL_SIZE_KEY = "LevelSize_";
    static inline const std::string LEVEL_POINTS_KEY = "LevelPoints_";
    static inline const std::string LEVEL_EXITS_KEY = "LevelExits_";
    static inline const std::string LEVEL_CHALLENGE_KEY = "LevelChallenge_";
    static inline const std::string FLOOD_SPEED_KEY = "FloodSpeed_";
    // Bonus keys begin with an underscore because they follow an exit code from
    // GameState::getExitCode, e.g. "A1" with "_BonusLives" gives "A1_BonusLives".
    static inline const std::string BONUS_USER_SPEED_KEY = "_BonusUserSpeed";
    static inline const std::string BONUS_POINT_MULTIPLIER_KEY = "_BonusPointMultiplier";
    static inline const std::string BONUS_LIVES_KEY = "_BonusLives";
    static inline const std::string BONUS_LEVEL_POINTS = "_BonusLevelPoints";
    static inline const std::string BONUS_FLOOD_DELAY_KEY = "_BonusFloodDelay";
    static inline const std::string BONUS_EXITS_KEY = "_BonusExits";
};

}  // namespace quorvel::game
