// One whole frame of play on a 40 x 40 maze while the flood spreads (engine step, maze view
// update, drawing of the page, buffer swap), beside a bare clear-and-swap loop in the same window.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" ./bench/maze_view_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "Quorvel.h"
#include "UserSettings.h"
#include "game/EngineSounds.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "maze/MazeCellConstants.h"
#include "platform/Timer.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/TextureSet.h"
#include "ui/TileMazeRenderer.h"

namespace {

using quorvel::game::GameEngine;
using quorvel::game::GameState;
using quorvel::tessara::drawable::Window;

int64_t gNow = 1'000'000;

class SilentSounds : public quorvel::game::EngineSounds {
public:
    void playSound(int32_t, const std::string&) override {}
    void stopSound(const std::string&) override {}
    void setFloodSound(const GameState&) override {}
};

// The window, pictures, font and maze view, made once for both benchmarks.
struct Scene {
    Scene() {
        quorvel::platform::Timer::setSource([] { return gNow; }, 1000);
        quorvel::UserSettings::clear();
        window = &Window::createWindow("bench", 800, 600, 24, false, 0, 0, 1);
        generic = quorvel::ui::TextureSet::load("generic", quorvel::Quorvel::kMiscGeneric, false);
        game = quorvel::ui::TextureSet::load("game", quorvel::Quorvel::kMiscGame, false);
        font = quorvel::ui::Font::load(quorvel::Quorvel::kDefaultFont);
        quorvel::tessara::drawable::TextureManager::buildTextures();
        font->build();
        view = std::make_unique<quorvel::ui::TileMazeRenderer>(window, font.get());
        engine = std::make_unique<GameEngine>(*view, sounds);
        std::istringstream config(
            "Version=b\nDefaultMaxLives=3\nDefaultMaxLevels=2\nFirstExtraLifePoints=1000\n"
            "ExtraLifePointsIncrement=0\nExtraLifePointsCap=0\nPointsCountdownSpeed=0.01\n"
            "DefaultUserSpeed=5\nDefaultFloodDelay=0\nLevelSize_2=15\nLevelPoints_2=1000\n"
            "LevelExits_2=ABCDE\nFloodSpeed_2=10\nLevelTileSet_2=temple\n");
        state.initialize(config);
        GameState::seedRandom(7);
        state.forcePhase(quorvel::game::GameStateConstants::PHASE_INTRO);
        state.nextPhase(false);
        state.setCurrentCycle(2);
        state.setCurrentLevel(2);
        state.prepareNewLevel();
        engine->setupMaze(state);
        view->setMaze(engine->getMaze(), state.getLevelTileSet(2));
        view->resetAvatar();
        restart();
    }
    // The level again from its start, flood and all.
    void restart() {
        engine->retryMaze(state);
        view->setMaze(engine->getMaze(), state.getLevelTileSet(2));
        engine->startLevel(state);
    }

    Window* window;
    std::unique_ptr<quorvel::ui::TextureSet> generic;
    std::unique_ptr<quorvel::ui::TextureSet> game;
    std::unique_ptr<quorvel::ui::Font> font;
    std::unique_ptr<quorvel::ui::TileMazeRenderer> view;
    SilentSounds sounds;
    std::unique_ptr<GameEngine> engine;
    GameState state;
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_PlayFrame(benchmark::State& bench) {
    Scene& s = scene();
    int frames = 0;
    size_t flooded = 0;
    for (auto _ : bench) {
        gNow += 16;
        s.state.updateLevelPoints();
        s.view->updateGameState(s.state);
        s.view->update();
        benchmark::DoNotOptimize(s.engine->processMazeStep(quorvel::maze::MazeCellConstants::EAST, false));
        s.window->clear();
        s.view->render();
        s.window->show();
        // The whole maze under water: start again, so that every frame has a spreading flood.
        if (++frames == 1500) {
            bench.PauseTiming();
            flooded = s.engine->getFloodList().size();
            s.restart();
            frames = 0;
            bench.ResumeTiming();
        }
    }
    if (flooded == 0) flooded = s.engine->getFloodList().size();
    bench.SetLabel("40 x 40, " + std::to_string(flooded) + " cells flooded at the end of a run");
}

void BM_ClearAndSwap(benchmark::State& bench) {
    Scene& s = scene();
    for (auto _ : bench) {
        s.window->clear();
        s.window->show();
    }
}

}  // namespace

BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Long enough that the first frame (the driver compiles its drawing code) does not count much.
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->MinTime(8.0);
