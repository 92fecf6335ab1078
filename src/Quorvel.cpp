#include "Quorvel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "FlavorText.h"
#include "UserSettings.h"
#include "app/Console.h"
#include "game/ConfigLoader.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/highscore/HighScore.h"
#include "game/highscore/HighScoreManager.h"
#include "logging/FileHandler.h"
#include "logging/SimpleFormatter.h"
#include "platform/Alert.h"
#include "platform/Controller.h"
#include "platform/DisplayLoss.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/NativeCursor.h"
#include "platform/SdlWindowSystem.h"
#include "platform/WindowSystem.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/CursorLoader.h"
#include "ui/Font.h"
#include "ui/Popup.h"
#include "ui/PopupInput.h"
#include "ui/SoundManager.h"
#include "ui/Throbber.h"
#include "ui/TileMazeRenderer.h"
#include "ui/frameplan/FramePlan.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/DeathScreen.h"
#include "ui/screens/GameOverScreen.h"
#include "ui/screens/HighScoresScreen.h"
#include "ui/screens/IntroScreen.h"
#include "ui/screens/LevelLoadingScreen.h"
#include "ui/screens/LevelResultsScreen.h"
#include "util/Errors.h"
#include "util/Text.h"

namespace quorvel {

logging::Logger& Quorvel::kLog = logging::appLogger();
const logging::Level& Quorvel::kDefaultLevel = logging::Level::INFO;
std::string Quorvel::sVersion = "0";

namespace {

const char* const kClass = "Quorvel";
using K = game::GameStateConstants;

// The log file of one run of main: attached for the run, taken off and closed when it ends, so
// that each run writes its own log in its own working directory.
class LogFileAttachment {
public:
    LogFileAttachment() : LogFileAttachment(std::make_shared<logging::FileHandler>(Quorvel::kLogFile)) {}
    explicit LogFileAttachment(std::shared_ptr<logging::FileHandler> handler) : mHandler(std::move(handler)) {
        mHandler->setFormatter(std::make_shared<logging::QVLogFormatter>());
        mHandler->setLevel(Quorvel::kDefaultLevel);
        Quorvel::kLog.addHandler(mHandler);
    }
    ~LogFileAttachment() {
        Quorvel::kLog.removeHandler(mHandler);
        mHandler->close();
    }
    LogFileAttachment(const LogFileAttachment&) = delete;
    LogFileAttachment& operator=(const LogFileAttachment&) = delete;

private:
    std::shared_ptr<logging::FileHandler> mHandler;
};

void installNativeAlert() {
    // Headless runs and tests may ask for alerts to be written to a file instead of a modal box.
    if (const char* file = std::getenv("QUORVEL_ALERT_LOG")) {
        std::string path = file;
        platform::Alert::setNativeHandler([path](const std::string& title, const std::string& text) {
            std::ofstream(path, std::ios::app) << title << "\n" << text << "\n";
        });
        return;
    }
    platform::Alert::setNativeHandler(&platform::SdlWindowSystem::showMessageBox);
}

// With QUORVEL_STARTUP_TIMES set, the moments of start-up go to stderr as wall-clock seconds, so
// that a script can set them against the moment it started the process.
void markStartupMoment(const char* what) {
    static const bool wanted = std::getenv("QUORVEL_STARTUP_TIMES") != nullptr;
    if (!wanted) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "startup: %s %.6f\n", what, std::chrono::duration<double>(now).count());
}

}  // namespace

int Quorvel::main(int argc, char** argv) {
    std::optional<LogFileAttachment> logFile;
    try {
        logFile.emplace();
    } catch (const std::exception& e) {
        // A read-only or vanished folder must not keep the game from starting (from a desktop
        // icon nothing would seem to happen): the log goes to the standard error stream.
        logFile.emplace(std::make_shared<logging::FileHandler>(stderr));
        kLog.warning(std::string("Could not create ") + kLogFile +
                     ", logging to the standard error stream only: " + describe(e));
    }
    installNativeAlert();
    // Without its display the process ends at once; only what needs no display is released.
    platform::DisplayLoss::setAction([](const std::string& reason) {
        kLog.severe(reason);
        ui::SoundManager::destroy();
        for (const auto& h : kLog.getHandlers()) h->close();
    });
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    kLog.entering(kClass, "main", args);
    std::unique_ptr<Quorvel> app;
    try {
        app = std::make_unique<Quorvel>();
        app->startup();
        app->run();
        app->cleanup();
        kLog.exiting(kClass, "main");
        for (const auto& h : kLog.getHandlers()) h->close();
        return 0;
    } catch (...) {
        return fatalError(app.get(), std::current_exception());
    }
}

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
    std::cerr << "Error on startup: " << description << std::endl;
    platform::Alert::show("Error",
                          "An error was encountered.  Please contact customer support.\n  Error: " + description);
    kLog.throwing(kClass, "main", error);
    kLog.exiting(kClass, "main");
    for (const auto& h : kLog.getHandlers()) h->flush();
    return -1;
}

