// Per-frame cost of play: hero step, flood spreading and rising, status, on large mazes.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/MazeView.h"
#include "game/UserSettings.h"
#include "maze/MazeCellConstants.h"
#include "ui/SoundManagerSounds.h"
#include "util/Timer.h"

namespace {

using quorvel::game::GameEngine;
using quorvel::game::GameState;

class NullView : public quorvel::game::MazeView {
public:
    void setAvatarLocation(int32_t, int32_t, bool) override {}
    void setAvatarDirection(int32_t) override {}
    void setAvatarMoving(bool) override {}
};

int64_t gNow = 1'000'000;

// One frame of play, 16 ms apart, from the moment the flood starts until the whole maze is
// under water: the frames that cost most.
void BM_PlayFrame(benchmark::State& bench) {
    const int sizeCode = static_cast<int>(bench.range(0));
    quorvel::util::Timer::setSource([] { return gNow; }, 1000);
    quorvel::game::UserSettings::clear();
    std::istringstream config(
        "Version=b\nDefaultMaxLives=3\nDefaultMaxLevels=2\nFirstExtraLifePoints=1000\n"
        "ExtraLifePointsIncrement=0\nExtraLifePointsCap=0\nPointsCountdownSpeed=0.01\n"
        "DefaultUserSpeed=5\nDefaultFloodDelay=0\nLevelSize_2=" +
        std::to_string(sizeCode) +
        "\nLevelPoints_2=1000\nLevelExits_2=ABCDE\nFloodSpeed_2=40\nLevelTileSet_2=jungle\n");
    GameState state;
    state.initialize(config);
    GameState::seedRandom(7);
    state.forcePhase(quorvel::game::GameStateConstants::PHASE_INTRO);
    state.nextPhase(false);
    state.setCurrentLevel(2);
    state.prepareNewLevel();
    NullView view;
    GameEngine engine(view, quorvel::ui::soundManagerSounds());
    engine.setupMaze(state);
    engine.startLevel(state);
    int frames = 0;
    for (auto _ : bench) {
        gNow += 16;
        benchmark::DoNotOptimize(engine.processMazeStep(quorvel::maze::MazeCellConstants::EAST, false));
        // Start over once the maze has been flooded for a while.
        if (++frames == 4000) {
            bench.PauseTiming();
            engine.retryMaze(state);
            engine.startLevel(state);
            frames = 0;
            bench.ResumeTiming();
        }
    }
    bench.SetLabel(std::to_string(state.getMazeWidth()) + " x " + std::to_string(state.getMazeHeight()));
    quorvel::util::Timer::resetSource();
    GameState::discardRandom();
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(20)->Arg(35);
