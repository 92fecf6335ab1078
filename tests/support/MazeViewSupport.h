#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/EngineSounds.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/ResourceNames.h"
#include "game/UserSettings.h"
#include "maze/Maze.h"
#include "maze/MazeCell.h"
#include "support/GlFixture.h"
#include "support/ManualClock.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/TextureSet.h"
#include "ui/TileMazeRenderer.h"
#include "util/ResourceArchive.h"
#include "util/Timer.h"

namespace quorvel::test {

// The engine's sounds go nowhere: these tests look at pictures.
class SilentSounds : public game::EngineSounds {
public:
    void playSound(int32_t, const std::string&) override {}
    void stopSound(const std::string&) override {}
    void setFloodSound(const game::GameState&) override {}
};

// Level 1 and one 20 x 20 level per locale (levels 2 to 6), then a 40 x 40 level (7). The hero
// walks one maze unit per 16 ms frame; the water waits 4 s and then rises quickly.
inline const char* kViewTestConfig =
    "Version=view-test\n"
    "DefaultMaxLives=3\nDefaultMaxLevels=7\n"
    "FirstExtraLifePoints=1000\nExtraLifePointsIncrement=500\nExtraLifePointsCap=2000\n"
    "PointsCountdownSpeed=0.05\nDefaultUserSpeed=3.90625\nDefaultFloodDelay=4000\n"
    "LevelTileSet_1=jungle\nLevelTileSet_2=jungle\nLevelTileSet_3=tiki\nLevelTileSet_4=mountains\n"
    "LevelTileSet_5=temple\nLevelTileSet_6=prison\nLevelTileSet_7=temple\n"
    "LevelSize_1=5\nLevelSize_2=5\nLevelSize_3=5\nLevelSize_4=5\nLevelSize_5=5\nLevelSize_6=5\nLevelSize_7=15\n"
    "LevelPoints_1=500\nLevelPoints_2=600\nLevelPoints_3=700\nLevelPoints_4=800\nLevelPoints_5=900\n"
    "LevelPoints_6=1000\nLevelPoints_7=1100\n"
    "LevelExits_1=AB\nLevelExits_2=ABCDE\nLevelExits_3=ABCDE\nLevelExits_4=ABCDE\nLevelExits_5=ABCDE\n"
    "LevelExits_6=ABCDE\nLevelExits_7=ABCDE\n"
    "FloodSpeed_1=1.0\nFloodSpeed_2=3.0\nFloodSpeed_3=3.0\nFloodSpeed_4=3.0\nFloodSpeed_5=3.0\n"
    "FloodSpeed_6=3.0\nFloodSpeed_7=20.0\n";

// The game's font; until the shipped font exists, a stand-in whose glyphs are solid blocks of
// 8 x 16 pixels, so that text still shows where it is drawn.
inline std::unique_ptr<ui::Font> loadTestFont() {
    if (util::ResourceArchive::locate(game::ResourceNames::kDefaultFont))
        return ui::Font::load(game::ResourceNames::kDefaultFont);
    Bytes file = writeBytes([](tessara::util::DataOutputStream& out) {
        out.writeInt(16);
        out.writeInt(16);
        for (int i = 0; i < 96; ++i) out.writeInt(i == 0 ? 4 : 8);
        out.writeUTF("view_test_font");
        tessara::drawable::TextureWrapper(solid(128, 128, rgba(255, 255, 255))).write(out);
    });
    std::istringstream in(str(file));
    tessara::util::DataInputStream data(in);
    return ui::Font::read(data);
}

inline std::string screenshotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "screenshots" / "mazeview";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The game's window with its texture bundles, font and the tile maze view, as start-up makes
// them; a seeded game state and an engine that drives the view.
class MazeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        tessara::drawable::Window::setStencilBits(1);
        tessara::TessaraConstants::setUniformSource([this] { return uniform(); });
        window = std::make_unique<GlWindow>(800, 600);
        generic = ui::TextureSet::load("generic", game::ResourceNames::kMiscGeneric, false);
        game = ui::TextureSet::load("game", game::ResourceNames::kMiscGame, false);
        font = loadTestFont();
        tessara::drawable::TextureManager::buildTextures();
        font->build();
        view = std::make_unique<ui::TileMazeRenderer>(&tessara::drawable::Window::getWindow(), font.get());
        engine = std::make_unique<game::GameEngine>(*view, sounds);
        std::istringstream config(kViewTestConfig);
        state.initialize(config);
        game::GameState::seedRandom(20261214);
    }

    void TearDown() override {
        engine.reset();
        view.reset();
        font.reset();
        tessara::drawable::TextureManager::removeAllTextures(tessara::drawable::TextureManager::getNames());
        window.reset();
        game::GameState::discardRandom();
        tessara::TessaraConstants::setUniformSource([] {
            static std::mt19937_64 engine(std::random_device{}());
            return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
        });
        game::UserSettings::clear();
        tessara::drawable::Window::setStencilBits(1);
    }

    // A deterministic stand-in for the effects' random source.
    double uniform() {
        mSeed = mSeed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(mSeed >> 11) / double(1ULL << 53);
    }

    // The level as the phase machine sets it up: game state, engine maze, the view's maze.
    void setupLevel(int level, int cycle = 2) {
        state.forcePhase(game::GameStateConstants::PHASE_INTRO);
        state.nextPhase(false);
        state.setCurrentCycle(cycle);
        state.setCurrentLevel(level);
        state.prepareNewLevel();
        view->clearVisualChallenges();
        view->updateGameState(state);
        engine->setupMaze(state);
        view->setMaze(engine->getMaze(), state.getLevelTileSet(level));
        view->resetAvatar();
    }

    // One frame of play as the phase machine runs it.
    int playFrame(int direction, int64_t millis = 16) {
        clock.advance(millis);
        state.updateLevelPoints();
        view->updateGameState(state);
        view->update();
        return engine->processMazeStep(direction, false);
    }

    // A carved maze of that size with its start in the top-left cell, given to the view.
    void useMaze(int columns, int rows, int locale = 0) {
        ownMaze = std::make_unique<maze::Maze>(columns, rows, game::GameState::getRandom());
        ownMaze->generateMaze();
        ownMaze->setStartCell(ownMaze->getCell(0, 0));
        ownMaze->getCell(0, 0)->setStart(true);
        view->setMaze(ownMaze.get(), locale);
    }
    maze::MazeCell& cell(int x, int y) { return *view->getMaze()->getCell(x, y); }
    tessara::TileMap& map() { return *view->getTileMap(); }
    // The instances of a name in a map cell, with their alternatives.
    std::vector<int> tiles(int x, int y, const std::string& name) {
        std::vector<int> found;
        for (const auto& t : map().getTiles(x, y))
            if (t->getName() == name) found.push_back(t->getIndex());
        return found;
    }

    using Points = std::vector<std::pair<int, int>>;
    std::vector<uint32_t> pixels(const Points& at) {
        std::vector<uint32_t> out;
        for (auto [x, y] : at) out.push_back(window->pixel(x, y));
        return out;
    }
    // The page alone at those points, as it shows under a popup (no maze, no challenges).
    std::vector<uint32_t> pageOnly(const Points& at) {
        const bool shown = view->getPopupDisplaying();
        view->setPopupDisplaying(true);
        draw();
        auto out = pixels(at);
        view->setPopupDisplaying(shown);
        return out;
    }

    void draw() {
        window->clear();
        view->render();
    }
    // A frame drawn over that clear colour, the whole window read back (RGBA, bottom row first).
    std::vector<uint8_t> frameOver(float r, float g, float b) {
        glClearColor(r, g, b, 1.0f);
        draw();
        glClearColor(0, 0, 0, 0);
        glFinish();
        std::vector<uint8_t> out(size_t(window->getWidth()) * size_t(window->getHeight()) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window->getWidth(), window->getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    ManualClock clock{7'000'000};
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<ui::TextureSet> generic;
    std::unique_ptr<ui::TextureSet> game;
    std::unique_ptr<ui::Font> font;
    std::unique_ptr<ui::TileMazeRenderer> view;
    SilentSounds sounds;
    std::unique_ptr<game::GameEngine> engine;
    game::GameState state;
    std::unique_ptr<maze::Maze> ownMaze;
    uint64_t mSeed = 12345;
};

}  // namespace quorvel::test
