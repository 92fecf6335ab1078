/*
 * Test doubles shared by the engine tests: a clock starting at a fixed time, a view and a sound
 * sink that record every call the engine makes, and a small level table read from text. Tests read
 * the recorded calls and log lines afterwards to check what the engine did and in what order.
 * loadConfig clears user settings before reading, so settings left by an earlier test do not carry
 * into the new state.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/EngineSounds.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/MazeView.h"
#include "game/UserSettings.h"
#include "support/ManualClock.h"
#include "util/Errors.h"
#include "util/Timer.h"

namespace enginetest {

// The engine tests' clock starts at 7,000,000 ms.
class ManualClock : public quorvel::test::ManualClock {
public:
    // Starting far from zero lets tests move the clock back or subtract times without reaching
    // negative values.
    explicit ManualClock(int64_t startMillis = 7'000'000) : quorvel::test::ManualClock(startMillis) {}
};

// One recorded view call: a and b hold the location or the direction, and flag holds the trail or
// moving value. Fields a call does not use stay zero or false.
struct ViewCall {
    std::string what;  // "location", "direction", "moving"
    int32_t a = 0;
    int32_t b = 0;
    bool flag = false;
};

class RecordingView : public quorvel::game::MazeView {
public:
    // The call is recorded before the optional throw, so a test can see which location the engine
    // tried to set when the view fails.
    void setAvatarLocation(int32_t x, int32_t y, bool trail) override {
        calls.push_back({"location", x, y, trail});
        if (throwOnLocation) throw quorvel::IllegalStateError("view not ready");
    }
    void setAvatarDirection(int32_t direction) override { calls.push_back({"direction", direction, 0, false}); }
    void setAvatarMoving(bool moving) override { calls.push_back({"moving", 0, 0, moving}); }

    std::vector<ViewCall> calls;
    bool throwOnLocation = false;
};

class RecordingSounds : public quorvel::game::EngineSounds {
public:
    void playSound(int32_t id, const std::string& key) override {
        // Entries take the form "play <id> <key>", so tests compare whole strings.
        log.push_back("play " + std::to_string(id) + " " + key);
    }
    void stopSound(const std::string& key) override { log.push_back("stop " + key); }
    void setFloodSound(const quorvel::game::GameState&) override { log.push_back("setFloodSound"); }

    // Counts exact matches only; an entry that merely starts with the text does not count.
    int count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : log)
            if (e == entry) ++n;
        return n;
    }
    std::vector<std::string> log;
};

// A small level table: three levels of 10 x 10 cells. The hero walks 3.90625 cells per second,
// exactly 1/16 unit per millisecond, so a 16 ms frame walks one unit.
inline const char* kTestConfig =
    "Version=test-1\n"
    "DefaultMaxLives=3\nDefaultMaxLevels=3\n"
    "FirstExtraLifePoints=1000\nExtraLifePointsIncrement=500\nExtraLifePointsCap=2000\n"
    "PointsCountdownSpeed=0.05\nDefaultUserSpeed=3.90625\nDefaultFloodDelay=5000\n"
    "LevelTileSet_1=jungle\nLevelTileSet_2=Temple\nLevelTileSet_3=prison\n"
    "LevelSize_1=0\nLevelSize_2=0\nLevelSize_3=1\n"
    "LevelPoints_1=500\nLevelPoints_2=301\nLevelPoints_3=900\n"
    "LevelExits_1=ABE\nLevelExits_2=ADE\nLevelExits_3=BB\n"
    "LevelChallenge_1=Torch::Snow\nLevelChallenge_2=SearchLight:snow:Quake\n"
    "FloodSpeed_1=1.0\nFloodSpeed_2=62.5\nFloodSpeed_3=2.0\n"
    "A1_BonusPointMultiplier=3.0\nA2_BonusFloodDelay=6000\nA3_BonusLevelPoints=300\nA4_BonusExits=2\n"
    "B1_BonusLives=1\nB6_BonusUserSpeed=1.5\n"
    "D1_BonusPointMultiplier=0.5\nE1_BonusPointMultiplier=0.25\nE1_BonusLevelPoints=-100\n"
    "E3_BonusExits=-1\n";

// Reads the table from an in-memory stream, so no file or archive is involved; any other text can
// be passed in its place.
inline void loadConfig(quorvel::game::GameState& state, const std::string& text = kTestConfig) {
    quorvel::game::UserSettings::clear();
    std::istringstream in(text);
    state.initialize(in);
}

}  // namespace enginetest
