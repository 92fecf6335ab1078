/*
 * Tracks the course of one game: the phase machine, the level and cycle counters, lives, points
 * and extra-life thresholds. It also derives each level's values from a key/value table that
 * initialize loads. Getters read the table on every call: required keys throw ConfigurationError
 * when absent, while the bonus keys of an exit code fall back to neutral values. prepareNewLevel
 * turns a level's entries into maze size, exit count, flood delay and per-millisecond speeds
 * scaled by cycle, and GameEngine copies those values at setup. One process-wide Random, created
 * by initialize or seedRandom, is shared through the static getRandom.
 */
#include "game/GameState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <istream>

#include "game/UserSettings.h"
#include "util/Errors.h"
#include "util/Numbers.h"
#include "util/Text.h"
#include "util/Timer.h"

namespace quorvel::game {

// Null until initialize or seedRandom runs, and again after discardRandom; getRandom throws while
// it is null.
std::unique_ptr<util::Random> GameState::mRandom;

namespace {
using K = GameStateConstants;

// Truncates toward zero like an int conversion, but holds the result inside the int range
// instead of overflowing on absurd configuration values.
int truncateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // Example: 3.9 → 3 and -3.9 → -3.
    return static_cast<int>(v);
}

// The exit letters of a level, one entry per character of the text (UTF-16 code units, as a
// player counts them; the table holds UTF-8): the ASCII character itself, 0 for any other.
std::vector<char> exitLetters(const std::string& utf8) {
    std::vector<char> out;
    // Example: "AB" gives {'A','B'}; 'A' followed by a two-byte character gives {'A',0}; a
    // four-byte character gives {0,0}. Bytes 0x80 to 0xBF are skipped.
    for (unsigned char c : utf8) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c >= 0xF0)
            out.insert(out.end(), 2, 0);  // a character beyond U+FFFF is two code units
        else if (c >= 0xC0)
            out.push_back(0);  // lead byte of a two- or three-byte character
        // continuation bytes add nothing
    }
    return out;
}

int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// a + b, held at the ends of the 64-bit range instead of overflowing.
int64_t addClamped(int64_t a, int64_t b) {
    int64_t sum = 0;
    // If the sum overflows, a and b share a sign, so the sign of b tells which end to hold.
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
}  // namespace

int64_t GameState::now() { return util::Timer::currentTimeMillis(); }

// Any level outside 1..max, 0 included, becomes 1. getMaxLevels reads the table and throws if its
// key is missing.
void GameState::setCurrentLevel(int n) { mCurrentLevel = (n >= 1 && n <= getMaxLevels()) ? n : 1; }

void GameState::setCurrentCycle(int n) {
    // Zero and negative cycles are ignored and the old value is kept.
    if (n > 0) mCurrentCycle = n;
}

int GameState::getDisplayLevel() const {
    // Example: cycle 2, 10 levels per cycle and level 3 give display level 13.
    return clampToInt(static_cast<int64_t>(mCurrentCycle - 1) * getMaxLevels() + mCurrentLevel);
}

void GameState::nextLevel() {
    mPhase = K::PHASE_SETUP_LEVEL_PREP;
    ++mCurrentLevel;
    // Past the last level, play wraps to level 1 of the next cycle.
    if (mCurrentLevel > getMaxLevels()) {
        mCurrentLevel = 1;
        ++mCurrentCycle;
    }
}

