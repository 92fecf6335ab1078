#pragma once
#include <memory>
#include <string>

#include "app/PhaseMachine.h"

namespace quorvel::game {
class GameState;
}
namespace quorvel::tessara::drawable {
class Window;
}
namespace quorvel::ui {
class Font;
class Screen;
}  // namespace quorvel::ui

namespace quorvel::app {

class InputRouter;

// The screen shown: the phase's page, built here, or the maze view. A page that is replaced is
// kept until the next frame begins, so that no page is destroyed while its own code runs.
class Pages : public PhasePages {
public:
    // None is owned; all must outlive the pages. The version is shown on the title page.
    Pages(tessara::drawable::Window* window, ui::Font* font, const game::GameState& gameState, std::string version,
          InputRouter& router);
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;
    ~Pages() override;

    // The page becomes the active screen.
    void show(std::unique_ptr<ui::Screen> page);
    // The maze view shown by showMazeView (not owned; it must outlive the pages).
    void setMazeView(ui::Screen* view) { mMazeView = view; }
    // Drops the page replaced during the last frame.
    void dropRetired();
    // The page or the maze view shown; none before the first page.
    ui::Screen* getActive() const { return mActive; }

    void showTitlePage() override;
    void showLevelLoadingPage() override;
    void showDeathPage() override;
    void showResultsPage(int exitType) override;
    void showGameOverPage() override;
    void showHighScoresPage() override;
    void showCreditsPage() override;
    void levelLoadingDone() override;
    void updateResultsPage() override;
    void showMazeView() override;
    int takeTitleMenuAction() override;

private:
    void setActive(ui::Screen* screen);

    tessara::drawable::Window* mWindow;
    ui::Font* mFont;
    const game::GameState& mGameState;
    std::string mVersion;
    InputRouter& mRouter;
    ui::Screen* mMazeView = nullptr;
    std::unique_ptr<ui::Screen> mPage;     // the phase's page
    std::unique_ptr<ui::Screen> mRetired;  // the page it replaced, dropped between frames
    ui::Screen* mActive = nullptr;         // mPage or the maze view
};

}  // namespace quorvel::app
