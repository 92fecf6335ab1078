/*
 * Drives the whole application through Quorvel::main, startup and cleanup against the real SDL
 * window system wrapped in ScriptedWindowSystem. That wrapper records each display call, can
 * refuse modes, fail window creation that asks for a stencil buffer, or lose the display at a
 * chosen frame, and it ends a run by pushing SDL_QUIT after closeAfterFrames frames. The fixture
 * installs the wrapper, moves each test into a fresh temporary folder and collects alerts. It also
 * puts back the process-wide state a run changes: the window, the pictures the test registered,
 * the sound set-up and the alert handler. Tests then check the exit status, vrelk.log, captured
 * output and the alerts.
 */
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Quorvel.h"
#include "app/PopupHost.h"
#include "game/ResourceNames.h"
#include "logging/SimpleFormatter.h"
#include "platform/Alert.h"
#include "platform/PlatformError.h"
#include "platform/SdlWindowSystem.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Popup.h"
#include "ui/SoundManager.h"
#include "ui/widgets/Label.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

using namespace quorvel;

namespace {

// The real SDL window system with a chosen desktop, scripted failures and a close request
// pushed through SDL's own queue after a number of frames.
class ScriptedWindowSystem : public platform::WindowSystem {
public:
    // The mode desktopDisplayMode reports; 1024x768 at 24 bits passes the windowed check, and
    // tests change it to make the check fail.
    platform::DisplayMode desktop{1024, 768, 24, 60};
    std::vector<platform::DisplayMode> modes;
    // setDisplayMode throws for a mode equal to any listed here, after recording the call, so
    // refused tries still show in calls.
    std::vector<platform::DisplayMode> refusedModes;
    // When set, createWindowed throws for any stencil size above 0, so only a retry without
    // stencil succeeds.
    bool failWithStencil = false;
    // -1 never equals frames, which counts up from 1, so by default no close request is pushed.
    int closeAfterFrames = -1;
    // processMessages throws on the call that would make frames reach this number; with
    // failAtFrame = 3, frames stops at 2.
    int failAtFrame = -1;
    int frames = 0;
    // Counts destroy calls; tests expect exactly one per run that made a window.
    int destroyed = 0;
    // Display calls as short strings ("set 16", "fullscreen 32", "windowed stencil 1"), compared
    // by tests in order.
    std::vector<std::string> calls;
    // Does the actual window work; a fullscreen request is forwarded to it as an 800x600 window at
    // 0,0.
    platform::SdlWindowSystem real;