// Each call advances one step. Leaving INTRO starts a fresh game from the table's values.
// END_LEVEL goes to REPLAY_LEVEL while lives remain, and REPLAY_LEVEL returns to SETUP_LEVEL_DONE,
// which skips the setup phases.
void GameState::nextPhase(bool /*unused*/) {
    switch (mPhase) {
        case K::PHASE_INITIAL:
            mPhase = K::PHASE_INTRO;
            break;
        case K::PHASE_INTRO:
            mPhase = K::PHASE_SETUP_LEVEL_PREP;
            mNumLives = getMaxLives();
            mCurrentLevel = 1;
            mCurrentCycle = 1;
            mTotalPoints = 0;
            mPointsNeededForLife = getFirstExtraLifePoints();
            mNextExtraLifePoints = mPointsNeededForLife;
            mBonusFloodDelay = 0;
            mBonusUserSpeed = 0.0;
            mBonusExits = 0;
            mIsCheater = false;
            mIsBotMode = false;
            break;
        case K::PHASE_SETUP_LEVEL_PREP:
            mPhase = K::PHASE_SETUP_LEVEL;
            break;
        case K::PHASE_SETUP_LEVEL:
            mPhase = K::PHASE_SETUP_LEVEL_DONE;
            break;
        case K::PHASE_SETUP_LEVEL_DONE:
            mPhase = K::PHASE_PLAY_LEVEL;
            break;
        case K::PHASE_PLAY_LEVEL:
            mPhase = K::PHASE_END_LEVEL;
            break;
        case K::PHASE_END_LEVEL:
            mPhase = mNumLives > 0 ? K::PHASE_REPLAY_LEVEL : K::PHASE_GAME_OVER;
            break;
        case K::PHASE_GAME_OVER:
            mPhase = K::PHASE_HIGHSCORES;
            break;
        case K::PHASE_REPLAY_LEVEL:
            mPhase = K::PHASE_SETUP_LEVEL_DONE;
            break;
        case K::PHASE_HIGHSCORES:
            mPhase = K::PHASE_CREDITS;
            break;
        case K::PHASE_CREDITS:
            mPhase = K::PHASE_INTRO;
            break;
        default:  // QUIT and unknown values stay
            break;
    }
}

// Unknown values map to "PHASE_UNKNOWN".
std::string GameState::getPhaseAsString(int phase) {
    switch (phase) {
        case K::PHASE_INITIAL:
            return "PHASE_INITIAL";
        case K::PHASE_INTRO:
            return "PHASE_INTRO";
        case K::PHASE_SETUP_LEVEL_PREP:
            return "PHASE_SETUP_LEVEL_PREP";
        case K::PHASE_SETUP_LEVEL:
            return "PHASE_SETUP_LEVEL";
        case K::PHASE_SETUP_LEVEL_DONE:
            return "PHASE_SETUP_LEVEL_DONE";
        case K::PHASE_PLAY_LEVEL:
            return "PHASE_PLAY_LEVEL";
        case K::PHASE_END_LEVEL:
            return "PHASE_END_LEVEL";
        case K::PHASE_GAME_OVER:
            return "PHASE_GAME_OVER";
        case K::PHASE_REPLAY_LEVEL:
            return "PHASE_REPLAY_LEVEL";
        case K::PHASE_HIGHSCORES:
            return "PHASE_HIGHSCORES";
        case K::PHASE_CREDITS:
            return "PHASE_CREDITS";
        case K::PHASE_QUIT:
            return "PHASE_QUIT";
        default:
            return "PHASE_UNKNOWN";
    }
}

void GameState::prepareNewLevel() {
    // An out-of-range level leaves every value from the previous level unchanged.
    if (mCurrentLevel < 1 || mCurrentLevel > getMaxLevels()) return;
    const int n = mCurrentLevel;
    mLevelPoints = getLevelPoints(n);
    mNumExits = getLevelExits(n);
    // The table's value times 16, per 1000 ms. Example: 2.5 gives 0.04 degrees per ms, and in
    // cycle 3 the multiplier m = 1.5 makes that 0.06.
    const double f = getFloodSpeed(n) * 16.0 / 1000.0;
    const int size = getLevelSize(n);
    mMazeWidth = convertLevelSizeToWidth(size);
    mMazeHeight = convertLevelSizeToHeight(size);
    // The default is read on every level, so a table without it fails on the first level already.
    mFloodDelay = addClamped(getDefaultFloodDelay(), mBonusFloodDelay);
    if (n == 1 && mCurrentCycle == 1) mFloodDelay = 0;  // the first level of a game has no flood
    const double m = 1.0 + 0.25 * (mCurrentCycle - 1);
    mFloodSpeedFactor = f * m;
    // The bonus from the last exit is added before scaling; a default of 5 plus a bonus of 1 gives
    // 0.096 units per ms in cycle 1.
    mUserSpeed = (getDefaultUserSpeed() + mBonusUserSpeed) * 16.0 / 1000.0 * m;
    // Zero makes the first updateLevelPoints call only start the points clock.
    mLastUpdatePointsTime = 0;
}

