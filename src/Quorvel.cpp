/*
 * Runs the game process from start to end. main attaches a log file and installs the handlers for
 * alerts and display loss, then builds a Quorvel and calls startup, run and cleanup in that order;
 * any exception that escapes goes to fatalError. startup reads the settings, flavor text and
 * configuration before it creates the window; it then loads the textures, font and input devices
 * and shows the title page before the pages, renderer, engine, phase machine, popups and sounds
 * are ready. run repeats frame while it returns true; each frame draws the active screen and any
 * popup, then handles input, the bot and the outcome of the popup or screen, which may change the
 * phase. cleanup releases members in reverse order and is guarded so that it runs at most once.
 */
#include "Quorvel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/Console.h"
#include "app/Pages.h"
#include "game/ConfigLoader.h"
#include "game/FlavorText.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/ResourceNames.h"
#include "game/UserSettings.h"
#include "game/highscore/HighScore.h"
#include "game/highscore/HighScoreManager.h"
#include "logging/FileHandler.h"
#include "logging/SimpleFormatter.h"
#include "platform/Alert.h"
#include "platform/Controller.h"
#include "platform/DisplayLoss.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/SdlWindowSystem.h"
#include "platform/WindowSystem.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"
#include "ui/Popup.h"
#include "ui/PopupInput.h"
#include "ui/SoundManager.h"
#include "ui/SoundManagerSounds.h"
#include "ui/Throbber.h"
#include "ui/TileMazeRenderer.h"
#include "ui/frameplan/FramePlan.h"
#include "ui/screens/IntroScreen.h"
#include "util/Errors.h"
#include "util/Text.h"
#include "util/Timer.h"

