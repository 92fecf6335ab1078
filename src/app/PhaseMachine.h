#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "game/GameState.h"

namespace quorvel::game {
class GameEngine;
class LevelView;
}  // namespace quorvel::game

namespace quorvel::app {

// The phases' pages: each is built for its phase and becomes the active screen. The application's
// pages implement it; the phase machine's tests record the calls.
class PhasePages {
public:
    virtual ~PhasePages() = default;

    // Each builds the phase's page and makes it the active screen.
    virtual void showTitlePage() = 0;
    virtual void showLevelLoadingPage() = 0;
    virtual void showDeathPage() = 0;
    virtual void showResultsPage(int exitType) = 0;
    virtual void showGameOverPage() = 0;
    virtual void showHighScoresPage() = 0;
    virtual void showCreditsPage() = 0;
    // The level-loading page learns that the level is built.
    virtual void levelLoadingDone() = 0;
    // The results page (when it is the active screen) shows the changing totals.
    virtual void updateResultsPage() = 0;

    // The maze view becomes the active screen.
    virtual void showMazeView() = 0;

    // The title page's menu action, cleared as it is read.
    virtual int takeTitleMenuAction() = 0;
};

// What a phase change and a frame of play need from the rest of the application: the texture
// bundles, the cursor, the popups and the player's input. The application implements it; the
// phase machine's tests record the calls. The pages and the maze view are told about the phase
// through PhasePages and game::LevelView.
class PhaseHost {
public:
    virtual ~PhaseHost() = default;

    virtual void ensureTextureSet(const std::string& path) = 0;
    virtual void setCursor(const std::string& path) = 0;
    virtual void openPopup(int type, const std::string& title, const std::string& text) = 0;
    virtual void stop() = 0;

    // One frame of the engine with the player's direction (or the walk target's steps).
    virtual int stepMaze() = 0;
    virtual void stopHero() = 0;
    virtual void clearWalkTarget() = 0;
    // A new maze is built: the input's cells of the last one are forgotten.
    virtual void forgetMazeCells() = 0;
};

// The game's phases: which phase follows which, what each sets up and tears down, the logic of
// each frame (play, the run-on after an escape or a death, the point tally) and the ambient
// clips. "Now" is the game clock, which stands still while a popup is open.
class PhaseMachine {
public:
    static constexpr int kNoForcedPhase = std::numeric_limits<int>::min();
    static constexpr double kPointUpdateRate = 0.2;
    static constexpr int kExitRunOn = 1000;
    static constexpr int kDeathRunOn = 2000;

    PhaseMachine(game::GameState& gameState, game::GameEngine& engine, game::LevelView& view, PhasePages& pages,
                 PhaseHost& host);

    // The one way the phase changes: the forced phase if any, else the successor (after
    // END_LEVEL by the level's outcome); the old phase is torn down, the new one set up.
    void nextPhase();
    void forcePhase(int phase) { mForceNextPhase = phase; }
    int getForcedPhase() const { return mForceNextPhase; }
    void initPhase(int phase);
    void destroyPhase(int phase);
    // The logic of the current phase, once per frame after input.
    void mainLoop(bool popupOpen);
    void playAmbientClip();

    // A level that ends from outside the engine (the console's skip) ends as an escape.
    void setMazeStatus(int status) { mMazeStatus = status; }
    int getMazeStatus() const { return mMazeStatus; }
    int64_t getLevelOverTime() const { return mLevelOverTime; }
    int getLevelOverDelay() const { return mLevelOverDelay; }
    int64_t getLastPointUpdate() const { return mLastPointUpdate; }
    int getNextAmbientSound() const { return mNextAmbientSound; }

    // Test seam: the general-purpose uniform source in [0, 1) behind the ambient timing.
    void setUniformSource(std::function<double()> source) { mUniform = std::move(source); }

private:
    void playFrame();
    void tallyPoints();
    // A pending run-on belongs to the level it followed; leaving play in any way ends it.
    void clearRunOn();

    game::GameState& mGameState;
    game::GameEngine& mEngine;
    game::LevelView& mView;
    PhasePages& mPages;
    PhaseHost& mHost;
    std::function<double()> mUniform;

    int mForceNextPhase = kNoForcedPhase;
    int mMazeStatus = 1;
    int mLevelOverDelay = -1;
    int64_t mLevelOverTime = 0;
    int64_t mLastPointUpdate = 0;
    int64_t mLastAmbientSound = 0;
    int mNextAmbientSound = 0;
};

}  // namespace quorvel::app
