#pragma once
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameStateConstants.h"
#include "game/VisualChallengeDescriptor.h"
#include "util/Properties.h"
#include "util/Random.h"

namespace quorvel::game {

// Rules and progress of one game: lives, level and cycle, points and extra lives, the bonuses of
// the last exit, the current level's size, exits, speeds and flood delay, the phase, and the
// cheater and bot flags. Every rule question is answered by looking the key up in the loaded
// game configuration and parsing its value again. Required keys that are absent throw
// ConfigurationError; malformed numbers throw NumberFormatError. "Now" is the game clock
// (util::Timer::currentTimeMillis).
class GameState {
public:
    GameState() = default;

    // --- progress ---------------------------------------------------------------------------
    int getNumLives() const { return mNumLives; }
    int getTotalPoints() const { return mTotalPoints; }
    int getLevelPoints() const { return mLevelPoints; }
    int getCurrentLevel() const { return mCurrentLevel; }
    int getCurrentCycle() const { return mCurrentCycle; }
    int getPhase() const { return mPhase; }
    int getMazeWidth() const { return mMazeWidth; }
    int getMazeHeight() const { return mMazeHeight; }
    int getNumExits() const { return mNumExits; }
    int getBonusExits() const { return mBonusExits; }
    double getUserSpeed() const { return mUserSpeed; }
    double getFloodSpeedFactor() const { return mFloodSpeedFactor; }
    int64_t getFloodDelay() const { return mFloodDelay; }
    int64_t getLevelStartTime() const { return mLevelStartTime; }
    int getNextExtraLifePoints() const { return mNextExtraLifePoints; }
    int getPointsNeededForLife() const { return mPointsNeededForLife; }
    int64_t getBonusFloodDelay() const { return mBonusFloodDelay; }
    double getBonusUserSpeed() const { return mBonusUserSpeed; }
    bool isCheater() const { return mIsCheater; }
    bool isBotMode() const { return mIsBotMode; }

    void setLevelStartTime(int64_t t) { mLevelStartTime = t; }
    void setIsCheater(bool b) { mIsCheater = b; }
    void setIsBotMode(bool b) { mIsBotMode = b; }
    void forcePhase(int phase) { mPhase = phase; }

    // Level n when 1 <= n <= getMaxLevels(), otherwise level 1.
    void setCurrentLevel(int n);
    // Cycle n when n > 0, otherwise unchanged.
    void setCurrentCycle(int n);
    // (cycle - 1) x levels per cycle + level.
    int getDisplayLevel() const;
    // Next level and phase SETUP_LEVEL_PREP; past the last level, level 1 of the next cycle.
    void nextLevel();
    // The phase successor; leaving INTRO starts a new game. The argument is not read.
    void nextPhase(bool unused);
    // The constant's name, "PHASE_UNKNOWN" for any other value.
    static std::string getPhaseAsString(int phase);

    // Reads the current level's points, exits, size, flood speed and delay and the hero speed;
    // each cycle after the first adds 25 % of the base speed. Nothing when the level is outside
    // 1..getMaxLevels().
    void prepareNewLevel();
    // The current level's visual challenges in the order "LevelChallenge_N" names them; none
    // when the key is absent. A fresh list at every call.
    std::vector<VisualChallengeDescriptor> prepareChallenges() const;

    // Counts the level points down with the clock; partial points wait for a later frame.
    void updateLevelPoints();
    // Level points - n, not below 0.
    void subtractPointsFromLevel(int n);
    // Banks p points; true when that earned an extra life (at most one per call).
    bool addPointsToTotal(int p);
    void addLives(int n);
    // One life less; answers the lives left.
    int processDeath();
    // Applies the exit's bonuses: next level's flood delay, speed and exits, this level's
    // points (multiplier, then bonus points, not below 0) and lives.
    void processExitType(int exitType);
    // The level starts again: its full points, countdown not started.
    void retryLevel();
    // False on level 1 of cycle 1 (no flood); otherwise true once the flood delay has run out.
    bool getFloodStarted() const;
    // Milliseconds until the flood starts, 0 once it has.
    int64_t getFloodCountdown() const;