namespace quorvel {

logging::Logger& Quorvel::kLog = logging::appLogger();
const logging::Level& Quorvel::kDefaultLevel = logging::Level::INFO;
// Replaced by loadConfigFile with the version the configuration returns.
std::string Quorvel::sVersion = "0";

namespace {

const char* const kClass = "Quorvel";
using K = game::GameStateConstants;
using game::UserSettings;
using R = game::ResourceNames;
using Popups = app::PopupHost;

// The log file of one run of main: attached for the run, taken off and closed when it ends, so
// that each run writes its own log in its own working directory.
class LogFileAttachment {
public:
    // Opens kLogFile in the working directory; main catches what this throws and falls back to a
    // handler on stderr.
    LogFileAttachment() : LogFileAttachment(std::make_shared<logging::FileHandler>(Quorvel::kLogFile)) {}
    explicit LogFileAttachment(std::shared_ptr<logging::FileHandler> handler) : mHandler(std::move(handler)) {
        mHandler->setFormatter(std::make_shared<logging::QVLogFormatter>());
        mHandler->setLevel(Quorvel::kDefaultLevel);
        Quorvel::kLog.addHandler(mHandler);
    }
    // The handler is removed before it is closed, so no record reaches a closed file; this runs
    // when main returns or throws.
    ~LogFileAttachment() {
        Quorvel::kLog.removeHandler(mHandler);
        mHandler->close();
    }
    // Not copyable: two copies would remove and close one handler twice.
    LogFileAttachment(const LogFileAttachment&) = delete;
    LogFileAttachment& operator=(const LogFileAttachment&) = delete;

private:
    std::shared_ptr<logging::FileHandler> mHandler;
};

// True when alerts go to the standard error stream rather than to a box.
bool sAlertsOnStandardError = false;

// Picks one of three alert handlers, checked in order: a file named by QUORVEL_ALERT_LOG, stderr
// when QUORVEL_NO_ALERT_BOX is non-empty, otherwise the SDL message box.
void installNativeAlert() {
    // Headless runs and tests may ask for alerts to be written to a file instead of a modal box.
    if (const char* file = std::getenv("QUORVEL_ALERT_LOG")) {
        // Copied into the lambda so the handler keeps the path after this function returns.
        std::string path = file;
        platform::Alert::setNativeHandler([path](const std::string& title, const std::string& text) {
            // Opens the file in append mode for each alert, so alerts from several runs
            // accumulate, each as a title line followed by a text line.
            std::ofstream(path, std::ios::app) << title << "\n" << text << "\n";
        });
        return;
    }
    // On a display nobody sees (scripts/run-on-virtual-display.sh) nobody could click a box: the
    // alert's words go where a terminal and the log show them, and the game goes on as after OK.
    if (const char* noBox = std::getenv("QUORVEL_NO_ALERT_BOX"); noBox && *noBox) {
        // Read by fatalError, which then skips its own stderr line so the error is not printed
        // twice.
        sAlertsOnStandardError = true;
        platform::Alert::setNativeHandler([](const std::string& title, const std::string& text) {
            std::cerr << title << ": " << text << std::endl;
            Quorvel::kLog.warning("Alert (no box on this display): " + title + ": " + text);
        });
        return;
    }
    platform::Alert::setNativeHandler(&platform::SdlWindowSystem::showMessageBox);
}

// With QUORVEL_STARTUP_TIMES set, the moments of start-up go to stderr as wall-clock seconds, so
// that a script can set them against the moment it started the process.
void markStartupMoment(const char* what) {
    // The environment is checked once, on the first call; setting the variable later in the run
    // has no effect.
    static const bool wanted = std::getenv("QUORVEL_STARTUP_TIMES") != nullptr;
    if (!wanted) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Printed with six decimals, i.e. to the microsecond.
    std::fprintf(stderr, "startup: %s %.6f\n", what, std::chrono::duration<double>(now).count());
}

}  // namespace

int Quorvel::main(int argc, char** argv) {
    // Held in an optional so that the catch can attach a stderr handler when the file cannot be
    // opened; either way it detaches when main returns.
    std::optional<LogFileAttachment> logFile;
    try {
        logFile.emplace();
    } catch (const std::exception& e) {
        // A read-only or vanished folder must not keep the game from starting (from a desktop
        // icon nothing would seem to happen): the log goes to the standard error stream.
        logFile.emplace(std::make_shared<logging::FileHandler>(stderr));
        // Logged after the fallback is attached, so this warning itself reaches stderr.
        kLog.warning(std::string("Could not create ") + kLogFile +
                     ", logging to the standard error stream only: " + describe(e));
    }
    util::ResourceArchive::setWarningSink([](const std::string& text) { kLog.warning(text); });
    installNativeAlert();
    // Without its display the process ends at once; only what needs no display is released.
    platform::DisplayLoss::setAction(&Quorvel::displayLost);
    // Drops argv[0], the program name; with argc 0 the vector is empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    kLog.entering(kClass, "main", args);
    // Declared outside the try so fatalError can still stop and clean up a partly started app; it
    // stays null if the constructor threw.
    std::unique_ptr<Quorvel> app;
    try {
        app = std::make_unique<Quorvel>();
        app->startup();
        app->run();
        // On the error path fatalError calls cleanup; the mCleanedUp guard makes a second call do
        // nothing.
        app->cleanup();
        kLog.exiting(kClass, "main");
        // On success every handler is closed, while fatalError only flushes them.
        for (const auto& h : kLog.getHandlers()) h->close();
        return 0;
    } catch (...) {
        // Every exception, std or not, ends the process with status -1 through fatalError.
        return fatalError(app.get(), std::current_exception());
    }
}

void Quorvel::displayLost(const std::string& reason) {
    kLog.severe(reason);
    // Saving needs no display: the scores not yet written get the same last try as at a close.
    game::highscore::HighScoreManager::saveUnsavedScoresAtExit();
    ui::SoundManager::destroy();
    for (const auto& h : kLog.getHandlers()) h->close();
}

// Tears down what exists before reporting: with an app, stop and cleanup; without one, at most the
// window is destroyed directly.
int Quorvel::fatalError(Quorvel* app, const std::exception_ptr& error) {
    if (app) {
        try {
            app->stop();
            app->cleanup();
        } catch (...) {
            // The original error is the one to report.
        }
    } else if (tessara::drawable::Window::exists()) {
        tessara::drawable::Window::destroyWindow();
    }
    std::string description = describe(error);
    kLog.severe("Error on startup: " + description);
    // Also where a terminal shows it: the alert box needs the display that may be what failed.
    if (!sAlertsOnStandardError) std::cerr << "Error on startup: " << description << std::endl;
    platform::Alert::show("Error",
                          "An error was encountered.  Please contact customer support.\n  Error: " + description);
    // Throwing and then exiting close the trail that main's entering opened.
    kLog.throwing(kClass, "main", error);
    kLog.exiting(kClass, "main");
    for (const auto& h : kLog.getHandlers()) h->flush();
    // Becomes the process's exit status through main.
    return -1;
}

Quorvel::Quorvel() { kLog.entering(kClass, "Quorvel"); }

Quorvel::~Quorvel() = default;

// While mGameState is null, before the configuration is loaded, the phase reads as PHASE_INITIAL,
// so callers may ask for it at any time.
int Quorvel::phase() const { return mGameState ? mGameState->getPhase() : K::PHASE_INITIAL; }

// Settings come first because they set the log level, stencil bits and fullscreen flag that the
// window needs; the configuration is loaded before the display checks, so a bad configuration
// fails before any window appears.
void Quorvel::startup() {
    UserSettings::load(getResourceURL(kUserSettingsFile));
    processLogLevel(UserSettings::getSettingAsString(UserSettings::LOG_LEVEL));
    if (UserSettings::hasSetting(UserSettings::STENCIL_BITS)) {
        // Only when the setting exists; otherwise the Window keeps its own stencil bits.
        tessara::drawable::Window::setStencilBits(UserSettings::getSettingAsInt(UserSettings::STENCIL_BITS));
    }
    game::FlavorText::load(getResourceURL(kFlavorTextFile));
    // Fills mGameState and sVersion; the pages below take *mGameState, so this must come first.
    loadConfigFile(kFullConfigFile);

    bool fullscreen = UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN);
    // Throws IllegalStateError for a desktop that is too small or too shallow, and main turns that
    // into the error alert.
    checkDisplay(fullscreen);
    createWindow(fullscreen);