std::vector<VisualChallengeDescriptor> GameState::prepareChallenges() const {
    using Kind = VisualChallengeKind;
    using D = VisualChallengeDescriptor;
    std::vector<VisualChallengeDescriptor> list;
    // A level without the key has no challenges.
    auto text = getLevelChallenge(mCurrentLevel);
    if (!text) return list;
    size_t start = 0;
    // Splits on ':'. Empty tokens from doubled, leading or trailing colons are skipped, so an
    // empty text gives an empty list. Unrecognised tokens are ignored, and duplicates add
    // duplicate entries. The loop ends when start passes the end.
    while (start <= text->size()) {
        size_t end = text->find(':', start);
        if (end == std::string::npos) end = text->size();
        const std::string token = text->substr(start, end - start);
        start = end + 1;
        if (token.empty()) continue;
        if (token == K::CHALLENGE_INVISIBLE_FLOOD) {
            list.push_back({Kind::InvisibleFlood});
        } else if (token == K::CHALLENGE_LIGHTNING) {
            list.push_back({Kind::Lightning});
        } else if (token == K::CHALLENGE_MOUSE_OVERLAY) {
            list.push_back({Kind::MouseOverlay});
        } else if (token == K::CHALLENGE_NO_PATH) {
            list.push_back({Kind::NoPath});
        } else if (token == K::CHALLENGE_QUAKE) {
            list.push_back({Kind::Quake});
        } else if (token == K::CHALLENGE_ROTATION) {
            list.push_back({Kind::Rotation});
        } else if (token == K::CHALLENGE_SEARCH_LIGHT) {
            // This token adds two entries: a torch at the search-light radius, then the search
            // light.
            list.push_back({Kind::Torch, D::kSearchLightTorchRadius});
            list.push_back({Kind::SearchLight});
        } else if (token == K::CHALLENGE_TORCH) {
            list.push_back({Kind::Torch, D::kDefaultTorchRadius});
        } else if (token == K::CHALLENGE_SNOW) {
            list.push_back({Kind::Snow});
        }
    }
    return list;
}

void GameState::updateLevelPoints() {
    const int64_t t = now();
    if (mLastUpdatePointsTime == 0) {
        mLastUpdatePointsTime = t;
        return;
    }
    // Points fall by elapsed ms times the countdown speed, truncated. The clock moves on only when
    // at least one point is taken, and the leftover fraction of that interval is not carried; at
    // 0.01 per ms, 150 ms take 1 point.
    const int n = truncateToInt(static_cast<double>(t - mLastUpdatePointsTime) * getPointsCountdownSpeed());
    if (n > 0) {
        subtractPointsFromLevel(n);
        mLastUpdatePointsTime = t;
    }
}

void GameState::subtractPointsFromLevel(int n) {
    // Level points never drop below 0.
    mLevelPoints = std::max(0, clampToInt(static_cast<int64_t>(mLevelPoints) - n));
}

bool GameState::addPointsToTotal(int p) {
    mTotalPoints = clampToInt(static_cast<int64_t>(mTotalPoints) + p);
    // At most one life per call, however many thresholds the new total passes.
    if (mTotalPoints < mNextExtraLifePoints) return false;
    addLives(1);
    // The gap grows only while it is below the cap. Example with first 1000, increment 500 and cap
    // 2000: lives come at 1000, 2500 and 4500, then every 2000.
    if (mPointsNeededForLife < getExtraLifePointsCap())
        mPointsNeededForLife = clampToInt(static_cast<int64_t>(mPointsNeededForLife) + getExtraLifePointsIncrement());
    mNextExtraLifePoints = clampToInt(static_cast<int64_t>(mNextExtraLifePoints) + mPointsNeededForLife);
    return true;
}

void GameState::addLives(int n) { mNumLives = clampToInt(static_cast<int64_t>(mNumLives) + n); }

int GameState::processDeath() {
    addLives(-1);
    // Returns the lives left after the loss, which can go below zero.
    return mNumLives;
}