Quorvel::Quorvel() { kLog.entering(kClass, "Quorvel"); }

Quorvel::~Quorvel() = default;

int Quorvel::phase() const { return mGameState ? mGameState->getPhase() : K::PHASE_INITIAL; }

void Quorvel::startup() {
    UserSettings::load(getResourceURL(kUserSettingsFile));
    processLogLevel(UserSettings::getSettingAsString(UserSettings::LOG_LEVEL));
    if (UserSettings::hasSetting(UserSettings::STENCIL_BITS)) {
        tessara::drawable::Window::setStencilBits(UserSettings::getSettingAsInt(UserSettings::STENCIL_BITS));
    }
    FlavorText::load(getResourceURL(kFlavorTextFile));
    loadConfigFile(kFullConfigFile);

    bool fullscreen = UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN);
    checkDisplay(fullscreen);
    createWindow(fullscreen);

    mGenericTextures = ui::TextureSet::load("generic", kMiscGeneric, true);
    ensureTextureSet(kMiscIntro);

    mFont = ui::Font::load(kDefaultFont);
    mFont->build();

    platform::Keyboard::create();
    platform::Keyboard::enableRepeatEvents(false);
    platform::Mouse::create();
    loadCursors();
    setCursor(kCursorDefault);
    tessara::drawable::TextureManager::buildTextures();

    // The title page in its loading state stays on screen while the rest loads.
    auto loading = std::make_unique<ui::screens::IntroScreen>(mWindow, mFont.get(), sVersion);
    showPage(std::move(loading));
    mWindow->clear();
    mActiveScreen->render();
    mWindow->show();
    markStartupMoment("first picture");

    mMazeRenderer = std::make_unique<ui::TileMazeRenderer>(mWindow, mFont.get());
    mGameEngine = std::make_unique<game::GameEngine>(*mMazeRenderer);
    mPhases = std::make_unique<app::PhaseMachine>(*mGameState, *mGameEngine, *mMazeRenderer,
                                                  static_cast<app::PhaseHost&>(*this));
    mPopups = std::make_unique<app::PopupHost>(mWindow, mFont.get());
    tessara::drawable::TextureManager::buildTextures();

    ui::SoundManager::setMasterVolume(static_cast<float>(UserSettings::getSettingAsInt(UserSettings::MASTER_VOLUME)) /
                                      100.0f);
    for (int id :
         {ui::SoundManager::SOUND_LEVEL_COMPLETE, ui::SoundManager::SOUND_DEATH, ui::SoundManager::SOUND_GAME_OVER,
          ui::SoundManager::SOUND_WALK, ui::SoundManager::SOUND_CLOCK_TICK}) {
        ui::SoundManager::loadSound(id);
    }

    mHasController = false;
    if (UserSettings::getSettingAsBoolean(UserSettings::USE_JOYSTICK)) {
        try {
            platform::Controller::create();
            mHasController = platform::Controller::isCreated();
        } catch (const std::exception&) {
            mHasController = false;  // no controller: play with keyboard and mouse
        }
    }

    try {
        game::highscore::HighScoreManager::loadScores();
    } catch (const IOError& e) {
        kLog.warning("Could not load high scores: " + describe(e));
    }
    nextPhase();
    if (auto why = game::highscore::HighScoreManager::whyScoresCannotBeSaved()) {
        kLog.warning("High scores cannot be saved in this folder: " + *why);
        showPopup(POPUP_INFO, kScoresNotSavedTitle, kScoresNotSavedText);
    }
    kLog.exiting(kClass, "Quorvel");
}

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

