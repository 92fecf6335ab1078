// One whole frame of play on a 40 x 40 maze while the flood spreads (engine step, maze view
// update, drawing of the page, buffer swap), beside a bare clear-and-swap loop in the same window;
// and the heaviest challenge mix of the level table (level 48: search lights with the torch,
// rotation and quake on a 38 x 38 prison maze), with and without a stencil buffer.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" ./bench/maze_view_bench
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "ui/vc/VisualChallengeFactory.h"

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
            "Version=b\nDefaultMaxLives=3\nDefaultMaxLevels=3\nFirstExtraLifePoints=1000\n"
            "ExtraLifePointsIncrement=0\nExtraLifePointsCap=0\nPointsCountdownSpeed=0.01\n"
            "DefaultUserSpeed=5\nDefaultFloodDelay=0\nLevelSize_2=15\nLevelPoints_2=1000\n"
            "LevelExits_2=ABCDE\nFloodSpeed_2=10\nLevelTileSet_2=temple\n"
            "LevelSize_3=14\nLevelPoints_3=2900\nLevelExits_3=ADDEE\nFloodSpeed_3=3.5\nLevelTileSet_3=prison\n"
            "LevelChallenge_3=SearchLight:Rotation:Quake\n");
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

// Milliseconds of one bare clear-and-swap frame, over n frames.
double bareFrameMillis(Scene& s, int n) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        s.window->clear();
        s.window->show();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / n;
}

// Level 48 as the phase machine sets it up, its challenges on the view; play frames with the
// hero walking and the flood spreading. Reports its ratio to the bare loop.
void BM_Level48Frame(benchmark::State& bench, int stencilBits) {
    Scene& s = scene();
    quorvel::Quorvel::mStencilBits = stencilBits;
    auto setUp = [&] {
        s.state.setCurrentLevel(3);
        s.state.prepareNewLevel();
        quorvel::ui::vc::VisualChallengeFactory::setLevelChallenges(*s.view, s.state.prepareChallenges());
        s.engine->setupMaze(s.state);
        s.view->setMaze(s.engine->getMaze(), s.state.getLevelTileSet(3));
        s.view->resetAvatar();
        s.engine->startLevel(s.state);
    };
    setUp();
    const double bare = bareFrameMillis(s, 200);
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    int64_t timed = 0;
    std::chrono::steady_clock::duration paused{};
    for (auto _ : bench) {
        gNow += 16;
        s.state.updateLevelPoints();
        s.view->updateGameState(s.state);
        s.view->update();
        benchmark::DoNotOptimize(s.engine->processMazeStep(quorvel::maze::MazeCellConstants::SOUTH, false));
        s.window->clear();
        s.view->render();
        s.window->show();
        ++timed;
        if (++frames == 1500) {
            bench.PauseTiming();
            const auto pause = std::chrono::steady_clock::now();
            setUp();
            paused += std::chrono::steady_clock::now() - pause;
            frames = 0;
            bench.ResumeTiming();
        }
    }
    const double frame =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start - paused).count() /
        double(timed);
    bench.counters["ratio_to_bare"] = frame / bare;
    bench.SetLabel(std::to_string(s.view->getMazeColumns()) + " x " + std::to_string(s.view->getMazeRows()) + ", " +
                   std::to_string(s.view->getSpotlights().size()) + " spotlights, " +
                   (stencilBits ? "stencil" : "GL lights"));
    s.view->clearVisualChallenges();
    quorvel::Quorvel::mStencilBits = 1;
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
BENCHMARK_CAPTURE(BM_Level48Frame, stencil, 1)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK_CAPTURE(BM_Level48Frame, lights, 0)->Unit(benchmark::kMillisecond)->MinTime(4.0);