    // When not empty, availableDisplayModes throws PlatformError with this text instead of listing
    // modes.
    std::string modesError;
    std::vector<platform::DisplayMode> availableDisplayModes() override {
        if (!modesError.empty()) throw platform::PlatformError(modesError);
        return modes;
    }
    platform::DisplayMode desktopDisplayMode() override { return desktop; }
    void setDisplayMode(const platform::DisplayMode& m) override {
        calls.push_back("set " + std::to_string(m.bitsPerPixel));
        for (const auto& r : refusedModes)
            if (r == m) throw platform::PlatformError("mode refused");
    }
    void resetDisplayMode() override { calls.push_back("reset"); }
    void createFullscreen(const std::string& title, int bpp, int a, int d, int s) override {
        calls.push_back("fullscreen " + std::to_string(bpp));
        real.createWindowed(title, 0, 0, 800, 600, bpp, a, d, s);
    }
    void createWindowed(const std::string& title, int x, int y, int w, int h, int bpp, int a, int d, int s) override {
        calls.push_back("windowed stencil " + std::to_string(s));
        if (failWithStencil && s > 0) throw platform::PlatformError("no stencil here");
        real.createWindowed(title, x, y, w, h, bpp, a, d, s);
    }
    bool isCreated() override { return real.isCreated(); }
    void processMessages() override {
        // The failure check comes before the count, so the failing call leaves frames unchanged.
        if (frames + 1 == failAtFrame) throw platform::PlatformError("display lost");
        // The quit event is pushed before real.processMessages runs, so the close request arrives
        // by the same queue a user's would.
        if (++frames == closeAfterFrames) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        real.processMessages();
    }
    bool isMinimized() override { return real.isMinimized(); }
    bool isCloseRequested() override { return real.isCloseRequested(); }
    void swapBuffers() override { real.swapBuffers(); }
    void destroy() override {
        ++destroyed;
        real.destroy();
    }
};

class AppTest : public ::testing::Test {
protected:
    // The window system is installed before anything can make a window; system keeps a raw pointer
    // because ownership passes to install.
    void SetUp() override {
        auto ws = std::make_unique<ScriptedWindowSystem>();
        system = ws.get();
        platform::WindowSystem::install(std::move(ws));
        // Each test runs in its own TempDir, so relative names such as settings.cfg and vrelk.log
        // land there.
        cwd = std::make_unique<test::ScopedCwd>(dir.path());
        // The previous handler is kept for TearDown; this one records each alert as "title|text".
        previousAlert = platform::Alert::setHandler(
            [this](const std::string& title, const std::string& text) { alerts.push_back(title + "|" + text); });
        // Sound is set up once per process; each test starts it afresh.
        ui::SoundManager::resetForTesting();
        // The names present before the test, so that TearDown removes only the pictures this test
        // added.
        namesBefore = tessara::drawable::TextureManager::getNames();
    }
    // The window is destroyed while the scripted system is still installed; the system is
    // uninstalled last, after the folder is left.
    void TearDown() override {
        if (tessara::drawable::Window::exists()) tessara::drawable::Window::destroyWindow();
        // The picture registry is process-wide: pictures a run left registered go.
        for (const std::string& name : tessara::drawable::TextureManager::getNames())
            if (std::find(namesBefore.begin(), namesBefore.end(), name) == namesBefore.end())
                tessara::drawable::TextureManager::removeTexture(name);
        ui::SoundManager::resetForTesting();
        platform::Alert::setHandler(std::move(previousAlert));
        cwd.reset();
        platform::WindowSystem::install(nullptr);
    }
    // Reads the log that runs wrote in the fixture's folder; when no log exists the result is
    // empty text.
    std::string logText() const {
        std::ifstream in(dir.file("vrelk.log"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Calls main as the program would be started, with argv holding only the program name and the
    // closing null.
    int runMain() {
        char name[] = "quorvel";
        char* argv[] = {name, nullptr};
        return Quorvel::main(1, argv);
    }

    test::TempDir dir;
    std::unique_ptr<test::ScopedCwd> cwd;
    // Not owned: the object passed to WindowSystem::install in SetUp.
    ScriptedWindowSystem* system = nullptr;
    std::vector<std::string> alerts;
    platform::Alert::Handler previousAlert;
    std::vector<std::string> namesBefore;
};

// Records what reaches the application logger.
struct Capture : logging::Handler {
    // Accepts every level; processLogLevel changes this handler's level along with the logger's,
    // which LogLevelNames checks.
    Capture() : logging::Handler(logging::Level::ALL, std::make_shared<logging::QVLogFormatter>()) {}
    using Handler::publish;
    void publish(const std::string& text) override { lines.push_back(text); }
    void flush() override {}
    void close() override {}
    std::vector<std::string> lines;
};

}  // namespace

TEST_F(AppTest, WindowedDisplayCheck) {
    struct Case {
        platform::DisplayMode desktop;
        bool fullscreen;
        const char* error;
    };
    const char* kSize =
        "In order to run Quorvel in a window, you must have your screen resolution set higher than 800x600.";
    const char* kDepth =
        "In order to run Quorvel in a window, you must set your screen's color depth to at least 16 bit color.";
    // A window needs more than 800x600 both ways and at least 16 bits. 801x601x16 passes. 800x600
    // and 1024x600 fail on size, since 600 is not above 600. 1024x768x15 fails on depth.
    // Fullscreen passes even at 640x480x8.
    const Case cases[] = {
        {{801, 601, 16, 60}, false, nullptr}, {{800, 600, 32, 60}, false, kSize}, {{1024, 600, 32, 60}, false, kSize},
        {{1024, 768, 15, 60}, false, kDepth}, {{640, 480, 8, 60}, true, nullptr},
    };
    for (const Case& c : cases) {
        // checkDisplay reads the desktop through the installed window system, so setting the field
        // is enough.
        system->desktop = c.desktop;
        if (c.error) {
            try {
                Quorvel::checkDisplay(c.fullscreen);
                // ADD_FAILURE rather than FAIL, so the remaining cases still run.
                ADD_FAILURE() << "no error for " << c.desktop.width << "x" << c.desktop.height;
            } catch (const IllegalStateError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        } else {
            EXPECT_NO_THROW(Quorvel::checkDisplay(c.fullscreen));
        }
    }
}

TEST_F(AppTest, LogLevelNames) {
    auto capture = std::make_shared<Capture>();
    Quorvel::kLog.addHandler(capture);
    struct Case {
        std::optional<std::string> name;
        const logging::Level* expected;
    };
    // Names match case-insensitively; an unknown name such as "loud" gives INFO.
    const Case cases[] = {
        {"FINE", &logging::Level::FINE}, {"fine", &logging::Level::FINE}, {"Severe", &logging::Level::SEVERE},
        {"loud", &logging::Level::INFO}, {"off", &logging::Level::OFF},   {"ALL", &logging::Level::ALL},
    };
    for (const Case& c : cases) {
        capture->setLevel(logging::Level::ALL);
        capture->lines.clear();
        Quorvel::processLogLevel(c.name);
        EXPECT_EQ(capture->getLevel(), *c.expected) << *c.name;
        // The announcement is checked only where the new level lets CONFIG messages through (FINE,
        // ALL); at INFO, SEVERE or OFF it may be filtered out.
        if (c.expected->intValue() <= logging::Level::CONFIG.intValue()) {
            ASSERT_EQ(capture->lines.size(), 1u);
            // The line echoes the name as it was given, "fine" as well as "FINE".
            EXPECT_NE(capture->lines[0].find("-- processLogLevel: new level = " + *c.name), std::string::npos);
        }
    }
    capture->setLevel(logging::Level::WARNING);
    capture->lines.clear();
    // No level name leaves the handler's level as it was and logs nothing.
    Quorvel::processLogLevel(std::nullopt);
    EXPECT_EQ(capture->getLevel(), logging::Level::WARNING);
    EXPECT_TRUE(capture->lines.empty());
    // kLog is static, so the handler must go or it would collect lines in later tests.
    Quorvel::kLog.removeHandler(capture);
}

TEST_F(AppTest, FileInWorkingDirectoryWinsOverEmbeddedCopy) {
    // kData holds 9 bytes with its terminating null; the range ends at 8, so the null is not part
    // of the file.
    static const unsigned char kData[] = "embedded";
    static const util::EmbeddedFile kFiles[] = {{"media/misc/test.qxt", kData, kData + 8}};
    util::ResourceArchive::registerEmbedded(kFiles, 1);

    auto embedded = Quorvel::getResourceURL("media/misc/test.qxt");
    ASSERT_TRUE(embedded);
    EXPECT_TRUE(embedded->isEmbedded());
    auto data = embedded->readAll();
    EXPECT_EQ(std::string(data.begin(), data.end()), "embedded");

    std::filesystem::create_directories("media/misc");
    // The temporary ofstream closes at the end of the statement, so the bytes are on disk before
    // the lookup.
    std::ofstream("media/misc/test.qxt") << "on disk";
    auto disk = Quorvel::getResourceURL("media/misc/test.qxt");
    ASSERT_TRUE(disk);
    EXPECT_FALSE(disk->isEmbedded());
    auto bytes = disk->readAll();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "on disk");

    // A path found neither on disk nor in the archive gives an empty optional.
    EXPECT_FALSE(Quorvel::getResourceURL("media/misc/none.qxt"));
}

TEST_F(AppTest, WindowHasStencilAndPixelOriginBottomLeft) {
    tessara::drawable::Window& w = tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, false, 0, 0, 1);
    // A second createWindow while one exists returns that same window instead of making another.
    EXPECT_EQ(&tessara::drawable::Window::createWindow("other", 10, 10, 32, true), &w);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 1);