void Quorvel::createWindow(bool fullscreen) {
    try {
        mWindow = &tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, fullscreen, 0, 0,
                                                           tessara::drawable::Window::getStencilBits());
    } catch (const IllegalStateError&) {
        kLog.info("Unable to create window -- attempting without stencil buffer.");
        tessara::drawable::Window::setStencilBits(0);
        try {
            mWindow = &tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, fullscreen);
        } catch (const std::exception& e) {
            throw IllegalStateError("An error occured intializing OpenGL.  Error: " + describe(e));
        }
    }
}

void Quorvel::loadConfigFile(const std::string& name) {
    sVersion = game::ConfigLoader::loadConfigFile(mGameState, name);
}

void Quorvel::run() {
    mRunning = true;
    while (frame()) {
    }
}

bool Quorvel::frame() {
    mRetiredPage.reset();
    mWindow->update();
    if (mWindow->isMinimized() && !mPopups->isOpen() && phase() == K::PHASE_PLAY_LEVEL) showPopup(POPUP_PAUSE);
    if (mActiveScreen) mActiveScreen->prepareFrame();
    mWindow->clear();
    if (mActiveScreen) mActiveScreen->render();
    if (ui::Popup* popup = mPopups->get()) popup->render();
    ui::frameplan::FramePlan::frameDrawn(*mWindow);
    ui::SoundManager::update();
    ui::Throbber::processThrob();

    if (mHasController) processController();
    processKeyboard();
    processMouse();
    processBot();
    mainLoop();
    frameOutcome();
    if (mWindow->isCloseRequested()) {
        mPhases->forcePhase(K::PHASE_QUIT);
        nextPhase();
    }
    mWindow->show();
    if (!mShownFrame) {
        mShownFrame = true;
        markStartupMoment("title page ready");
    }
    return mRunning;
}

void Quorvel::frameOutcome() {
    if (ui::Popup* popup = mPopups->get()) {
        const int action = popup->getActionTaken();
        if (action == ui::Popup::ACTION_OK) {
            okPopup();
        } else if (action == ui::Popup::ACTION_CANCEL) {
            cancelPopup();
        }
        return;
    }
    if (!mActiveScreen) return;
    const int status = mActiveScreen->getStatus();
    if (status == ui::AbstractScreen::STATUS_CONTINUE) {
        nextPhase();
    } else if (status == ui::AbstractScreen::STATUS_QUIT) {
        switch (phase()) {
            case K::PHASE_INTRO:
                mQuitToIntroScreen = false;
                showPopup(POPUP_QUIT);
                break;
            case K::PHASE_GAME_OVER:
            case K::PHASE_HIGHSCORES:
            case K::PHASE_CREDITS:
                mPhases->forcePhase(K::PHASE_INTRO);
                nextPhase();
                break;
            default:
                mQuitToIntroScreen = true;
                showPopup(POPUP_QUIT);
                break;
        }
    } else if (mGameState->isBotMode() && mActiveScreen->getContinueOnAnyKey()) {
        nextPhase();  // the bot clicks through the message pages
    }
}

void Quorvel::cleanup() {
    if (mCleanedUp) return;
    mCleanedUp = true;
    kLog.entering(kClass, "cleanup");
    // Pages, popups, the maze view and the font hold GL objects: they go while the window lives.
    mActiveScreen = nullptr;
    mPopups.reset();
    mRetiredPage.reset();
    mPage.reset();
    mPhases.reset();
    mGameEngine.reset();
    mMazeRenderer.reset();
    mFont.reset();
    ui::SoundManager::destroy();
    if (mHasController) platform::Controller::destroy();
    if (tessara::drawable::Window::exists()) tessara::drawable::TextureManager::deleteTextures();
    freeCursors();
    platform::Mouse::destroy();
    platform::Keyboard::destroy();
    tessara::drawable::Window::destroyWindow();
    mWindow = nullptr;
    kLog.exiting(kClass, "cleanup");
}

// ---------------------------------------------------------------------------------------------
// Screens and cursors

void Quorvel::setActiveScreen(ui::Screen* screen) {
    mActiveScreen = screen;
    mInput.pageShown(tessara::TessaraConstants::currentTimeMillis());
}

