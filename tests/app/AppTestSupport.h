/*
 * Test helpers: a maze view that ignores every avatar update, and a game state loaded from the
 * level table file with the shared generator seeded at a fixed value.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "game/ConfigLoader.h"
#include "game/GameState.h"
#include "game/MazeView.h"
#include "support/ManualClock.h"
#include "util/Timer.h"

namespace apptest {

using quorvel::test::ManualClock;

struct SilentView : quorvel::game::MazeView {
    void setAvatarLocation(int32_t, int32_t, bool) override {}
    void setAvatarDirection(int32_t) override {}
    void setAvatarMoving(bool) override {}
};

// The shipped level table, with the shared generator on a fixed seed.
inline std::unique_ptr<quorvel::game::GameState> shippedGameState() {
    std::unique_ptr<quorvel::game::GameState> state;
    quorvel::game::ConfigLoader::loadConfigFile(state, "1.dat");
    // Seeding after the load makes the random draws that follow repeat on every run.
    quorvel::game::GameState::seedRandom(1234);
    return state;
}

}  // namespace apptest