    // --- configuration ----------------------------------------------------------------------

    // Loads the configuration table from the (deciphered) stream, seeds the shared generator
    // from the wall clock and returns "Version". An I/O failure throws IllegalStateError
    // "Could not load settings: " + message; a missing "Version" throws ConfigurationError.
    std::string initialize(std::istream& in);

    int getMaxLives() const;
    int getMaxLevels() const;
    int getFirstExtraLifePoints() const;
    int getExtraLifePointsIncrement() const;
    int getExtraLifePointsCap() const;
    double getPointsCountdownSpeed() const;
    double getDefaultUserSpeed() const;
    int64_t getDefaultFloodDelay() const;

    int getLevelTileSet(int level) const;
    int getLevelSize(int level) const;
    int getLevelPoints(int level) const;
    int getLevelExits(int level) const;
    // Group of exit i (0-based): 'A'..'E' give 0..4; any other character or i out of range -1.
    int getExitType(int level, int i) const;
    std::optional<std::string> getLevelChallenge(int level) const;
    double getFloodSpeed(int level) const;

    double getBonusUserSpeed(const std::string& exitCode) const;
    double getBonusPointMultiplier(const std::string& exitCode) const;
    int getBonusLives(const std::string& exitCode) const;
    int getBonusLevelPoints(const std::string& exitCode) const;
    int64_t getBonusFloodDelay(const std::string& exitCode) const;
    int getBonusExits(const std::string& exitCode) const;

    // The configuration code of an exit type 0-18: "" for type 0 (and anything outside
    // 1-18), "A1".."A4", "B1".."B6", "C1", "D1".."D3", "E1".."E4".
    static std::string getExitCode(int exitType);

    // Maze side in cells for a size code: 2s + 10, x1.5 (truncated) on hardcore, x2 on deathwish.
    static int convertLevelSizeToWidth(int sizeCode);
    static int convertLevelSizeToHeight(int sizeCode);

    // The shared generator; RuntimeError "Random Number generator not initialized!" before
    // `initialize`.
    static util::Random& getRandom();
    // Uniform in [min(lo, hi), max(lo, hi)], both ends included.
    static int getRandom(int lo, int hi);
    // Test seam: replaces the shared generator with one of a fixed seed.
    static void seedRandom(int64_t seed);
    // Test seam: drops the shared generator, as before the first `initialize`.
    static void discardRandom();

    // The configuration table itself (read-only).
    const util::Properties& getSettings() const { return mSettings; }

private:
    std::string requireString(const std::string& key) const;
    int requireInt(const std::string& key) const;
    int64_t requireLong(const std::string& key) const;
    double requireDouble(const std::string& key) const;

    static int64_t now();

    static constexpr int kNoThreshold = std::numeric_limits<int>::max();

    int mNumLives = 0;
    int64_t mFloodDelay = 0;
    double mUserSpeed = 0.0;
    double mFloodSpeedFactor = 0.0;
    int64_t mLevelStartTime = 0;
    int64_t mLastUpdatePointsTime = 0;
    int64_t mBonusFloodDelay = 0;
    double mBonusUserSpeed = 0.0;
    int mCurrentLevel = 0;
    int mCurrentCycle = 0;
    int mPhase = GameStateConstants::PHASE_INITIAL;
    int mMazeWidth = 0;
    int mMazeHeight = 0;
    int mNumExits = 0;
    int mTotalPoints = 0;
    int mLevelPoints = 0;
    // No extra life can come before a game starts.
    int mPointsNeededForLife = kNoThreshold;
    int mNextExtraLifePoints = kNoThreshold;
    int mBonusExits = 0;
    bool mIsCheater = false;
    bool mIsBotMode = false;

    util::Properties mSettings;
    static std::unique_ptr<util::Random> mRandom;
};

}  // namespace quorvel::game