void Quorvel::showPage(std::unique_ptr<ui::Screen> page) {
    if (mPage) mRetiredPage = std::move(mPage);
    mPage = std::move(page);
    setActiveScreen(mPage.get());
}

void Quorvel::showMazeView() {
    if (mPage) mRetiredPage = std::move(mPage);
    setActiveScreen(mMazeRenderer.get());
}

void Quorvel::loadCursors() {
    mCursors.clear();
    for (const char* path : {kCursorDefault, kCursorGo, kCursorStop}) mCursors[path] = ui::CursorLoader::load(path);
}

void Quorvel::freeCursors() {
    try {
        if (platform::Mouse::isCreated()) platform::Mouse::setNativeCursor(nullptr);
    } catch (const std::exception&) {
        // the system's cursor comes back with the window anyway
    }
    mCurrentCursor = nullptr;
    mCursors.clear();
}

void Quorvel::setCursor(const std::string& path) {
    auto it = mCursors.find(path);
    if (it == mCursors.end() || it->second.get() == mCurrentCursor) return;
    try {
        platform::Mouse::setNativeCursor(it->second.get());
        mCurrentCursor = it->second.get();
    } catch (const std::exception&) {
        // a cursor that cannot be shown leaves the one shown
    }
}

// ---------------------------------------------------------------------------------------------
// Pages of the phases

void Quorvel::showTitlePage() {
    auto page = std::make_unique<ui::screens::IntroScreen>(mWindow, mFont.get(), sVersion);
    page->setDoneLoading();
    showPage(std::move(page));
}

void Quorvel::showLevelLoadingPage() {
    const int level = mGameState->getCurrentLevel();
    auto page = std::make_unique<ui::screens::LevelLoadingScreen>(mWindow, mFont.get(), mGameState->getDisplayLevel(),
                                                                  mGameState->getLevelTileSet(level));
    page->setScore(mGameState->getTotalPoints());
    page->setMessage(FlavorText::getTextForLevel(level).value_or(""));
    showPage(std::move(page));
}

void Quorvel::levelLoadingDone() {
    if (auto* page = dynamic_cast<ui::screens::LevelLoadingScreen*>(mActiveScreen)) page->doneLoading();
}

void Quorvel::showDeathPage() {
    showPage(std::make_unique<ui::screens::DeathScreen>(mWindow, mFont.get(),
                                                        mGameState->getLevelTileSet(mGameState->getCurrentLevel()),
                                                        mGameState->getNumLives(), mGameState->getTotalPoints()));
}

void Quorvel::showResultsPage(int exitType) {
    showPage(std::make_unique<ui::screens::LevelResultsScreen>(mWindow, mFont.get(), *mGameState, exitType));
}

void Quorvel::updateResultsPage() {
    if (auto* page = dynamic_cast<ui::screens::LevelResultsScreen*>(mActiveScreen)) page->updateGameState(*mGameState);
}

void Quorvel::showGameOverPage() {
    showPage(std::make_unique<ui::screens::GameOverScreen>(mWindow, mFont.get(), mGameState->getTotalPoints()));
}

void Quorvel::showHighScoresPage() { showPage(std::make_unique<ui::screens::HighScoresScreen>(mWindow, mFont.get())); }

void Quorvel::showCreditsPage() { showPage(std::make_unique<ui::screens::CreditsScreen>(mWindow, mFont.get())); }

int Quorvel::takeTitleMenuAction() {
    auto* page = dynamic_cast<ui::screens::IntroScreen*>(mActiveScreen);
    if (!page) return ui::screens::IntroScreen::ACTION_NONE;
    const int action = page->getAction();
    page->clearAction();
    return action;
}

// ---------------------------------------------------------------------------------------------
// A frame of play

int Quorvel::stepMaze() {
    maze::Maze* maze = mGameEngine->getMaze();
    return mGameEngine->processMazeStep(
        [this, maze] { return mInput.followWalkTarget(*maze, mGameEngine->getAvatarLocation()); }, mInput.mMouseDown);
}

// ---------------------------------------------------------------------------------------------
// Popups

ui::Popup& Quorvel::showPopup(int type, const std::string& title, const std::string& text) {
    return mPopups->show(type, title, text, mActiveScreen, phase() == K::PHASE_INTRO);
}