    w.clear();
    // Texturing is off so the quads take the plain current color; it is turned back on after
    // drawing.
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);  // the pixel at GL (0, 0)
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glEnd();
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);  // the top-right pixel
    glVertex2f(799, 599);
    glVertex2f(800, 599);
    glVertex2f(800, 600);
    glVertex2f(799, 600);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    // glReadPixels counts rows from the bottom, so reading red at (0,0) shows the drawing's origin
    // is bottom-left too.
    unsigned char px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    glReadPixels(799, 599, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    // A neighbour of the red pixel stays black, so each quad covers exactly one pixel.
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0] + px[1] + px[2], 0);

    tessara::drawable::Window::destroyWindow();
    // Once no window exists, getWindow throws RuntimeError.
    EXPECT_THROW(tessara::drawable::Window::getWindow(), RuntimeError);
}

TEST_F(AppTest, FullscreenTakesTheFirstModeThatCanBeSet) {
    // Only 800x600 modes of 16 or more bits are tried, in list order: 16 is refused, 32 is set and
    // used, and 8 is never tried.
    system->modes = {{1024, 768, 32, 60}, {800, 600, 16, 60}, {800, 600, 32, 60}, {800, 600, 8, 60}};
    system->refusedModes = {{800, 600, 16, 60}};
    tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, true);
    EXPECT_EQ(system->calls, (std::vector<std::string>{"set 16", "set 32", "fullscreen 32"}));
    tessara::drawable::Window::destroyWindow();

    // No 800 x 600 mode: the general message, then why.
    system->modes = {{1024, 768, 32, 60}, {640, 480, 32, 60}};
    try {
        tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, true);
        FAIL();
    } catch (const IllegalStateError& e) {
        EXPECT_STREQ(e.what(),
                     "Unknown error initializing window. The display has no 800x600 mode of 16 or more bits per "
                     "pixel; its modes: 1024x768x32 640x480x32");
    }
    // A failed creation leaves no window behind.
    EXPECT_FALSE(tessara::drawable::Window::exists());
    system->modesError = "The display modes are not known: no display";
    try {
        tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, true);
        FAIL();
    } catch (const IllegalStateError& e) {
        EXPECT_STREQ(e.what(), "Unknown error initializing window. The display modes are not known: no display");
    }
    system->modesError.clear();

    system->modes = {{800, 600, 16, 60}};
    // The only fitting mode is refused, so creation fails with the mode error rather than the
    // no-mode message.
    system->refusedModes = system->modes;
    try {
        tessara::drawable::Window::createWindow("Quorvel", 800, 600, 16, true);
        FAIL();
    } catch (const IllegalStateError& e) {
        EXPECT_STREQ(e.what(), "Unable to set display mode during window creation: mode refused");
    }
}

