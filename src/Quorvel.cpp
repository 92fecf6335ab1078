#include "Quorvel.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "FlavorText.h"
#include "UserSettings.h"
#include "game/ConfigLoader.h"
#include "game/GameState.h"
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
#include "ui/SoundManager.h"
#include "util/Errors.h"
#include "util/Text.h"

namespace quorvel {

logging::Logger& Quorvel::kLog = logging::appLogger();
const logging::Level& Quorvel::kDefaultLevel = logging::Level::INFO;
std::string Quorvel::sVersion = "0";
int Quorvel::mStencilBits = 1;

namespace {

const char* const kClass = "Quorvel";

// The log file handler is made once per process, before anything else logs.
void staticSetup() {
    static bool done = false;
    if (done) return;
    auto handler = std::make_shared<logging::FileHandler>(Quorvel::kLogFile);
    handler->setFormatter(std::make_shared<logging::QVLogFormatter>());
    handler->setLevel(Quorvel::kDefaultLevel);
    Quorvel::kLog.addHandler(handler);
    done = true;
}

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

}  // namespace

int Quorvel::main(int argc, char** argv) {
    try {
        staticSetup();
    } catch (const std::exception& e) {
        std::cerr << "Quorvel: cannot create " << kLogFile << ": " << describe(e) << std::endl;
        return -1;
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
    platform::Alert::show("Error",
                          "An error was encountered.  Please contact customer support.\n  Error: " + description);
    kLog.throwing(kClass, "main", error);
    kLog.exiting(kClass, "main");
    for (const auto& h : kLog.getHandlers()) h->flush();
    return -1;
}

Quorvel::Quorvel() { kLog.entering(kClass, "Quorvel"); }

Quorvel::~Quorvel() = default;

void Quorvel::startup() {
    UserSettings::load(getResourceURL(kUserSettingsFile));
    processLogLevel(UserSettings::getSettingAsString(UserSettings::LOG_LEVEL));
    if (UserSettings::hasSetting(UserSettings::STENCIL_BITS)) {
        mStencilBits = UserSettings::getSettingAsInt(UserSettings::STENCIL_BITS);
    }
    FlavorText::load(getResourceURL(kFlavorTextFile));
    loadConfigFile(kFullConfigFile);

    bool fullscreen = UserSettings::getSettingAsBoolean(UserSettings::FULLSCREEN);
    checkDisplay(fullscreen);
    createWindow(fullscreen);

    mGenericTextures = ui::TextureSet::load("generic", kMiscGeneric, true);
    ensureTextureSet(kMiscIntro);

    platform::Keyboard::create();
    platform::Keyboard::enableRepeatEvents(false);
    platform::Mouse::create();
    mCurrentMouse = tessara::Point(0, 0);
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
    } catch (const IOError&) {
        kLog.warning("Could not load high scores");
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
        mWindow = &tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, fullscreen, 0, 0, mStencilBits);
    } catch (const IllegalStateError&) {
        kLog.info("Unable to create window -- attempting without stencil buffer.");
        mStencilBits = 0;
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
    while (mRunning) {
        mWindow->update();
        mWindow->clear();
        mWindow->show();
        ui::SoundManager::update();
        if (mWindow->isCloseRequested()) {
            // Until the phase machine exists, a close request simply ends the loop.
            mRunning = false;
        }
    }
}

void Quorvel::cleanup() {
    if (mCleanedUp) return;
    mCleanedUp = true;
    kLog.entering(kClass, "cleanup");
    ui::SoundManager::destroy();
    if (mHasController) platform::Controller::destroy();
    if (tessara::drawable::Window::exists()) tessara::drawable::TextureManager::deleteTextures();
    platform::Mouse::destroy();
    platform::Keyboard::destroy();
    tessara::drawable::Window::destroyWindow();
    mWindow = nullptr;
    kLog.exiting(kClass, "cleanup");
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