void Quorvel::okPopup() {
    const int type = mPopups->getType();
    std::unique_ptr<ui::Popup> popup = mPopups->close(true, mActiveScreen);
    switch (type) {
        case POPUP_QUIT:
            if (mQuitToIntroScreen) {
                mInput.clearWalkTarget();
                mGameState->setIsBotMode(false);
                mPhases->forcePhase(K::PHASE_INTRO);
            } else {
                mPhases->forcePhase(K::PHASE_QUIT);
            }
            nextPhase();
            break;
        case POPUP_HIGHSCORE: {
            const auto* input = dynamic_cast<const ui::PopupInput*>(popup.get());
            game::highscore::HighScore score(input ? input->getInput() : std::string(), mGameState->getTotalPoints(),
                                             mGameState->getDisplayLevel());
            score.setLatest();
            processHighscore(score);
            break;
        }
        case POPUP_CONSOLE: {
            const auto* input = dynamic_cast<const ui::PopupInput*>(popup.get());
            if (input && !input->getInput().empty()) processConsoleCommand(input->getInput());
            break;
        }
        default:
            break;
    }
}

void Quorvel::cancelPopup() { mPopups->close(false, mActiveScreen); }

void Quorvel::processHighscore(const game::highscore::HighScore& score) {
    game::highscore::HighScoreManager::processHighscore(score, mGameState->isCheater(), sVersion);
}

// ---------------------------------------------------------------------------------------------
// Input

void Quorvel::processKeyboard() {
    if (!platform::Keyboard::isCreated()) return;
    platform::Keyboard::poll();
    while (platform::Keyboard::next()) {
        const int key = platform::Keyboard::getEventKey();
        const bool pressed = platform::Keyboard::getEventKeyState();
        mInput.trackShift(key, pressed);
        const char ch = mapKeyToChar(key, mInput.isShiftDown());
        ui::Popup* popup = mPopups->get();
        if (!pressed) {
            if (popup) {
                popup->handleKeyRelease(key, ch);
            } else if (mActiveScreen) {
                mActiveScreen->handleKeyRelease(key, ch);
            }
            continue;
        }
        if (popup) {
            popup->handleKeyPress(key, ch);
            continue;
        }
        if (!pageTakesPress()) continue;
        const bool handled = mActiveScreen && mActiveScreen->handleKeyPress(key, ch);
        if (handled || phase() != K::PHASE_PLAY_LEVEL) continue;
        if (mInput.playKey(key) == app::PlayInput::KeyEffect::Console && app::Console::isEnabled()) {
            showPopup(POPUP_CONSOLE);
        }
    }
}

void Quorvel::processMouse() {
    if (!platform::Mouse::isCreated()) return;
    platform::Mouse::poll();
    mInput.addMouseMotion(platform::Mouse::getDX(), platform::Mouse::getDY());
    const tessara::Point& mouse = mInput.getMouse();
    if (mActiveScreen) mActiveScreen->updateMouseLocation(mouse.x, mouse.y);
    ui::Popup* popup = mPopups->get();
    if (popup) popup->updateMouseLocation(mouse.x, mouse.y);

    // The button's changes in the order they came. A press is held for the rest of its frame and
    // its release waits for the next: a quick click still takes one steering step.
    platform::Mouse::ButtonEvent event;
    while (platform::Mouse::nextButtonEvent(event)) {
        if (event.button != 0) continue;
        if (event.down) {
            mInput.mMouseDown = true;
            mInput.mMousePressOnPage = false;
            if (popup) {
                popup->handleMousePress();
                return;
            }
            mInput.mMousePressOnPage = pageTakesPress();
            mInput.mHandledMousePress = mInput.mMousePressOnPage && mActiveScreen->handleMousePress();
            break;
        }
        mInput.mMouseDown = false;
        if (popup) {
            popup->handleMouseRelease();
            return;
        }
        // Only the page that took the press hears its release.
        if (mInput.mMousePressOnPage && mActiveScreen) mActiveScreen->handleMouseRelease();
        mInput.mMousePressOnPage = false;
        mInput.mHandledMousePress = false;
    }
    if (phase() != K::PHASE_PLAY_LEVEL || !mGameEngine->getMaze()) return;
    if (mInput.mMouseDown && !mInput.mHandledMousePress && !popup) {
        mInput.mUsingMouse = true;
        processMouseMotion();
    } else if (!mInput.mMouseDown && mInput.mUsingMouse) {
        setCursor(mInput.releaseSteer(*mGameEngine->getMaze(), mGameEngine->getAvatarCurrent()));
    }
}