TEST_F(AppTest, ClosingTheWindowEndsWithStatusZeroAndOneCleanup) {
    system->closeAfterFrames = 3;
    // A close after three frames gives status 0, one destroy, no alert and a log file.
    EXPECT_EQ(runMain(), 0);
    EXPECT_EQ(system->destroyed, 1);
    EXPECT_FALSE(tessara::drawable::Window::exists());
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("vrelk.log")));
}

// Each run of main writes the log in its own working directory and leaves no handler behind; a
// later run that cannot open its log still fails before the game starts.
TEST_F(AppTest, EachRunOfMainHasItsOwnLogFile) {
    // Handlers that main adds must be gone when it returns; this count is the baseline.
    const size_t handlersBefore = Quorvel::kLog.getHandlers().size();
    // loglevel=all lets every message through, the closing RETURN line among them.
    std::ofstream(dir.file("settings.cfg")) << "loglevel=all\n";
    system->closeAfterFrames = 2;
    EXPECT_EQ(runMain(), 0);
    EXPECT_EQ(Quorvel::kLog.getHandlers().size(), handlersBefore);
    const std::string firstLog = logText();
    EXPECT_NE(firstLog.find("Quorvel main -- RETURN"), std::string::npos) << firstLog;

    test::TempDir second;
    {
        test::ScopedCwd inSecond(second.path());
        std::ofstream("settings.cfg") << "loglevel=all\n";
        // frames is reset so the close request comes again after two frames of this run.
        system->frames = 0;
        EXPECT_EQ(runMain(), 0);
    }
    // The first folder's log is unchanged: the second run wrote only in its own folder.
    EXPECT_EQ(logText(), firstLog);
    std::ifstream in(second.file("vrelk.log"));
    std::stringstream secondLog;
    secondLog << in.rdbuf();
    EXPECT_NE(secondLog.str().find("Quorvel main -- RETURN"), std::string::npos) << secondLog.str();

    std::filesystem::remove(dir.file("vrelk.log"));
    // A folder named vrelk.log cannot be opened as the log, so this run reports that on standard
    // error and still ends with 0.
    std::filesystem::create_directory(dir.file("vrelk.log"));
    system->frames = 0;
    system->closeAfterFrames = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runMain(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not create vrelk.log"), std::string::npos);
    // The count is back to the baseline even though this run made no file handler.
    EXPECT_EQ(Quorvel::kLog.getHandlers().size(), handlersBefore);
}

TEST_F(AppTest, WindowRetryWithoutStencilLogsAndTurnsStencilOff) {
    system->failWithStencil = true;
    system->closeAfterFrames = 2;
    EXPECT_EQ(runMain(), 0);
    // The first try asks for 1 stencil bit and is refused; the retry asks for 0.
    EXPECT_EQ(system->calls[0], "windowed stencil 1");
    EXPECT_EQ(system->calls[1], "windowed stencil 0");
    EXPECT_FALSE(Quorvel::isStencilSupported());
    EXPECT_NE(logText().find(" I]  -- Unable to create window -- attempting without stencil buffer.\n"),
              std::string::npos);
}

TEST_F(AppTest, StartupErrorTakesTheFatalPath) {
    // 800x600 is not above 800x600, so the windowed check fails before any window exists and main
    // returns -1.
    system->desktop = {800, 600, 32, 60};
    EXPECT_EQ(runMain(), -1);
    const std::string description =
        "IllegalStateError: In order to run Quorvel in a window, you must have your screen resolution set higher "
        "than 800x600.";
    ASSERT_EQ(alerts.size(), 1u);
    // The alert is the fixed notice, two blanks after its first full stop, then the error's class
    // and message.
    EXPECT_EQ(alerts[0], "Error|An error was encountered.  Please contact customer support.\n  Error: " + description);
    // The box wraps the text to the screen; where a line goes on after the first full stop, both
    // blanks are still there.
    for (int width : {800, 1024}) {
        // The text after the first '|' (the title "Error" dropped) is what the box shows.
        const std::string shown =
            platform::Alert::wrap(alerts[0].substr(alerts[0].find('|') + 1), platform::Alert::charactersPerLine(width));
        EXPECT_EQ(shown.rfind("An error was encountered.  Please contact", 0), 0u) << width << ": " << shown;
    }
    EXPECT_NE(logText().find(" S]  -- Error on startup: " + description + "\n"), std::string::npos);
    EXPECT_FALSE(tessara::drawable::Window::exists());
}

TEST_F(AppTest, ErrorDuringTheFrameLoopTakesTheFatalPath) {
    system->failAtFrame = 3;
    EXPECT_EQ(runMain(), -1);
    EXPECT_EQ(system->frames, 2);
    const std::string description = "PlatformError: display lost";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Error|An error was encountered.  Please contact customer support.\n  Error: " + description);
    // An error in the frame loop is logged with the same start-up wording, and the window is still
    // destroyed exactly once.
    EXPECT_NE(logText().find(" S]  -- Error on startup: " + description + "\n"), std::string::npos);
    EXPECT_EQ(system->destroyed, 1);
    EXPECT_FALSE(tessara::drawable::Window::exists());
}

TEST_F(AppTest, StencilBitsSetting) {
    struct Case {
        const char* line;
        const char* firstCall;
        bool supported;
    };
    // No setting asks for 1 bit and 0 for none; a value that is not a number becomes -1 and, like
    // 0, counts as unsupported; 8 is passed through.
    const Case cases[] = {
        {"", "windowed stencil 1", true},
        {"stencilbits=0\n", "windowed stencil 0", false},
        {"stencilbits=lots\n", "windowed stencil -1", false},
        {"stencilbits=8\n", "windowed stencil 8", true},
    };
    for (const Case& c : cases) {
        // The stencil request is static, so it is reset before each case to keep one case's value
        // out of the next.
        tessara::drawable::Window::setStencilBits(1);
        std::ofstream(dir.file("settings.cfg")) << c.line;
        system->calls.clear();
        Quorvel app;
        // startup alone makes the window, so calls[0] is the first window request; cleanup closes
        // each case.
        app.startup();
        ASSERT_FALSE(system->calls.empty());
        EXPECT_EQ(system->calls[0], c.firstCall) << c.line;
        EXPECT_EQ(Quorvel::isStencilSupported(), c.supported) << c.line;
        app.cleanup();
    }
}

TEST_F(AppTest, CorruptedConfigurationEndsStartup) {
    // 1.dat is the configuration compiled into the program; its real bytes are copied before they
    // are replaced.
    auto original = util::ResourceArchive::findEmbedded("1.dat");
    ASSERT_TRUE(original);
    // sizeof kJunk - 1 leaves out the terminating null.
    static const unsigned char kJunk[] = "\x01\x02 not a configuration";
    static const util::EmbeddedFile kFiles[] = {{"1.dat", kJunk, kJunk + sizeof kJunk - 1}};
    // The archive is process-wide: the real table goes back in, however this test ends.
    static const std::vector<uint8_t> kOriginal = original->readAll();
    struct Restore {
        ~Restore() {
            const util::EmbeddedFile back[] = {{"1.dat", kOriginal.data(), kOriginal.data() + kOriginal.size()}};
            util::ResourceArchive::registerEmbedded(back, 1);
        }
    } restore;
    util::ResourceArchive::registerEmbedded(kFiles, 1);
    testing::internal::CaptureStdout();
    int status = runMain();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, -1);
    EXPECT_NE(out.find("Error loading: 1.dat"), std::string::npos);
    ASSERT_EQ(alerts.size(), 1u);
    // Only the start of the alert is fixed; the parse message after the class name is not checked.
    EXPECT_EQ(alerts[0].rfind("Error|An error was encountered.  Please contact customer support.\n  Error: "
                              "IllegalStateError: ",
                              0),
              0u);
    EXPECT_FALSE(tessara::drawable::Window::exists());
}

