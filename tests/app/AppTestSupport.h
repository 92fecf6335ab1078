#pragma once
#include <cstdint>
#include <memory>

#include "game/ConfigLoader.h"
#include "game/GameState.h"
#include "game/MazeView.h"
#include "platform/Timer.h"

namespace apptest {

// The game clock moved by hand, in milliseconds; it never reads 0.
class ManualClock {
public:
    explicit ManualClock(int64_t startMillis = 5'000'000) : mNow(startMillis) {
        quorvel::platform::Timer::setSource([this] { return mNow; }, 1000);
    }
    ~ManualClock() { quorvel::platform::Timer::resetSource(); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    int64_t now() const { return mNow; }
    void advance(int64_t millis) { mNow += millis; }

private:
    int64_t mNow;
};

struct SilentView : quorvel::game::MazeView {
    void setAvatarLocation(int32_t, int32_t, bool) override {}
    void setAvatarDirection(int32_t) override {}
    void setAvatarMoving(bool) override {}
};

// The shipped level table, with the shared generator on a fixed seed.
inline std::unique_ptr<quorvel::game::GameState> shippedGameState() {
    std::unique_ptr<quorvel::game::GameState> state;
    quorvel::game::ConfigLoader::loadConfigFile(state, "1.dat");
    quorvel::game::GameState::seedRandom(1234);
    return state;
}

}  // namespace apptest
