#pragma once
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "logging/AppLog.h"
#include "logging/Level.h"
#include "tessara/Point.h"
#include "ui/TextureSet.h"
#include "ui/TextureSetHolder.h"
#include "util/ResourceArchive.h"

namespace quorvel {

namespace tessara::drawable {
class Window;
}
namespace game {
class GameState;
}

// The application: start-up, the frame loop and shutdown.
class Quorvel {
public:
    static logging::Logger& kLog;
    static const logging::Level& kDefaultLevel;
    static std::string sVersion;
    static int mStencilBits;

    static constexpr const char* kUserSettingsFile = "settings.cfg";
    static constexpr const char* kFlavorTextFile = "flavortext.cfg";
    static constexpr const char* kFullConfigFile = "1.dat";
    static constexpr const char* kDefaultFont = "media/font.qxf";
    static constexpr const char* kMiscGeneric = "media/misc/generic.qxt";
    static constexpr const char* kMiscIntro = "media/misc/intro.qxt";
    static constexpr const char* kMiscLevelLoading = "media/misc/level-loading.qxt";
    static constexpr const char* kMiscGame = "media/misc/game.qxt";
    static constexpr const char* kMiscDeath = "media/misc/death.qxt";
    static constexpr const char* kMiscGameOver = "media/misc/game-over.qxt";
    static constexpr const char* kMiscHighscores = "media/misc/highscores.qxt";
    static constexpr const char* kCursorDefault = "media/cursors/default.qxc";
    static constexpr const char* kCursorGo = "media/cursors/go.qxc";
    static constexpr const char* kCursorStop = "media/cursors/stop.qxc";
    static constexpr double kPointUpdateRate = 0.2;
    static constexpr int kGameCode = 1;
    static constexpr const char* kLogFile = "vrelk.log";

    // Program entry: returns the process status (0, or -1 after the fatal-error path).
    static int main(int argc, char** argv);

    // Sets the initial field values; `startup` does the loading (split so that the fatal-error
    // path can clean up whatever start-up had already made).
    Quorvel();
    ~Quorvel();
    game::GameState* getGameState() const { return mGameState.get(); }
    const ui::TextureSet* getTextureSet() const { return mTextureSet.get(); }
    Quorvel(const Quorvel&) = delete;
    Quorvel& operator=(const Quorvel&) = delete;

    void startup();
    void run();
    void stop() { mRunning = false; }
    // Releases the platform resources; runs once however often it is called.
    void cleanup();

    static std::optional<util::ResourceLocation> getResourceURL(const std::string& path);
    static bool isStencilSupported() { return mStencilBits > 0; }
    // Sets the logger's level from a level name (none: no change).
    static void processLogLevel(const std::optional<std::string>& name);
    // Fails with the windowed-mode messages when the desktop is too small or has too few colours.
    static void checkDisplay(bool fullscreen);
    // The fatal-error path: log, alert, and the process status -1.
    static int fatalError(Quorvel* app, const std::exception_ptr& error);

private:
    void createWindow(bool fullscreen);
    void loadConfigFile(const std::string& name);
    // Keeps exactly one per-phase texture bundle loaded.
    void ensureTextureSet(const std::string& path) { mTextureSet.ensureTextureSet(path); }

    tessara::drawable::Window* mWindow = nullptr;
    std::unique_ptr<game::GameState> mGameState;
    std::unique_ptr<ui::TextureSet> mGenericTextures;  // loaded once, kept for the whole run
    ui::TextureSetHolder mTextureSet;                  // the per-phase bundle
    tessara::Point mCurrentMouse;
    int mLevelOverDelay = -1;
    int64_t mLevelOverTime = 0;
    int64_t mPopupTime = 0;
    int mForceNextPhase = std::numeric_limits<int>::min();
    int mMazeStatus = 1;
    int mCurrentDirection = 4;
    bool mRunning = false;
    bool mHasController = false;
    bool mCleanedUp = false;
};

}  // namespace quorvel