void Quorvel::processMouseMotion() {
    mMazeRenderer->transformMouseToMaze(mInput.getMouse());
    std::optional<tessara::Point> location;
    const int x = mMazeRenderer->getMouseOnMazeX();
    const int y = mMazeRenderer->getMouseOnMazeY();
    if (x != std::numeric_limits<int32_t>::min() && y != std::numeric_limits<int32_t>::min()) {
        tessara::Point out;
        mMazeRenderer->getMapLocationFromPixels(x, y, out);
        location = out;
    }
    if (auto cursor = mInput.steer(location, *mGameEngine->getMaze(), mGameEngine->getAvatarCurrent())) {
        setCursor(*cursor);
    }
}

void Quorvel::processController() {
    platform::Controller::poll();
    const int x = platform::Controller::getXAxisValue();
    const int y = platform::Controller::getYAxisValue();
    mInput.calibrateController(x, y);
    const bool popupOpen = mPopups->isOpen();
    // Each press acts once, on what is shown when it begins: a button held while a popup closes
    // does not press again on the page beneath. A press ends the frame's reading, so it is held
    // for at least that frame (button 0 stops the hero) and its release is read in the next.
    platform::Controller::ButtonEvent event;
    while (platform::Controller::nextButtonEvent(event)) {
        if (event.button == 0) mInput.mUsingController = event.down;
        if (!event.down || event.button > 1) continue;
        if (mPopups->isOpen()) {
            if (event.button == 0) {
                okPopup();
            } else {
                cancelPopup();
            }
        } else if (event.button == 0 && phase() != K::PHASE_PLAY_LEVEL && pageTakesPress()) {
            mActiveScreen->handleControllerPress();
        }
        break;
    }
    if (popupOpen || phase() != K::PHASE_PLAY_LEVEL) return;
    mInput.controllerPlay(x, y, mInput.mUsingController);
}

bool Quorvel::pageTakesPress() const {
    if (!mActiveScreen) return false;
    const ui::Screen& page = *mActiveScreen;
    return mInput.pageTakesPress(
        page.getContinueOnAnyKey() || page.getContinueOnMouseClick() || page.getContinueOnControllerPress(),
        tessara::TessaraConstants::currentTimeMillis());
}

// ---------------------------------------------------------------------------------------------
// Console, cheats and the bot

void Quorvel::processConsoleCommand(const std::string& command) {
    const app::Console::Command c = app::Console::parse(command);
    switch (c.kind) {
        case app::Console::Command::Kind::AddLives:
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
    const app::Console::LevelAndCycle before = app::Console::levelBefore(n, mGameState->getMaxLevels());
    mGameState->setCurrentLevel(before.level);
    mGameState->setCurrentCycle(before.cycle);
    cheatSkipLevel();
    mGameState->setIsCheater(true);
}

void Quorvel::cheatSkipLevel() {
    if (phase() == K::PHASE_PLAY_LEVEL) {
        mPhases->setMazeStatus(game::GameEngine::STATUS_EXIT);
        nextPhase();
    }
    mGameState->setIsCheater(true);
}

void Quorvel::cheatQuorvelBot() {
    mGameState->setIsCheater(true);
    mGameState->setIsBotMode(true);
}

void Quorvel::processBot() {
    if (mPopups->isOpen()) return;
    maze::Maze* maze = mGameEngine->getMaze();
    if (!maze) return;
    if (mGameState->isBotMode() && !maze->getEndCells().empty()) mInput.setWalkTarget(maze->getEndCells().front());
    if (phase() == K::PHASE_PLAY_LEVEL) mInput.followWalkTarget(*maze, mGameEngine->getAvatarLocation());
}

std::optional<util::ResourceLocation> Quorvel::getResourceURL(const std::string& path) {
    return util::ResourceArchive::locate(path);
}

void Quorvel::processLogLevel(const std::optional<std::string>& name) {
    if (!name) return;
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
    kLog.config("processLogLevel: new level = " + *name);
}

}  // namespace quorvel
