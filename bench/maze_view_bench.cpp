// Whole play frames of the real game (the application's own frame loop: input, phase logic,
// engine step, maze view update, challenges, status panel, drawing, swap) beside two yardsticks in
// the same window and process, so that the noise of a shared machine hits all alike: the bare loop
// (clear, one 256 x 256 textured quad, swap) and the whole-window loop (clear, one 800 x 600 quad
// texel for pixel, swap), the cheapest frame that paints every pixel a play frame paints. The
// yardsticks' frames and the play frames are timed in alternating blocks.
//
//   maze_view_bench                  the frame table (Google Benchmark flags work as usual)
//   maze_view_bench --peak-memory [N]  plays level N (48) and prints the peak resident memory in kB
//
// Run under Xvfb with OpenAL's null output: scripts/bench.sh does all of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BareLoop.h"
#include "PeakMemory.h"
#include "Quorvel.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/UserSettings.h"
#include "platform/Mouse.h"
#include "tessara/drawable/Window.h"
#include "ui/TileMazeRenderer.h"
#include "ui/screens/IntroScreen.h"
#include "ui/vc/VisualChallengeFactory.h"
#include "ui/widgets/Button.h"
#include "util/Timer.h"

namespace {

using quorvel::Quorvel;
using K = quorvel::game::GameStateConstants;
using Clock = std::chrono::steady_clock;

int64_t gNow = 5'000'000;
constexpr int64_t kFrameMillis = 16;  // the game clock moves as at 60 frames a second
constexpr int kBlock = 50;            // frames per timed block

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The game as the binary starts it, in a scratch directory, with the bot playing and lives to
// spare; the levels are entered through the phase machine.
class Game {
public:
    Game() {
        char name[] = "/tmp/quorvel-bench-XXXXXX";
        if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
        mDir = name;
        std::filesystem::current_path(mDir);
        std::ofstream("settings.cfg") << "volume=0\n";
        quorvel::util::Timer::setSource([] { return gNow; }, 1000);
        mApp = std::make_unique<Quorvel>();
        mApp->startup();
        mBare = std::make_unique<bench::BareLoop>();
        mWhole = std::make_unique<bench::BareLoop>(bench::BareLoop::Kind::kWholeWindow, window().getWidth(),
                                                   window().getHeight());
        quorvel::game::GameState::seedRandom(2024);
        frame();
        auto* title = dynamic_cast<quorvel::ui::screens::IntroScreen*>(mApp->getActiveScreen());
        if (!title) throw std::runtime_error("the game did not open on its title page");
        gNow += quorvel::app::InputRouter::kPageSettleMillis;  // the title page takes clicks once settled
        const auto* start = title->getStartGameButton();
        quorvel::platform::Mouse::motionTo(start->getX() + start->getWidth() / 2, start->getY() + 5);
        quorvel::platform::Mouse::button(0, true);
        frame();
        quorvel::platform::Mouse::button(0, false);
        frame();
        if (phase() != K::PHASE_SETUP_LEVEL_PREP) throw std::runtime_error("the start button did not start a game");
        mApp->cheatQuorvelBot();
        mApp->cheatAddLife(1000);
    }
    ~Game() {
        mBare.reset();
        mWhole.reset();
        mApp->cleanup();
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(mDir, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    int phase() const { return mApp->getGameState()->getPhase(); }
    void frame() {
        gNow += kFrameMillis;
        mApp->frame();
    }

    // The level from its start, through its loading page (the bot clicks on).
    void enterLevel(int level) {
        mLevel = level;
        mApp->getGameState()->setCurrentLevel(level);
        mApp->getPhaseMachine().forcePhase(K::PHASE_SETUP_LEVEL_PREP);
        mApp->nextPhase();
        for (int i = 0; i < 10'000 && phase() != K::PHASE_PLAY_LEVEL; ++i) frame();
        if (phase() != K::PHASE_PLAY_LEVEL) throw std::runtime_error("level " + std::to_string(level) + " never began");
        auto& view = *mApp->getMazeRenderer();
        if (view.getVisualChallenges().size() == 0) {
            quorvel::ui::vc::VisualChallengeFactory::setLevelChallenges(view,
                                                                        mApp->getGameState()->prepareChallenges());
        }
    }

    // Seconds that n frames of the bare loop (or, with `whole`, the whole-window loop) take.
    double bareFrames(int n, bool whole = false) {
        const bench::BareLoop& loop = whole ? *mWhole : *mBare;
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) loop.frame(window());
        return seconds(Clock::now() - start);
    }

    // Seconds that n play frames take; with `floodOnly`, only frames with the flood spreading
    // count (the others run untimed). A level that ends starts again.
    double playFrames(int n, bool floodOnly) {
        double total = 0;
        for (int counted = 0; counted < n;) {
            if (phase() != K::PHASE_PLAY_LEVEL) enterLevel(mLevel);
            const bool flooding = !mApp->getGameEngine()->getFloodList().empty();
            // Until the water rises, game time runs faster: those frames are not timed.
            gNow += floodOnly && !flooding ? 8 * kFrameMillis : kFrameMillis;
            const auto start = Clock::now();
            mApp->frame();
            const auto took = Clock::now() - start;
            if ((flooding || !floodOnly) && phase() == K::PHASE_PLAY_LEVEL) {
                total += seconds(took);
                ++counted;
            }
        }
        return total;
    }

    std::string describe() const {
        const auto& view = *mApp->getMazeRenderer();
        return std::to_string(view.getMazeColumns()) + " x " + std::to_string(view.getMazeRows()) + ", " +
               std::to_string(mApp->getGameEngine()->getFloodList().size()) + " cells flooded";
    }

private:
    static quorvel::tessara::drawable::Window& window() { return quorvel::tessara::drawable::Window::getWindow(); }

    std::string mDir;
    std::unique_ptr<Quorvel> mApp;
    std::unique_ptr<bench::BareLoop> mBare;
    std::unique_ptr<bench::BareLoop> mWhole;
    int mLevel = 1;
};

Game& game() {
    static Game g;
    return g;
}

struct Row {
    std::string name;
    double fps;
    double bareFps;
    double wholeFps;
    std::string note;
};
std::vector<Row> gRows;

void BM_BareLoop(benchmark::State& bench) {
    Game& g = game();
    for (auto _ : bench) bench.SetIterationTime(g.bareFrames(1));
}

void BM_WholeWindowLoop(benchmark::State& bench) {
    Game& g = game();
    for (auto _ : bench) bench.SetIterationTime(g.bareFrames(1, true));
}

// Play frames of one level, in blocks that alternate with blocks of both yardsticks.
void BM_PlayFrames(benchmark::State& bench, const std::string& name, int level, bool floodOnly, bool stencil) {
    Game& g = game();
    quorvel::tessara::drawable::Window::setStencilBits(stencil ? 1 : 0);
    g.enterLevel(level);
    double bare = 0;
    double whole = 0;
    double play = 0;
    int64_t blocks = 0;
    for (auto _ : bench) {
        bare += g.bareFrames(kBlock);
        whole += g.bareFrames(kBlock, true);
        const double t = g.playFrames(kBlock, floodOnly);
        play += t;
        ++blocks;
        bench.SetIterationTime(t / kBlock);
    }
    const double fps = double(blocks * kBlock) / play;
    const double bareFps = double(blocks * kBlock) / bare;
    const double wholeFps = double(blocks * kBlock) / whole;
    bench.counters["fps"] = fps;
    bench.counters["bare_fps"] = bareFps;
    bench.counters["ratio"] = fps / bareFps;
    bench.counters["window_fps"] = wholeFps;
    bench.counters["window_ratio"] = fps / wholeFps;
    bench.SetLabel(g.describe());
    gRows.push_back({name, fps, bareFps, wholeFps, g.describe()});
    quorvel::tessara::drawable::Window::setStencilBits(1);
}

struct Scenario {
    const char* name;
    int level;
    bool floodOnly;
};
// Level 1; the largest maze of the table (level 50, 40 x 40) while its flood spreads; the
// heaviest challenge mix (level 48: search lights with the torch, rotation and quake); a snow
// level (30: snow and rotation) while its flood spreads.
constexpr Scenario kScenarios[] = {
    {"level01", 1, false},
    {"level50_flood", 50, true},
    {"level48_lights_rotation_quake", 48, false},
    {"level30_snow_flood", 30, true},
};

void registerAll(int blocks) {
    benchmark::RegisterBenchmark("BM_BareLoop", BM_BareLoop)->UseManualTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_WholeWindowLoop", BM_WholeWindowLoop)->UseManualTime()->MinTime(1.0);
    for (const Scenario& s : kScenarios) {
        for (bool stencil : {true, false}) {
            const std::string name = std::string("BM_Play/") + s.name + (stencil ? "/stencil" : "/no_stencil");
            benchmark::RegisterBenchmark(name.c_str(), BM_PlayFrames, name, s.level, s.floodOnly, stencil)
                ->UseManualTime()
                ->Iterations(blocks)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

void printTable() {
    if (gRows.empty()) return;
    // The name column as wide as the longest name, so that every row's figures line up.
    int width = int(std::strlen("play frames"));
    for (const Row& r : gRows) width = std::max(width, int(r.name.size()));
    // Each row against both yardsticks: the bare loop and the whole-window loop.
    std::printf("\n%-*s %9s %9s %7s %11s %7s  %s\n", width, "play frames", "fps", "bare fps", "ratio", "window fps",
                "ratio", "at the end");
    for (const Row& r : gRows) {
        std::printf("%-*s %9.0f %9.0f %7.2f %11.0f %7.2f  %s\n", width, r.name.c_str(), r.fps, r.bareFps,
                    r.fps / r.bareFps, r.wholeFps, r.fps / r.wholeFps, r.note.c_str());
    }
}

int peakMemory(int level, int frames) {
    Game& g = game();
    g.enterLevel(level);
    g.playFrames(frames, false);
    std::printf("peak resident memory: %ld kB\n", bench::peakResidentKilobytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int blocks = 12;
    if (const char* b = std::getenv("QUORVEL_BENCH_BLOCKS")) blocks = std::max(1, std::atoi(b));
    try {
        if (argc > 1 && std::strcmp(argv[1], "--peak-memory") == 0)
            return peakMemory(argc > 2 ? std::atoi(argv[2]) : 48, 3000);
        registerAll(blocks);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        printTable();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "maze_view_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
