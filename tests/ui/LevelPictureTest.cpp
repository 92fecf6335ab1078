#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "maze/MazePath.h"
#include "support/MazeViewSupport.h"

namespace quorvel::test {
namespace {

class LevelPictureTest : public MazeViewTest {
protected:
    // Walks the hero along the way to the exit farthest from the start for up to `cells` cells,
    // then lets the flood spread until it covers `floodCells` cells.
    void play(int cells, size_t floodCells) {
        engine->startLevel(state);
        maze::Maze& m = *engine->getMaze();
        maze::MazeCell* target = m.getEndCells().back();
        maze::MazePath path = m.solvePath(m.getStartCell(), target);
        const auto& way = path.getCells();
        for (int i = 1; i < int(way.size()) && i <= cells; ++i) {
            const int d = maze::Maze::getRelativeDirection(way[size_t(i) - 1], way[size_t(i)]);
            // The engine walks round the corner onto the anchor line by itself.
            for (int f = 0; f < 64 && engine->getAvatarCurrent() != way[size_t(i)]; ++f) playFrame(d);
        }
        playFrame(4);
        for (int f = 0; f < 2000 && engine->getFloodList().size() < floodCells; ++f)
            if (playFrame(4, 20) != game::GameEngine::STATUS_OK) break;
        ASSERT_EQ(view->getAvatar()->getDrawableKey(), "idle");
        view->update();
    }
};

TEST_F(LevelPictureTest, SeededLevelInEveryLocale) {
    const char* const names[] = {"jungle", "tiki", "mountains", "temple", "prison"};
    for (int locale = 0; locale < 5; ++locale) {
        SCOPED_TRACE(names[locale]);
        game::GameState::seedRandom(20261214 + locale);
        setupLevel(2 + locale);
        ASSERT_EQ(view->getCurrentTileSet(), locale);
        ASSERT_EQ(view->getMazeColumns(), 20);
        play(14, 8);
        EXPECT_GE(engine->getFloodList().size(), 8u);
        EXPECT_TRUE(view->getFloodStarted());
        draw();
        window->savePng(screenshotPath(std::string("level_") + names[locale] + ".png"));

        // The hero stands where the view says, on the maze, and the trail lies behind it.
        const tessara::Point hero = view->getAvatarPixels();
        EXPECT_GT(hero.x, 0);
        EXPECT_LT(hero.x, 600);
        int trail = 0;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                for (const auto& t : view->getTileMap()->getTiles(x, y)) trail += t->getName().rfind("path_", 0) == 0;
        EXPECT_GE(trail, 6);
        // Every texture the map draws with is uploaded already.
        for (const auto& [name, tile] : view->getTileSet()->getPrimaries()) {
            std::vector<std::string> pictures;
            tile->appendTextureNames(pictures);
            for (const auto& p : pictures) {
                auto grid = tessara::drawable::TextureManager::getTexture(p);
                ASSERT_TRUE(grid) << p;
                EXPECT_TRUE(grid->getTexture(0, 0).isInit()) << p;
            }
        }
    }
}

TEST_F(LevelPictureTest, FullyFloodedLargeMazeDrawsWithoutAccumulatingObjects) {
    setupLevel(7);
    ASSERT_EQ(view->getMazeColumns(), 40);
    maze::Maze& m = *engine->getMaze();
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) {
            m.getCell(x, y)->setFlooded(true);
            m.getCell(x, y)->setFloodDegree(15);
            m.getCell(x, y)->setDirty(true);
        }
    auto& w = tessara::drawable::Window::getWindow();
    // The shimmer toggles one random cell per update: let the number of overlays settle first.
    for (int i = 0; i < 6000; ++i) view->update();
    // Whole frames, each ended by the buffer swap that lets GL drop the frame's commands.
    auto frame = [&] {
        clock.advance(16);
        view->update();
        window->clear();
        view->render();
        w.show();
    };
    for (int i = 0; i < 10; ++i) frame();
    const int64_t before = liveAllocations();
    for (int i = 0; i < 40; ++i) frame();
    const int64_t after = liveAllocations();
    // Only the shimmer's random walk of overlays moves the count, by a few dozen at most.
    EXPECT_LT(after - before, 100) << before << " -> " << after;
    draw();
    window->savePng(screenshotPath("flooded_40x40.png"));
}

}  // namespace
}  // namespace quorvel::test
