#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "game/GameStateConstants.h"
#include "util/Properties.h"
#include "util/Random.h"

namespace quorvel::game {

// Rules and progress of one game. The configuration side: every rule question is answered by
// looking the key up in the loaded game configuration and parsing its value again. Required
// keys that are absent throw ConfigurationError; malformed numbers throw NumberFormatError.
class GameState {
public:
    GameState() = default;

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

    util::Properties mSettings;
    static std::unique_ptr<util::Random> mRandom;
};

}  // namespace quorvel::game