    mGenericTextures = ui::TextureSetHolder::load("generic", R::kMiscGeneric);
    ensureTextureSet(R::kMiscIntro);

    mFont = ui::Font::load(R::kDefaultFont);
    mFont->build();

    platform::Keyboard::create();
    // Each device gets a guard holding its destroy function right after it is created, so cleanup
    // releases only what was created.
    mKeyboard.emplace(&platform::Keyboard::destroy);
    platform::Keyboard::enableRepeatEvents(false);
    platform::Mouse::create();
    mMouse.emplace(&platform::Mouse::destroy);
    mCursors.load({R::kCursorDefault, R::kCursorGo, R::kCursorStop});
    setCursor(R::kCursorDefault);
    // Builds the textures loaded so far, so the title page can be drawn; it is called again once
    // the renderer, engine and popups exist.
    tessara::drawable::TextureManager::buildTextures();

    // The title page in its loading state stays on screen while the rest loads.
    mPages = std::make_unique<app::Pages>(mWindow, mFont.get(), *mGameState, sVersion, mRouter);
    mPages->show(std::make_unique<ui::screens::IntroScreen>(mWindow, mFont.get(), sVersion));
    mWindow->clear();
    mPages->getActive()->render();
    mWindow->show();
    markStartupMoment("first picture");

