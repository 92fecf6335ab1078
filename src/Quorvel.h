#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/CursorSet.h"
#include "app/InputRouter.h"
#include "app/Pages.h"
#include "app/PhaseMachine.h"
#include "app/PlayInput.h"
#include "app/PopupHost.h"
#include "app/SubsystemOwner.h"
#include "logging/AppLog.h"
#include "logging/Level.h"
#include "tessara/drawable/Window.h"
#include "ui/TextureSet.h"
#include "ui/TextureSetHolder.h"
#include "util/ResourceArchive.h"

namespace quorvel {

namespace tessara::drawable {
class Window;
}
namespace game {
class GameState;
class GameEngine;
}  // namespace game
namespace game::highscore {
class HighScore;
}
namespace ui {
class Font;
class Popup;
class Screen;
class TileMazeRenderer;
}  // namespace ui

// The application: start-up, the frame loop and shutdown. It owns the window, the font, the maze
// view, the engine and the game state, and runs each frame's input and logic; the phase machine,
// the popup host and the input router do the work behind the operations named here.
class Quorvel : private app::PhaseHost, private app::InputRouter::Host {
public:
    static logging::Logger& kLog;
    static const logging::Level& kDefaultLevel;
    static std::string sVersion;

    static constexpr const char* kUserSettingsFile = "settings.cfg";
    static constexpr const char* kFlavorTextFile = "flavortext.cfg";
    static constexpr const char* kFullConfigFile = "1.dat";
    static constexpr const char* kLogFile = "vrelk.log";
    // Shown once at start-up, with the reason, when no score could be saved in the working folder.
    static constexpr const char* kScoresNotSavedTitle = "High Score";
    static constexpr const char* kScoresNotSavedText = "High scores cannot be saved in this folder.";
    // Shown under the same title when the score just entered could not be saved: the save's reason
    // stands between the two texts.
    static constexpr const char* kScoreNotSavedText = "Your score could not be saved.";
    static constexpr const char* kScoreSavedAtCloseText = "The game will try again to save it when it closes.";

    // Program entry: returns the process status (0, or -1 after the fatal-error path).
    static int main(int argc, char** argv);
    // What is done when the display goes away under the game, just before the process ends: the
    // reason goes to the log, the scores not yet saved get the last try of a close (each one that
    // still cannot be written is named in the log), the sound device is closed. Touches no display.
    // It takes the log formatter's lock, and waits up to HighScoreManager::kExitLockWait for another
    // copy's lock on the high-score table.
    static void displayLost(const std::string& reason);

    // Sets the initial field values; `startup` does the loading (split so that the fatal-error
    // path can clean up whatever start-up had already made).
    Quorvel();
    ~Quorvel() override;
    Quorvel(const Quorvel&) = delete;
    Quorvel& operator=(const Quorvel&) = delete;

    void startup();
    // The frame loop, until the loop stops.
    void run();
    // One frame of the loop; false once the loop has stopped.
    bool frame();
    void stop() override { mRunning = false; }
    // Takes down what start-up made, in the reverse order (as the destructor would); runs once
    // however often it is called.
    void cleanup();

    static std::optional<util::ResourceLocation> getResourceURL(const std::string& path);
    static bool isStencilSupported() { return tessara::drawable::Window::isStencilSupported(); }
    // Sets the logger's level from a level name (none: no change).
    static void processLogLevel(const std::optional<std::string>& name);
    // Fails with the windowed-mode messages when the desktop is too small or has too few colours.
    static void checkDisplay(bool fullscreen);
    // The fatal-error path: log, alert, and the process status -1.
    static int fatalError(Quorvel* app, const std::exception_ptr& error);

    // --- phases (the phase machine) -------------------------------------------------------------
    void nextPhase() { mPhases->nextPhase(); }
    void initPhase(int phase) { mPhases->initPhase(phase); }
    void destroyPhase(int phase) { mPhases->destroyPhase(phase); }
    void mainLoop() { mPhases->mainLoop(mPopups && mPopups->isOpen()); }
    void playAmbientClip() { mPhases->playAmbientClip(); }