TEST_F(AppTest, VersionComesFromTheConfiguration) {
    Quorvel app;
    app.startup();
    // After startup the version has been read from the configuration, so it differs from "0".
    EXPECT_NE(Quorvel::sVersion, "0");
    EXPECT_NE(app.getGameState(), nullptr);
    app.cleanup();
}

// Without a log file the game still starts; the log goes to the standard error stream.
TEST_F(AppTest, UnwritableLogFileGoesToStandardError) {
    std::filesystem::create_directory(dir.file("vrelk.log"));  // a directory cannot be opened as the log
    system->closeAfterFrames = 2;
    testing::internal::CaptureStderr();
    const int status = runMain();
    const std::string err = testing::internal::GetCapturedStderr();
    // Status 0 and no alert: a log that cannot be made is a warning only.
    EXPECT_EQ(status, 0);
    EXPECT_NE(err.find(" W]  -- Could not create vrelk.log, logging to the standard error stream only: IOError: "
                       "vrelk.log (Is a directory)\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("High scores cannot be saved"), std::string::npos) << err;  // the folder itself is writable
    EXPECT_TRUE(alerts.empty());
}

// A working folder that vanished (or is read-only): the game starts, says in the log and once
// in the game that scores cannot be saved there, and plays on.
TEST_F(AppTest, VanishedWorkingFolderStartsAndSaysScoresCannotBeSaved) {
    // The working folder is removed while the test is still in it, so the log and the lock file
    // both fail with No such file or directory.
    std::filesystem::remove_all(dir.path());
    system->closeAfterFrames = 3;
    testing::internal::CaptureStderr();
    const int status = runMain();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(err.find("Could not create vrelk.log"), std::string::npos) << err;
    EXPECT_NE(err.find(" W]  -- High scores cannot be saved in this folder: highscores.dat.lock: No such file or "
                       "directory\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(alerts.empty());

    // A second startup, outside main, must show the notice as an info popup; its standard error is
    // captured only to keep it out of the test output.
    testing::internal::CaptureStderr();
    {
        Quorvel app;
        app.startup();
        EXPECT_EQ(app.getPopupType(), app::PopupHost::POPUP_INFO);
        ASSERT_NE(app.getActivePopup(), nullptr);
        app.cleanup();
    }
    testing::internal::GetCapturedStderr();
}

// The start-up check tries what a save does: a directory under the table's name, which no save can
// replace, is found at start, and the notice says why.
TEST_F(AppTest, ATableNoSaveCanReplaceIsFoundAtStartup) {
    // Each call runs main to log the notice, then starts the game again to check that the popup
    // gives the same reason after its first line.
    auto expectNotice = [&](const std::string& reason) {
        // frames is not reset between runs, so the close is set two frames past wherever frames
        // now stands.
        system->closeAfterFrames = system->frames + 2;
        EXPECT_EQ(runMain(), 0);
        EXPECT_NE(logText().find(" W]  -- High scores cannot be saved in this folder: " + reason + "\n"),
                  std::string::npos)
            << logText();

        Quorvel app;
        app.startup();
        EXPECT_EQ(app.getPopupType(), app::PopupHost::POPUP_INFO);
        ASSERT_NE(app.getActivePopup(), nullptr);
        EXPECT_EQ(app.getActivePopup()->getTextLabel()->getSourceText().value_or(""),
                  "High scores cannot be saved in this folder.\n" + reason);
        app.cleanup();
    };
    std::filesystem::create_directory(dir.file("highscores.dat"));
    expectNotice(std::filesystem::canonical(dir.file("highscores.dat")).string() + ": Is a directory");

    // Where no new file can be made in the table's folder, the table is named: neither its folder nor
    // the file a save would have made there. Here the table is a link into a folder on a disk where
    // no file is left to make, and the file the link leads to is named.
    std::filesystem::remove(dir.file("highscores.dat"));
    std::filesystem::create_directory(dir.file("full"));
    test::SmallDisk disk(dir.file("full"), "size=64k,nr_inodes=16");
    // Without the small disk the rest of the test is skipped rather than failed.
    if (!disk.unavailable().empty()) GTEST_SKIP() << "a full folder not tried: " << disk.unavailable();
    // The lock file is made before the disk is filled, so the failure falls on scores.dat itself.
    std::ofstream(dir.file("full/scores.dat.lock")).close();
    // The link target is relative to the link's folder, so highscores.dat leads to
    // full/scores.dat, which does not exist yet.
    std::filesystem::create_symlink("full/scores.dat", dir.file("highscores.dat"));
    ASSERT_TRUE(disk.fill(true));
    expectNotice(std::filesystem::canonical(dir.file("full")).string() + "/scores.dat: No space left on device");
}

TEST_F(AppTest, UnreadableHighScoresOnlyWarn) {
    std::ofstream(dir.file("settings.cfg")) << "loglevel=info\n";
    // Four bytes read as the version 2; an unknown version only warns, and the file is left in
    // place.
    std::ofstream(dir.file("highscores.dat"), std::ios::binary) << std::string("\0\0\0\2", 4);
    system->closeAfterFrames = 2;
    EXPECT_EQ(runMain(), 0);
    EXPECT_NE(logText().find(" W]  -- Could not load high scores: IOError: highscores.dat: Highscore file version not "
                             "recognized: 2\n"),
              std::string::npos)
        << logText();
    EXPECT_TRUE(std::filesystem::exists(dir.file("highscores.dat")));
}

// A damaged file under media/ is named in the fatal error.
TEST_F(AppTest, DamagedMediaFilesAreNamedInTheError) {
    // Each file is the first half of its built-in copy, so reading it ends early; the copy on disk
    // wins over the built-in one.
    for (const char* path : {"media/font.qxf", "media/misc/generic.qxt", "media/cursors/go.qxc"}) {
        SCOPED_TRACE(path);
        const auto builtIn = util::ResourceArchive::findEmbedded(path)->readAll();
        std::filesystem::create_directories(std::filesystem::path(dir.file(path)).parent_path());
        std::ofstream(dir.file(path), std::ios::binary)
            .write(reinterpret_cast<const char*>(builtIn.data()), std::streamsize(builtIn.size() / 2));
        alerts.clear();
        EXPECT_EQ(runMain(), -1);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find(std::string("Error: IOError: ") + path + ": "), std::string::npos) << alerts[0];
        EXPECT_NE(logText().find(std::string("Error on startup: IOError: ") + path + ": "), std::string::npos);
        // Removed so that the next path's run meets only its own damaged file.
        std::filesystem::remove(dir.file(path));
    }
}

TEST_F(AppTest, StartsWithTheGenericAndIntroBundles) {
    Quorvel app;
    app.startup();
    ASSERT_NE(app.getTextureSet(), nullptr);
    // After startup the title bundle is the current texture set; pictures of the two start-up
    // bundles are registered, the game-over title is not.
    EXPECT_EQ(app.getTextureSet()->getID(), "media/misc/intro.qxt");
    EXPECT_TRUE(tessara::drawable::TextureManager::contains("generic_bg"));
    EXPECT_TRUE(tessara::drawable::TextureManager::contains("splash"));
    EXPECT_FALSE(tessara::drawable::TextureManager::contains("title_gameover"));
    app.cleanup();
}

// The start-up bundles hold the panels and the title page: one that brings no pictures (a count
// of 0 or less, which the format makes an empty bundle) starts the game all the same, but is named
// in the log.
TEST_F(AppTest, StartUpBundlesWithoutPicturesAreNamedInTheLog) {
    std::filesystem::create_directories("media/misc");
    const auto count = [](int32_t n) {
        // The count as four big-endian bytes: -1 becomes FF FF FF FF.
        return std::string{char(uint32_t(n) >> 24), char(uint32_t(n) >> 16), char(uint32_t(n) >> 8), char(n)};
    };
    for (int32_t n : {0, -1, -3}) {
        SCOPED_TRACE(n);
        std::ofstream("media/misc/generic.qxt", std::ios::binary) << count(n);
        std::ofstream("media/misc/intro.qxt", std::ios::binary) << count(n);
        test::LogCapture log;
        Quorvel app;
        app.startup();
        EXPECT_TRUE(log.contains("WARNING Texture bundle holds no pictures: media/misc/generic.qxt"))
            << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("WARNING Texture bundle holds no pictures: media/misc/intro.qxt"));
        app.cleanup();
    }
}

// A damaged title bundle is read afresh each time start-up and the title page ask for it, and
// named once.
TEST_F(AppTest, ADamagedPhaseBundleIsNamedOnce) {
    const auto builtIn = util::ResourceArchive::findEmbedded("media/misc/intro.qxt")->readAll();
    std::filesystem::create_directories("media/misc");
    std::ofstream("media/misc/intro.qxt", std::ios::binary)
        .write(reinterpret_cast<const char*>(builtIn.data()), std::streamsize(builtIn.size() / 2));
    test::LogCapture log;
    system->closeAfterFrames = 5;
    EXPECT_EQ(runMain(), 0);
    std::vector<std::string> named;
    // Any line naming intro.qxt counts, so a second warning of any kind about it fails the test.
    for (const std::string& line : log.lines())
        if (line.find("intro.qxt") != std::string::npos) named.push_back(line);
    ASSERT_EQ(named.size(), 1u) << ::testing::PrintToString(named);
    EXPECT_EQ(named[0].rfind("WARNING Could not load texture bundle: IOError: media/misc/intro.qxt: ", 0), 0u)
        << named[0];
}

TEST_F(AppTest, NoSoundDeviceAlertsOnceAndPlaysOn) {
    // OpenAL reads its driver choice once per process, so the missing device is asked for by name.
    ui::SoundManager::resetForTesting("no such sound device");
    system->closeAfterFrames = 3;
    EXPECT_EQ(runMain(), 0);
    ASSERT_EQ(alerts.size(), 1u);
    // The alert's title names the sound failure, yet main still ends with 0 after three frames.
    EXPECT_EQ(alerts[0].rfind("Could Not Initialize Sound|", 0), 0u);
}

TEST_F(AppTest, BundleInTheWorkingDirectoryIsUsedInstead) {
    // A copy of the game bundle saved as the title bundle: its pictures must be the ones loaded.
    auto game = util::ResourceArchive::findEmbedded("media/misc/game.qxt");
    ASSERT_TRUE(game);
    std::filesystem::create_directories("media/misc");
    auto bytes = game->readAll();
    std::ofstream("media/misc/intro.qxt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Quorvel app;
    app.startup();
    // clock_face comes from the game bundle and splash from the built-in intro, so finding one and
    // not the other shows the copy on disk was read.
    EXPECT_TRUE(tessara::drawable::TextureManager::contains("clock_face"));
    EXPECT_FALSE(tessara::drawable::TextureManager::contains("splash"));
    app.cleanup();
}
