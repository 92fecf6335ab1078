/*
 * Builds each phase's page from the shared window, font and game state, and switches the active
 * screen between that page and the maze view. Showing a new page or the maze view moves the
 * current page into the retired slot instead of destroying it, so the replaced page stays alive
 * until dropRetired. Every switch goes through setActive, which tells the input router that a new
 * screen is up. The dynamic casts let a phase call reach a page only when the active screen is of
 * the expected kind.
 */
#include "app/Pages.h"

#include "app/InputRouter.h"
#include "game/FlavorText.h"
#include "game/GameState.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/DeathScreen.h"
#include "ui/screens/GameOverScreen.h"
#include "ui/screens/HighScoresScreen.h"
#include "ui/screens/IntroScreen.h"
#include "ui/screens/LevelLoadingScreen.h"
#include "ui/screens/LevelResultsScreen.h"

namespace quorvel::app {

namespace screens = ui::screens;

Pages::Pages(tessara::drawable::Window* window, ui::Font* font, const game::GameState& gameState, std::string version,
             InputRouter& router)
    : mWindow(window), mFont(font), mGameState(gameState), mVersion(std::move(version)), mRouter(router) {}

Pages::~Pages() = default;

void Pages::dropRetired() { mRetired.reset(); }

void Pages::setActive(ui::Screen* screen) {
    mActive = screen;
    // Runs for the maze view too, so the router treats the maze view as a newly shown page.
    mRouter.pageShown();
}

void Pages::show(std::unique_ptr<ui::Screen> page) {
    // Overwriting mRetired destroys any page retired earlier in the same frame; only the most
    // recent one is kept alive.
    if (mPage) mRetired = std::move(mPage);
    mPage = std::move(page);
    setActive(mPage.get());
}

void Pages::showMazeView() {
    // The maze view is not owned, so only mPage is retired; mPage is left empty and mActive points
    // at the view.
    if (mPage) mRetired = std::move(mPage);
    setActive(mMazeView);
}

void Pages::showTitlePage() {
    auto page = std::make_unique<screens::IntroScreen>(mWindow, mFont, mVersion);
    page->setDoneLoading();
    show(std::move(page));
}

void Pages::showLevelLoadingPage() {
    const int level = mGameState.getCurrentLevel();
    auto page = std::make_unique<screens::LevelLoadingScreen>(mWindow, mFont, mGameState.getDisplayLevel(),
                                                              mGameState.getLevelTileSet(level));
    page->setScore(mGameState.getTotalPoints());
    // A level with no flavor text gets an empty message.
    page->setMessage(game::FlavorText::getTextForLevel(level).value_or(""));
    show(std::move(page));
}

void Pages::levelLoadingDone() {
    // Does nothing when the active screen is not a LevelLoadingScreen.
    if (auto* page = dynamic_cast<screens::LevelLoadingScreen*>(mActive)) page->doneLoading();
}

void Pages::showDeathPage() {
    show(std::make_unique<screens::DeathScreen>(mWindow, mFont,
                                                mGameState.getLevelTileSet(mGameState.getCurrentLevel()),
                                                mGameState.getNumLives(), mGameState.getTotalPoints()));
}

void Pages::showResultsPage(int exitType) {
    show(std::make_unique<screens::LevelResultsScreen>(mWindow, mFont, mGameState, exitType));
}

void Pages::updateResultsPage() {
    if (auto* page = dynamic_cast<screens::LevelResultsScreen*>(mActive)) page->updateGameState(mGameState);
}

void Pages::showGameOverPage() {
    show(std::make_unique<screens::GameOverScreen>(mWindow, mFont, mGameState.getTotalPoints()));
}

void Pages::showHighScoresPage() { show(std::make_unique<screens::HighScoresScreen>(mWindow, mFont)); }

void Pages::showCreditsPage() { show(std::make_unique<screens::CreditsScreen>(mWindow, mFont)); }

int Pages::takeTitleMenuAction() {
    auto* page = dynamic_cast<screens::IntroScreen*>(mActive);
    // With no title page active there is no action to report.
    if (!page) return screens::IntroScreen::ACTION_NONE;
    const int action = page->getAction();
    // Cleared on read, so the same choice is not acted on again in the next frame.
    page->clearAction();
    return action;
}

}  // namespace quorvel::app