    mMazeRenderer = std::make_unique<ui::TileMazeRenderer>(mWindow, mFont.get());
    mPages->setMazeView(mMazeRenderer.get());
    mGameEngine = std::make_unique<game::GameEngine>(*mMazeRenderer, ui::soundManagerSounds());
    // The phase machine changes phases through the state, engine, renderer and pages, and calls
    // back into this object as its PhaseHost.
    mPhases = std::make_unique<app::PhaseMachine>(*mGameState, *mGameEngine, *mMazeRenderer, *mPages,
                                                  static_cast<app::PhaseHost&>(*this));
    mPopups = std::make_unique<app::PopupHost>(mWindow, mFont.get());
    tessara::drawable::TextureManager::buildTextures();

    // The guard is set before any sound loads, so a failed load still leads to
    // SoundManager::destroy at cleanup.
    mSound.emplace(&ui::SoundManager::destroy);
    // The setting is a percentage: 75 gives a master volume of 0.75.
    ui::SoundManager::setMasterVolume(static_cast<float>(UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME)) /
                                      100.0f);
    for (int id :
         {ui::SoundManager::SOUND_LEVEL_COMPLETE, ui::SoundManager::SOUND_DEATH, ui::SoundManager::SOUND_GAME_OVER,
          ui::SoundManager::SOUND_WALK, ui::SoundManager::SOUND_CLOCK_TICK}) {
        ui::SoundManager::loadSound(id);
    }

    if (UserSettings::getSettingAsBoolean(UserSettings::USE_JOYSTICK)) {
        try {
            platform::Controller::create();
            // The guard is taken only when a controller was created; whether mController holds one
            // is what processFrame is told each frame.
            if (platform::Controller::isCreated()) mController.emplace(&platform::Controller::destroy);
        } catch (const std::exception&) {
            // no controller: play with keyboard and mouse
        }
    }

    try {
        // Only an IOError is reduced to a warning; other error kinds still escape to fatalError.
        game::highscore::HighScoreManager::loadScores();
    } catch (const IOError& e) {
        kLog.warning("Could not load high scores: " + describe(e));
    }
    nextPhase();
    // A reason comes back only when scores cannot be saved; the popup then explains it once at
    // start-up.
    if (auto why = game::highscore::HighScoreManager::whyScoresCannotBeSaved()) {
        kLog.warning("High scores cannot be saved in this folder: " + *why);
        showPopup(Popups::POPUP_INFO, kScoresNotSavedTitle, std::string(kScoresNotSavedText) + "\n" + *why);
    }
    kLog.exiting(kClass, "Quorvel");
}

// Only a windowed game needs a desktop larger than the 800x600 window: 800x600 itself is refused,
// while 1024x768 passes.
void Quorvel::checkDisplay(bool fullscreen) {
    if (fullscreen) return;
    platform::DisplayMode desktop = platform::WindowSystem::instance().desktopDisplayMode();
    if (desktop.width <= 800 || desktop.height <= 600) {
        throw IllegalStateError(
            "In order to run Quorvel in a window, you must have your screen resolution set higher than 800x600.");
    }
    if (desktop.bitsPerPixel < 16) {
        throw IllegalStateError(
            "In order to run Quorvel in a window, you must set your screen's color depth to at least 16 bit color.");
    }
}

// The owner guard is placed before either attempt, so a window made by either one is destroyed at
// cleanup.
void Quorvel::createWindow(bool fullscreen) {
    // The textures' GL objects go while the window still lives.
    mWindowOwner.emplace([] {
        if (tessara::drawable::Window::exists()) tessara::drawable::TextureManager::deleteTextures();
        tessara::drawable::Window::destroyWindow();
    });
    try {
        mWindow = &tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, fullscreen, 0, 0,
                                                           tessara::drawable::Window::getStencilBits());
    } catch (const IllegalStateError&) {
        kLog.info("Unable to create window -- attempting without stencil buffer.");
        tessara::drawable::Window::setStencilBits(0);
        try {
            mWindow = &tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, fullscreen);
        } catch (const std::exception& e) {
            throw IllegalStateError("An error occurred initializing OpenGL.  Error: " + describe(e));
        }
    }
}