    // --- popups and input -------------------------------------------------------------------------
    ui::Popup& showPopup(int type, const std::string& title, const std::string& text);
    ui::Popup& showPopup(int type) { return showPopup(type, "", ""); }
    ui::Popup& showPopup(const std::string& title, const std::string& text) {
        return showPopup(app::PopupHost::POPUP_INFO, title, text);
    }
    void okPopup();
    void cancelPopup();
    static char mapKeyToChar(int scanCode, bool shift) { return app::PlayInput::mapKeyToChar(scanCode, shift); }

    // --- console, cheats and the bot ----------------------------------------------------------------
    void processConsoleCommand(const std::string& command);
    void cheatAddLife(int n);
    void cheatGotoLevel(int n);
    void cheatSkipLevel();
    void cheatQuorvelBot();
    void processBot();
    void processHighscore(const game::highscore::HighScore& score);

    // --- resources ------------------------------------------------------------------------------
    void setCursor(const std::string& path) override { mCursors.show(path); }

    // For tests and the scripted run.
    game::GameState* getGameState() const { return mGameState.get(); }
    game::GameEngine* getGameEngine() const override { return mGameEngine.get(); }
    const ui::TextureSet* getTextureSet() const { return mTextureSet.get(); }
    ui::Screen* getActiveScreen() const override { return mPages ? mPages->getActive() : nullptr; }
    ui::Popup* getActivePopup() const override { return mPopups ? mPopups->get() : nullptr; }
    int getPopupType() const { return mPopups ? mPopups->getType() : -1; }
    ui::TileMazeRenderer* getMazeRenderer() const override { return mMazeRenderer.get(); }
    ui::Font* getFont() const { return mFont.get(); }
    app::PhaseMachine& getPhaseMachine() { return *mPhases; }
    app::PlayInput& getPlayInput() { return mInput; }
    const app::InputRouter& getInputRouter() const { return mRouter; }
    const platform::NativeCursor* getCurrentCursor() const { return mCursors.getCurrent(); }
    bool isRunning() const { return mRunning; }

private:
    void createWindow(bool fullscreen);
    void loadConfigFile(const std::string& name);
    // Keeps exactly one per-phase texture bundle loaded.
    void ensureTextureSet(const std::string& path) override { mTextureSet.ensureTextureSet(path); }
    void frameOutcome();
    int phase() const;

    // InputRouter::Host
    bool isPlaying() const override;
    void answerPopup(bool ok) override;
    void openConsole() override { showPopup(app::PopupHost::POPUP_CONSOLE); }

    // PhaseHost
    void openPopup(int type, const std::string& title, const std::string& text) override {
        showPopup(type, title, text);
    }
    int stepMaze() override;
    void stopHero() override { mInput.setDirection(app::PlayInput::CENTER); }
    void clearWalkTarget() override { mInput.clearWalkTarget(); }
    void forgetMazeCells() override { mInput.forgetCells(); }

    // Declared in start-up order: what start-up made last goes first, here and in cleanup. The
    // window's owner comes before the window is asked for, so that a window half made goes too.
    std::unique_ptr<game::GameState> mGameState;
    std::optional<app::SubsystemOwner> mWindowOwner;  // with the window go the textures' GL objects
    tessara::drawable::Window* mWindow = nullptr;
    std::unique_ptr<ui::TextureSet> mGenericTextures;  // loaded once, kept for the whole run
    ui::TextureSetHolder mTextureSet;                  // the per-phase bundle
    std::unique_ptr<ui::Font> mFont;
    std::optional<app::SubsystemOwner> mKeyboard;
    std::optional<app::SubsystemOwner> mMouse;
    app::CursorSet mCursors;
    std::unique_ptr<app::Pages> mPages;                   // the page shown, or the maze view
    std::unique_ptr<ui::TileMazeRenderer> mMazeRenderer;  // the maze view, for the whole run
    std::unique_ptr<game::GameEngine> mGameEngine;
    std::unique_ptr<app::PhaseMachine> mPhases;
    std::unique_ptr<app::PopupHost> mPopups;
    std::optional<app::SubsystemOwner> mSound;
    std::optional<app::SubsystemOwner> mController;  // only when one could be opened
    app::PlayInput mInput;
    app::InputRouter mRouter{*this, mInput};
    bool mRunning = false;
    bool mQuitToIntroScreen = false;
    bool mCleanedUp = false;
    bool mShownFrame = false;  // the loop has shown its first frame
};

}  // namespace quorvel
