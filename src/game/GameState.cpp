#include "game/GameState.h"

#include <chrono>
#include <istream>

#include "UserSettings.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace quorvel::game {

std::unique_ptr<util::Random> GameState::mRandom;

namespace {
using K = GameStateConstants;
}

std::string GameState::initialize(std::istream& in) {
    util::Properties table;
    try {
        table.load(in);
    } catch (const IOError& e) {
        throw IllegalStateError(std::string("Could not load settings: ") + e.what());
    }
    mSettings = std::move(table);
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    mRandom = std::make_unique<util::Random>(static_cast<int64_t>(now.count()));
    return requireString(K::VERSION_KEY);
}

std::string GameState::requireString(const std::string& key) const {
    auto value = mSettings.getProperty(key);
    if (!value) throw ConfigurationError("Missing configuration key: " + key);
    return *value;
}

int GameState::requireInt(const std::string& key) const { return util::parseInt(requireString(key)); }

int64_t GameState::requireLong(const std::string& key) const { return util::parseLong(requireString(key)); }

double GameState::requireDouble(const std::string& key) const { return util::parseDouble(requireString(key)); }

int GameState::getMaxLives() const { return requireInt(K::MAX_LIVES_KEY); }
int GameState::getMaxLevels() const { return requireInt(K::MAX_LEVELS_KEY); }
int GameState::getFirstExtraLifePoints() const { return requireInt(K::FIRST_EXTRA_LIFE_POINTS); }
int GameState::getExtraLifePointsIncrement() const { return requireInt(K::EXTRA_LIFE_POINTS_INCREMENT); }
int GameState::getExtraLifePointsCap() const { return requireInt(K::EXTRA_LIFE_POINTS_CAP); }
double GameState::getPointsCountdownSpeed() const { return requireDouble(K::POINTS_COUNTDOWN_SPEED_KEY); }
double GameState::getDefaultUserSpeed() const { return requireDouble(K::DEFAULT_USER_SPEED_KEY); }
int64_t GameState::getDefaultFloodDelay() const { return requireLong(K::DEFAULT_FLOOD_DELAY_KEY); }

int GameState::getLevelTileSet(int level) const {
    std::string name = util::toLowerAscii(requireString(K::LEVEL_TILESET_KEY + std::to_string(level)));
    if (name == "tiki") return K::TILESET_TIKI;
    if (name == "mountains") return K::TILESET_MOUNTAINS;
    if (name == "temple") return K::TILESET_TEMPLE;
    if (name == "prison") return K::TILESET_PRISON;
    return K::TILESET_JUNGLE;
}

int GameState::getLevelSize(int level) const { return requireInt(K::LEVEL_SIZE_KEY + std::to_string(level)); }

int GameState::getLevelPoints(int level) const { return requireInt(K::LEVEL_POINTS_KEY + std::to_string(level)); }

int GameState::getLevelExits(int level) const {
    return static_cast<int>(requireString(K::LEVEL_EXITS_KEY + std::to_string(level)).size());
}

int GameState::getExitType(int level, int i) const {
    std::string letters = requireString(K::LEVEL_EXITS_KEY + std::to_string(level));
    if (i < 0 || static_cast<size_t>(i) >= letters.size()) return -1;
    char c = letters[static_cast<size_t>(i)];
    if (c >= 'A' && c <= 'E') return c - 'A';
    return -1;
}

std::optional<std::string> GameState::getLevelChallenge(int level) const {
    return mSettings.getProperty(K::LEVEL_CHALLENGE_KEY + std::to_string(level));
}

double GameState::getFloodSpeed(int level) const { return requireDouble(K::FLOOD_SPEED_KEY + std::to_string(level)); }

double GameState::getBonusUserSpeed(const std::string& exitCode) const {
    auto v = mSettings.getProperty(exitCode + K::BONUS_USER_SPEED_KEY);
    return v ? util::parseDouble(*v) : 0.0;
}

double GameState::getBonusPointMultiplier(const std::string& exitCode) const {
    auto v = mSettings.getProperty(exitCode + K::BONUS_POINT_MULTIPLIER_KEY);
    return v ? util::parseDouble(*v) : 1.0;
}

int GameState::getBonusLives(const std::string& exitCode) const {
    auto v = mSettings.getProperty(exitCode + K::BONUS_LIVES_KEY);
    return v ? util::parseInt(*v) : 0;
}

int GameState::getBonusLevelPoints(const std::string& exitCode) const {
    auto v = mSettings.getProperty(exitCode + K::BONUS_LEVEL_POINTS);
    return v ? util::parseInt(*v) : 0;
}

int64_t GameState::getBonusFloodDelay(const std::string& exitCode) const {
    auto v = mSettings.getProperty(exitCode + K::BONUS_FLOOD_DELAY_KEY);
    return v ? util::parseLong(*v) : 0;
}

int GameState::getBonusExits(const std::string& exitCode) const {
    auto v = mSettings.getProperty(exitCode + K::BONUS_EXITS_KEY);
    return v ? util::parseInt(*v) : 0;
}

std::string GameState::getExitCode(int exitType) {
    if (exitType >= 1 && exitType <= 4) return "A" + std::to_string(exitType);
    if (exitType >= 5 && exitType <= 10) return "B" + std::to_string(exitType - 4);
    if (exitType == 11) return "C1";
    if (exitType >= 12 && exitType <= 14) return "D" + std::to_string(exitType - 11);
    if (exitType >= 15 && exitType <= 18) return "E" + std::to_string(exitType - 14);
    return "";
}

int GameState::convertLevelSizeToWidth(int sizeCode) {
    int64_t side = 2 * static_cast<int64_t>(sizeCode) + 10;
    auto difficulty = UserSettings::getSettingAsString(UserSettings::DIFFICULTY);
    if (difficulty && util::equalsIgnoreCaseAscii(*difficulty, UserSettings::DIFFICULTY_HARDCORE)) {
        side = static_cast<int64_t>(static_cast<double>(side) * 1.5);
    } else if (difficulty && util::equalsIgnoreCaseAscii(*difficulty, UserSettings::DIFFICULTY_DEATHWISH)) {
        side *= 2;
    }
    // A size code this far out would wrap around; refuse it rather than carve a nonsense maze.
    if (side > INT32_MAX || side < INT32_MIN)
        throw ConfigurationError("Level size out of range: " + std::to_string(sizeCode));
    return static_cast<int>(side);
}

int GameState::convertLevelSizeToHeight(int sizeCode) { return convertLevelSizeToWidth(sizeCode); }

util::Random& GameState::getRandom() {
    if (!mRandom) throw RuntimeError("Random Number generator not initialized!");
    return *mRandom;
}

int GameState::getRandom(int lo, int hi) { return getRandom().nextInRange(lo, hi); }

void GameState::seedRandom(int64_t seed) { mRandom = std::make_unique<util::Random>(seed); }

void GameState::discardRandom() { mRandom.reset(); }

}  // namespace quorvel::game