void Quorvel::loadConfigFile(const std::string& name) {
    // The loader fills mGameState and returns the version, which the pages and the score records
    // then use.
    sVersion = game::ConfigLoader::loadConfigFile(mGameState, name);
}

void Quorvel::run() {
    // Set before the first frame; the loop ends when frame returns false.
    mRunning = true;
    while (frame()) {
    }
}

bool Quorvel::frame() {
    // Order within a frame: pages retired earlier are dropped, window events are read, the screen
    // and popup are drawn, then input and game logic run and the picture is shown last, so what
    // the logic changes is drawn in the next frame.
    mPages->dropRetired();
    mWindow->update();
    // Minimizing during play opens the pause popup; the isOpen check keeps it from reopening every
    // frame.
    if (mWindow->isMinimized() && !mPopups->isOpen() && phase() == K::PHASE_PLAY_LEVEL) showPopup(Popups::POPUP_PAUSE);
    ui::Screen* screen = getActiveScreen();
    if (screen) screen->prepareFrame();
    mWindow->clear();
    if (screen) screen->render();
    if (ui::Popup* popup = mPopups->get()) popup->render();
    ui::frameplan::FramePlan::frameDrawn(*mWindow);
    mRouter.frameDrawn();
    ui::SoundManager::update();
    ui::Throbber::processThrob();

    mRouter.processFrame(mController.has_value());
    processBot();
    mainLoop();
    frameOutcome();
    // Closing the window forces the quit phase at once, without the quit confirmation popup.
    if (mWindow->isCloseRequested()) {
        mPhases->forcePhase(K::PHASE_QUIT);
        nextPhase();
    }
    mWindow->show();
    mRouter.framePresented(util::Timer::uptimeMillis());
    // Only the first shown frame is marked for start-up timing.
    if (!mShownFrame) {
        mShownFrame = true;
        markStartupMoment("title page ready");
    }
    return mRunning;
}

void Quorvel::frameOutcome() {
    // An open popup takes precedence: its OK or cancel is handled and the screen's status is
    // ignored for this frame; any other action leaves the popup open.
    if (ui::Popup* popup = mPopups->get()) {
        const int action = popup->getActionTaken();
        if (action == ui::Popup::ACTION_OK) {
            okPopup();
        } else if (action == ui::Popup::ACTION_CANCEL) {
            cancelPopup();
        }
        return;
    }
    ui::Screen* screen = getActiveScreen();
    if (!screen) return;
    const int status = screen->getStatus();
    if (status == ui::AbstractScreen::STATUS_CONTINUE) {
        nextPhase();
    } else if (status == ui::AbstractScreen::STATUS_QUIT) {
        // Quit from the intro asks whether to leave the game; from the end pages it returns to the
        // intro without asking; elsewhere it asks and then returns to the intro.
        switch (phase()) {
            case K::PHASE_INTRO:
                mQuitToIntroScreen = false;
                showPopup(Popups::POPUP_QUIT);
                break;
            case K::PHASE_GAME_OVER:
            case K::PHASE_HIGHSCORES:
            case K::PHASE_CREDITS:
                mPhases->forcePhase(K::PHASE_INTRO);
                nextPhase();
                break;
            default:
                mQuitToIntroScreen = true;
                showPopup(Popups::POPUP_QUIT);
                break;
        }
    } else if (mGameState->isBotMode() && screen->getContinueOnAnyKey()) {
        nextPhase();  // the bot clicks through the message pages
    }
}