void GameState::processExitType(int exitType) {
    // Exit types outside 1..18 give an empty code, so the keys are looked up by their bare
    // suffixes.
    const std::string code = getExitCode(exitType);
    // These bonuses replace those of the previous exit rather than adding to them; absent keys
    // give 0, a multiplier of 1 or no lives.
    mBonusFloodDelay = getBonusFloodDelay(code);
    mBonusUserSpeed = getBonusUserSpeed(code);
    mBonusExits = getBonusExits(code);
    // Example: 300 points times 1.5 plus 50 gives 500, floored at 0.
    int points = truncateToInt(static_cast<double>(mLevelPoints) * getBonusPointMultiplier(code));
    points = clampToInt(static_cast<int64_t>(points) + getBonusLevelPoints(code));
    mLevelPoints = std::max(0, points);
    addLives(getBonusLives(code));
}

void GameState::retryLevel() {
    // Restores the level's full points and restarts their countdown clock.
    mLevelPoints = getLevelPoints(mCurrentLevel);
    mLastUpdatePointsTime = 0;
}

bool GameState::getFloodStarted() const {
    if (mCurrentLevel == 1 && mCurrentCycle == 1) return false;
    // The flood has started once level start plus delay is at or before now; the countdown is the
    // time left, and 0 after that.
    return addClamped(mFloodDelay, mLevelStartTime - now()) <= 0;
}

int64_t GameState::getFloodCountdown() const {
    return std::max<int64_t>(0, addClamped(mFloodDelay, mLevelStartTime - now()));
}

std::string GameState::initialize(std::istream& in) {
    util::Properties table;
    // The read goes into a local table, so a failed read leaves the previous settings in place;
    // the IOError is rethrown as IllegalStateError.
    try {
        table.load(in);
    } catch (const IOError& e) {
        throw IllegalStateError(std::string("Could not load settings: ") + e.what());
    }
    mSettings = std::move(table);
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    // Every initialize reseeds from the wall clock, replacing any seed set through seedRandom.
    mRandom = std::make_unique<util::Random>(static_cast<int64_t>(now.count()));
    // Throws if the version key is missing, with the new settings and random already in place.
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
    // Compared in lower case; a name matching none of the four falls back to the jungle set, and a
    // missing key throws.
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
    // The exit count is the entry's length in UTF-16 code units, whatever its characters are.
    return static_cast<int>(exitLetters(requireString(K::LEVEL_EXITS_KEY + std::to_string(level))).size());
}

int GameState::getExitType(int level, int i) const {
    const std::vector<char> letters = exitLetters(requireString(K::LEVEL_EXITS_KEY + std::to_string(level)));
    // Indices outside the entry give -1; upper-case A to E give 0 to 4, and anything else gives
    // -1.
    if (i < 0 || static_cast<size_t>(i) >= letters.size()) return -1;
    char c = letters[static_cast<size_t>(i)];
    if (c >= 'A' && c <= 'E') return c - 'A';
    return -1;
}

std::optional<std::string> GameState::getLevelChallenge(int level) const {
    // Optional: a missing key gives no value rather than an error.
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
    // Example: 3 → A3, 7 → B3, 11 → C1, 13 → D2, 16 → E2.
    if (exitType >= 1 && exitType <= 4) return "A" + std::to_string(exitType);
    if (exitType >= 5 && exitType <= 10) return "B" + std::to_string(exitType - 4);
    if (exitType == 11) return "C1";
    if (exitType >= 12 && exitType <= 14) return "D" + std::to_string(exitType - 11);
    if (exitType >= 15 && exitType <= 18) return "E" + std::to_string(exitType - 14);
    return "";
}

int GameState::convertLevelSizeToWidth(int sizeCode) {
    // Computed in 64 bits so the range check below can catch sizes beyond int. Example: code 3
    // gives 16, hardcore gives 24 (times 1.5, truncated), deathwish gives 32; a missing or other
    // difficulty leaves it unchanged.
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

// Mazes are always square.
int GameState::convertLevelSizeToHeight(int sizeCode) { return convertLevelSizeToWidth(sizeCode); }

util::Random& GameState::getRandom() {
    if (!mRandom) throw RuntimeError("Random Number generator not initialized!");
    return *mRandom;
}

int GameState::getRandom(int lo, int hi) { return getRandom().nextInRange(lo, hi); }

// Replaces the shared generator with one seeded from `seed`.
void GameState::seedRandom(int64_t seed) { mRandom = std::make_unique<util::Random>(seed); }

// Afterwards getRandom throws until initialize or seedRandom runs again.
void GameState::discardRandom() { mRandom.reset(); }

}  // namespace quorvel::game