void Quorvel::cleanup() {
    // Guarded because both main and fatalError may call cleanup; each resource is released once.
    if (mCleanedUp) return;
    mCleanedUp = true;
    kLog.entering(kClass, "cleanup");
    // The reverse of the members' order. The game state and the texture bundles' lists hold no
    // resource of their own and stay until the application goes.
    mController.reset();
    mSound.reset();
    mPopups.reset();
    mPhases.reset();
    mGameEngine.reset();
    mMazeRenderer.reset();
    mPages.reset();
    mCursors.release();
    mMouse.reset();
    mKeyboard.reset();
    mFont.reset();
    // mWindow only points at the window; the window itself goes with mWindowOwner, whose closure
    // deletes the textures first.
    mWindow = nullptr;
    mWindowOwner.reset();
    // Once the window is gone, so that a wait for another copy's lock shows no frozen picture.
    game::highscore::HighScoreManager::saveUnsavedScoresAtExit();
    kLog.exiting(kClass, "cleanup");
}

// ---------------------------------------------------------------------------------------------
// A frame of play

int Quorvel::stepMaze() {
    // The engine asks for the next walk step through the callback; the maze is captured once, so
    // the callback uses the maze that was current when this step began.
    maze::Maze* maze = mGameEngine->getMaze();
    return mGameEngine->processMazeStep(
        [this, maze] { return mInput.followWalkTarget(*maze, mGameEngine->getAvatarLocation()); },
        mRouter.isMouseDown());
}

// ---------------------------------------------------------------------------------------------
// Popups

ui::Popup& Quorvel::showPopup(int type, const std::string& title, const std::string& text) {
    // The popup is given the active screen and told whether it opens over the intro; the router
    // learns whether it is anything other than the console.
    ui::Popup& popup = mPopups->show(type, title, text, getActiveScreen(), phase() == K::PHASE_INTRO);
    mRouter.popupShown(type != Popups::POPUP_CONSOLE);
    return popup;
}

void Quorvel::okPopup() {
    const int type = mPopups->getType();
    // The type is read before closing, because close hands the popup over and the host no longer
    // holds it.
    std::unique_ptr<ui::Popup> popup = mPopups->close(true, getActiveScreen());
    switch (type) {
        case Popups::POPUP_QUIT:
            // Quitting to the intro also ends bot mode and forgets the walk target, so a new game
            // does not start walking on its own.
            if (mQuitToIntroScreen) {
                mInput.clearWalkTarget();
                mGameState->setIsBotMode(false);
                mPhases->forcePhase(K::PHASE_INTRO);
            } else {
                mPhases->forcePhase(K::PHASE_QUIT);
            }
            nextPhase();
            break;
        case Popups::POPUP_HIGHSCORE: {
            // A popup that is not a PopupInput gives an empty name; the score takes the points and
            // the displayed level at this moment.
            const auto* input = dynamic_cast<const ui::PopupInput*>(popup.get());
            game::highscore::HighScore score(input ? input->getInput() : std::string(), mGameState->getTotalPoints(),
                                             mGameState->getDisplayLevel());
            score.setLatest();
            processHighscore(score);
            break;
        }
        case Popups::POPUP_CONSOLE: {
            const auto* input = dynamic_cast<const ui::PopupInput*>(popup.get());
            if (input && !input->getInput().empty()) processConsoleCommand(input->getInput());
            break;
        }
        default:
            break;
    }
}

void Quorvel::cancelPopup() { mPopups->close(false, getActiveScreen()); }

void Quorvel::processHighscore(const game::highscore::HighScore& score) {
    // The cheater flag goes with the score; a value coming back means the score was not stored,
    // and its text says why.
    const auto notSaved = game::highscore::HighScoreManager::processHighscore(score, mGameState->isCheater(), sVersion);
    // The high-score page will list the score as if it were stored: say at once, over the game-over
    // page, that it is not (it waits in memory for the next save and the last try at close).
    if (notSaved) {
        showPopup(Popups::POPUP_INFO, kScoresNotSavedTitle,
                  std::string(kScoreNotSavedText) + "\n" + *notSaved + "\n" + kScoreSavedAtCloseText);
    }
}

// ---------------------------------------------------------------------------------------------
// Input

bool Quorvel::isPlaying() const { return phase() == K::PHASE_PLAY_LEVEL; }

// Lets input code answer the open popup as if OK or cancel had been taken on it.
void Quorvel::answerPopup(bool ok) {
    if (ok) {
        okPopup();
    } else {
        cancelPopup();
    }
}

// ---------------------------------------------------------------------------------------------
// Console, cheats and the bot

void Quorvel::processConsoleCommand(const std::string& command) {
    const app::Console::Command c = app::Console::parse(command);
    switch (c.kind) {
        case app::Console::Command::Kind::AddLives:
            // Always ten lives.
            cheatAddLife(10);
            break;
        case app::Console::Command::Kind::GotoLevel:
            cheatGotoLevel(c.level);
            break;
        case app::Console::Command::Kind::Bot:
            cheatQuorvelBot();
            break;
        case app::Console::Command::Kind::None:
            break;
    }
}

void Quorvel::cheatAddLife(int n) {
    mGameState->addLives(n);
    mGameState->setIsCheater(true);
}

void Quorvel::cheatGotoLevel(int n) {
    // Sets the level and cycle just before n; if a level is in play, skipping it then advances the
    // game into level n.
    const app::Console::LevelAndCycle before = app::Console::levelBefore(n, mGameState->getMaxLevels());
    mGameState->setCurrentLevel(before.level);
    mGameState->setCurrentCycle(before.cycle);
    cheatSkipLevel();
    mGameState->setIsCheater(true);
}

void Quorvel::cheatSkipLevel() {
    if (phase() == K::PHASE_PLAY_LEVEL) {
        // Marks the maze as exited and advances as if the player had reached the exit; outside
        // play only the cheater flag is set.
        mPhases->setMazeStatus(game::GameEngine::STATUS_EXIT);
        nextPhase();
    }
    mGameState->setIsCheater(true);
}

void Quorvel::cheatQuorvelBot() {
    // Every cheat marks the game as cheated, and processHighscore passes that flag along with the
    // score.
    mGameState->setIsCheater(true);
    mGameState->setIsBotMode(true);
}

void Quorvel::processBot() {
    // No bot walking while a popup is open or while there is no maze.
    if (mPopups->isOpen()) return;
    maze::Maze* maze = mGameEngine->getMaze();
    if (!maze) return;
    // The bot aims at the first end cell; the walk target is followed only during play.
    if (mGameState->isBotMode() && !maze->getEndCells().empty()) mInput.setWalkTarget(maze->getEndCells().front());
    if (phase() == K::PHASE_PLAY_LEVEL) mInput.followWalkTarget(*maze, mGameEngine->getAvatarLocation());
}

std::optional<util::ResourceLocation> Quorvel::getResourceURL(const std::string& path) {
    return util::ResourceArchive::locate(path);
}

void Quorvel::processLogLevel(const std::optional<std::string>& name) {
    if (!name) return;
    // Names are matched ASCII case-insensitively against these levels; an unknown name such as
    // verbose falls back to kDefaultLevel, INFO.
    static const logging::Level* const kLevels[] = {
        &logging::Level::ALL,   &logging::Level::SEVERE, &logging::Level::WARNING,
        &logging::Level::INFO,  &logging::Level::CONFIG, &logging::Level::FINE,
        &logging::Level::FINER, &logging::Level::FINEST, &logging::Level::OFF};
    const logging::Level* level = &kDefaultLevel;
    for (const logging::Level* l : kLevels) {
        if (util::equalsIgnoreCaseAscii(*name, l->getName())) {
            level = l;
            break;
        }
    }
    kLog.setLevel(*level);
    // Logs the name as given, even when no level matched it.
    kLog.config("processLogLevel: new level = " + *name);
}

}  // namespace quorvel
