// Scripted runs of the real frame loop: the game's own window under Xvfb, input pushed into the
// platform keyboard and mouse, minimise and close flags set on the window system, and the game
// clock moved by hand between frames.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "AppTestSupport.h"
#include "Quorvel.h"
#include "app/PopupHost.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/ResourceNames.h"
#include "game/UserSettings.h"
#include "game/highscore/HighScoreManager.h"
#include "maze/Maze.h"
#include "platform/Alert.h"
#include "platform/DisplayLoss.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/SdlWindowSystem.h"
#include "support/LogCapture.h"
#include "support/LogToStderr.h"
#include "support/OtherXClient.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "tessara/drawable/Window.h"
#include "ui/Popup.h"
#include "ui/PopupInput.h"
#include "ui/QuitConfirmPopup.h"
#include "ui/Screen.h"
#include "ui/TileMazeRenderer.h"
#include "ui/screens/IntroScreen.h"
#include "ui/screens/LevelResultsScreen.h"

using namespace quorvel;
using K = game::GameStateConstants;

namespace {

// SDL's window system with minimise and close flags the test sets. The scripted mouse wins over
// whatever the X server reports (other tests share the display and move its pointer).
class FlagWindowSystem : public platform::SdlWindowSystem {
public:
    bool minimized = false;
    bool closeRequested = false;
    int mouseX = 0;
    int mouseY = 0;
    bool mouseDown = false;
    void processMessages() override {
        SdlWindowSystem::processMessages();
        platform::Mouse::motionTo(mouseX, mouseY);
        platform::Mouse::button(0, mouseDown);
    }
    bool isMinimized() override { return minimized || SdlWindowSystem::isMinimized(); }
    bool isCloseRequested() override { return closeRequested || SdlWindowSystem::isCloseRequested(); }
    void swapBuffers() override {
        if (beforeSwap) beforeSwap();
        SdlWindowSystem::swapBuffers();
    }
    std::function<void()> beforeSwap;  // what happens while the frame is finished (a slow frame)
};

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        auto ws = std::make_unique<FlagWindowSystem>();
        system = ws.get();
        platform::WindowSystem::install(std::move(ws));
        cwd = std::make_unique<test::ScopedCwd>(dir.path());
        std::ofstream(dir.file("settings.cfg")) << settings;
        platform::Alert::setHandler([this](const std::string& t, const std::string& m) { alerts.push_back(t + m); });
        game::highscore::HighScoreManager::reset();
        game::highscore::HighScoreManager::setHighScoreURL("https://127.0.0.1:9/highscore.php");
        tessara::drawable::Window::setStencilBits(1);
        app = std::make_unique<Quorvel>();
        app->startup();
        game::GameState::seedRandom(2024);
    }
    void TearDown() override {
        if (app) app->cleanup();
        app.reset();
        game::UserSettings::clear();
        cwd.reset();
        platform::WindowSystem::install(nullptr);
    }

    int phase() const { return app->getGameState()->getPhase(); }
    game::GameState& state() { return *app->getGameState(); }
    bool frame(int64_t millis = 16) {
        clock.advance(millis);
        return app->frame();
    }
    void frames(int n, int64_t millis = 16) {
        for (int i = 0; i < n; ++i) frame(millis);
    }
    // A key pressed and released within one frame.
    void key(int code, char32_t ch = 0) {
        platform::Keyboard::pushEvent({code, true, ch}, false);
        platform::Keyboard::pushEvent({code, false, ch}, false);
        frame();
    }
    void type(const std::string& text) {
        for (char c : text) {
            for (int code = 1; code < 0x60; ++code) {
                if (Quorvel::mapKeyToChar(code, false) == c) {
                    platform::Keyboard::pushEvent({code, true, 0}, false);
                    platform::Keyboard::pushEvent({code, false, 0}, false);
                    break;
                }
            }
        }
        frame();
    }
    void mouseTo(int x, int y) {
        system->mouseX = x;
        system->mouseY = y;
    }
    void mouseButton(bool down) { system->mouseDown = down; }
    void click(int x, int y) {
        mouseTo(x, y);
        mouseButton(true);
        frame();
        mouseButton(false);
        frame();
    }
    void clickWidget(const ui::widgets::Widget& w) { click(w.getX() + w.getWidth() / 2, w.getY() + 5); }
    // A page that goes on at any input takes presses once it has been on screen this long: a
    // frame puts the page made in the last one on screen, then the time goes by.
    void settle() {
        frame();
        frame(app::InputRouter::kPageSettleMillis);
    }
    // A key on the popup (or page) once it has been on screen a moment.
    void answer(int code) {
        settle();
        key(code);
    }
    // A button change as SDL delivers it, read at the next frame.
    static void pushMouseButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The last life lost: the death page that leads to the game over, on screen a while.
    void reachTheLastDeathPage() {
        startGame(2);
        state().addLives(1 - state().getNumLives());
        ASSERT_TRUE(runUntil(K::PHASE_END_LEVEL, 100));
        settle();
    }
    // A game to its end: the name typed and confirmed on the game-over page.
    void enterAName(const std::string& name) {
        reachTheLastDeathPage();
        key(0x39, U' ');
        ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_HIGHSCORE);
        settle();
        type(name);
        key(0x1C);
    }
    // The name entered while another copy holds the table's lock: the save fails, the score waits
    // in memory.
    void enterANameBehindTheLock(const std::string& name) {
        enterAName(name);
        ASSERT_EQ(savedNames().back(), name);
        ASSERT_FALSE(std::filesystem::exists(dir.file("highscores.dat")));
    }
    // After a double press on the last death page: the game-over page, its name entry still open
    // and nothing saved.
    void expectTheNameEntryWaits() {
        ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
        ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_HIGHSCORE);
        EXPECT_NE(app->getActivePopup(), nullptr) << "the second press confirmed an empty name";
        EXPECT_FALSE(std::filesystem::exists(dir.file("highscores.dat")));
    }
    std::vector<std::string> savedNames() {
        std::vector<std::string> names;
        if (const auto* scores = game::highscore::HighScoreManager::getAllScores()) {
            for (const auto& score : *scores) names.push_back(score.getUserName());
        }
        return names;
    }
    ui::screens::IntroScreen& title() {
        auto* page = dynamic_cast<ui::screens::IntroScreen*>(app->getActiveScreen());
        if (!page) throw std::runtime_error("not on the title page");
        return *page;
    }
    // From the title page to the first frame of play; `level` is set before the level is built.
    void startGame(int level = 1) {
        settle();
        clickWidget(*title().getStartGameButton());
        ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL_PREP);
        if (level != 1) state().setCurrentLevel(level);
        frame();
        ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL);
        settle();
        key(0x39, U' ');
        frame();
        ASSERT_EQ(phase(), K::PHASE_PLAY_LEVEL);
    }
    void console(const std::string& command) {
        key(0x29, U'`');
        ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_CONSOLE);
        type(command);
        key(0x1C);
    }
    // Frames until the phase is reached (or a limit of game time passes).
    bool runUntil(int wanted, int64_t millis = 16, int64_t limit = 200'000) {
        return runUntil([&] { return phase() == wanted; }, millis, limit);
    }
    template <class Predicate>
    bool runUntil(Predicate done, int64_t millis = 16, int64_t limit = 200'000) {
        for (int64_t t = 0; t < limit && !done(); t += millis) frame(millis);
        return done();
    }

    std::string settings = "letmebendit=1\nvolume=50\n";
    test::TempDir dir;
    std::unique_ptr<test::ScopedCwd> cwd;
    FlagWindowSystem* system = nullptr;
    std::vector<std::string> alerts;
    apptest::ManualClock clock;
    std::unique_ptr<Quorvel> app;
};

}  // namespace

TEST_F(GameRun, PhasesOfAGameFollowTheSuccessorTable) {
    EXPECT_EQ(phase(), K::PHASE_INTRO);
    EXPECT_TRUE(title().isDoneLoading());
    startGame();
    EXPECT_EQ(app->getActiveScreen(), app->getMazeRenderer());
    console("spinrobotspin");
    ASSERT_TRUE(runUntil([&] { return app->getPhaseMachine().getLevelOverTime() != 0; }, 33));
    EXPECT_EQ(app->getPhaseMachine().getMazeStatus(), game::GameEngine::STATUS_EXIT);
    // The bot clicks through the results and the loading page and goes on with level 2.
    ASSERT_TRUE(runUntil([&] { return state().getCurrentLevel() == 2 && phase() == K::PHASE_PLAY_LEVEL; }));
    EXPECT_EQ(state().getCurrentLevel(), 2);
    EXPECT_TRUE(state().isCheater());
    key(0x01);  // Escape: the quit question, then back to the title page
    ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_QUIT);
    EXPECT_EQ(dynamic_cast<ui::QuitConfirmPopup*>(app->getActivePopup()), nullptr);
    answer(0x1C);
    EXPECT_EQ(phase(), K::PHASE_INTRO);
    EXPECT_FALSE(state().isBotMode());
    // From the title: high scores continue back to the title, credits too.
    settle();
    clickWidget(*title().getHighScoreButton());
    EXPECT_EQ(phase(), K::PHASE_HIGHSCORES);
    settle();
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_INTRO);
    settle();
    clickWidget(*title().getCreditsButton());
    EXPECT_EQ(phase(), K::PHASE_CREDITS);
    settle();
    key(0x01);
    EXPECT_EQ(phase(), K::PHASE_INTRO);
    EXPECT_EQ(app->getActivePopup(), nullptr) << "quitting the credits needs no question";
}

TEST_F(GameRun, QuitQuestionFromEachPhase) {
    struct Case {
        int phase;
        bool popup;        // a question comes up
        int afterConfirm;  // phase after confirming (or straight away without a question)
    };
    const Case cases[] = {
        {K::PHASE_SETUP_LEVEL, true, K::PHASE_INTRO},
        {K::PHASE_PLAY_LEVEL, true, K::PHASE_INTRO},
        {K::PHASE_END_LEVEL, true, K::PHASE_INTRO},
        {K::PHASE_INTRO, true, K::PHASE_QUIT},
    };
    for (const Case& c : cases) {
        settle();
        if (c.phase != K::PHASE_INTRO) {
            clickWidget(*title().getStartGameButton());
            frame();
        }
        if (c.phase >= K::PHASE_PLAY_LEVEL) {
            settle();
            key(0x39, U' ');
            frame();
        }
        if (c.phase == K::PHASE_END_LEVEL) {
            console("runuptheladder 2");
        }
        ASSERT_EQ(phase(), c.phase);
        settle();
        key(0x01);
        ASSERT_NE(app->getActivePopup(), nullptr) << c.phase;
        EXPECT_EQ(app->getPopupType(), app::PopupHost::POPUP_QUIT);
        EXPECT_EQ(dynamic_cast<ui::QuitConfirmPopup*>(app->getActivePopup()) != nullptr, c.phase == K::PHASE_INTRO);
        answer(0x01);  // Escape cancels: nothing changes
        EXPECT_EQ(app->getActivePopup(), nullptr);
        EXPECT_EQ(phase(), c.phase);
        key(0x01);
        answer(0x1C);
        EXPECT_EQ(phase(), c.afterConfirm) << c.phase;
    }
    EXPECT_FALSE(app->isRunning());
}

TEST_F(GameRun, MinimisingPausesPlayOnly) {
    system->minimized = true;
    frames(3);
    EXPECT_EQ(app->getActivePopup(), nullptr) << "no pause on the title page";
    system->minimized = false;
    startGame();
    system->minimized = true;
    frames(3);
    ASSERT_NE(app->getActivePopup(), nullptr);
    EXPECT_EQ(app->getPopupType(), app::PopupHost::POPUP_PAUSE);
    ui::Popup* first = app->getActivePopup();
    frames(3);
    EXPECT_EQ(app->getActivePopup(), first) << "not opened again while open";
    system->minimized = false;
    answer(0x01);  // Escape resumes
    EXPECT_EQ(app->getActivePopup(), nullptr);
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL);
}

TEST_F(GameRun, APopupHeldHalfAMinuteCostsNothing) {
    startGame(2);
    frames(60, 50);
    const int points = state().getLevelPoints();
    const int64_t countdown = state().getFloodCountdown();
    const int64_t started = state().getLevelStartTime();
    ASSERT_GT(countdown, 0);
    key(0x29, U'`');
    ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_CONSOLE);
    frames(600, 50);  // 30 s under the popup
    key(0x01);
    EXPECT_EQ(state().getLevelPoints(), points);
    EXPECT_EQ(state().getLevelStartTime(), started);
    EXPECT_NEAR(static_cast<double>(state().getFloodCountdown()), static_cast<double>(countdown), 40.0);
    EXPECT_GT(state().getFloodCountdown(), countdown - 40);
}

TEST_F(GameRun, TheBotEscapesAtFastAndSlowFrames) {
    for (int64_t millis : {1, 66}) {
        if (phase() != K::PHASE_INTRO) {
            key(0x01);
            answer(0x1C);
        }
        startGame();
        console("spinrobotspin");
        maze::Maze& maze = *app->getGameEngine()->getMaze();
        maze::MazeCell* exit = maze.getEndCells().front();
        // The walk there at 66 ms frames; the last cells (where the stop happens) at the frame rate
        // of the case.
        ASSERT_TRUE(runUntil(
            [&] {
                maze::MazeCell* hero = app->getGameEngine()->getAvatarCurrent();
                return hero && maze.solvePath(hero, exit).getPathLength() <= 3;
            },
            66, 120'000));
        ASSERT_TRUE(runUntil([&] { return app->getPhaseMachine().getLevelOverTime() != 0; }, millis, 10'000)) << millis;
        EXPECT_EQ(app->getPhaseMachine().getMazeStatus(), game::GameEngine::STATUS_EXIT);
        const tessara::Point& at = app->getGameEngine()->getAvatarLocation();
        EXPECT_EQ(at.x, exit->getColumn() * 16 + 7) << millis;
        EXPECT_EQ(at.y, exit->getRow() * 16 + 15) << millis;
        ASSERT_TRUE(runUntil([&] { return state().getCurrentLevel() == 2; })) << "the bot goes on by itself";
    }
}

TEST_F(GameRun, DeathOnEveryLifeEndsInGameOverAndANameInTheTable) {
    startGame(2);
    int deaths = 0;
    while (phase() != K::PHASE_GAME_OVER && deaths < 5) {
        ASSERT_TRUE(runUntil(K::PHASE_END_LEVEL, 100));
        EXPECT_EQ(app->getPhaseMachine().getMazeStatus(), game::GameEngine::STATUS_DEAD);
        ++deaths;
        EXPECT_EQ(state().getNumLives(), 3 - deaths);
        settle();
        key(0x39, U' ');
        frames(2);
    }
    EXPECT_EQ(deaths, 3);
    ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
    ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_HIGHSCORE);
    settle();
    type("ada");
    key(0x1C);
    EXPECT_EQ(app->getActivePopup(), nullptr);
    const auto* scores = game::highscore::HighScoreManager::getAllScores();
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->size(), 1u);
    EXPECT_EQ(scores->back().getUserName(), "ada");
    EXPECT_EQ(scores->back().getHighestLevel(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.file("highscores.dat")));
    settle();
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_HIGHSCORES);
    settle();
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_CREDITS);
    settle();
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_INTRO);
}

namespace {

// Another process holding the table's lock the way a second copy of the game does during its
// save (flock on its own descriptor), until released or destroyed.
class LockHeldElsewhere {
public:
    explicit LockHeldElsewhere(const std::string& path) {
        int ready[2];
        int release[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
        mChild = fork();
        if (mChild == 0) {
            // Only system calls here: the test process runs other threads.
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            ::close(release[1]);
            char c;
            (void)!::read(release[0], &c, 1);  // until the test closes its end
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char held = 'n';
        mHeld = mChild > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
        mRelease = release[1];
    }
    ~LockHeldElsewhere() { release(); }
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;
    bool held() const { return mHeld; }
    void release() {
        if (mRelease < 0) return;
        ::close(mRelease);
        mRelease = -1;
        if (mChild > 0) waitpid(mChild, nullptr, 0);
    }

private:
    pid_t mChild = -1;
    int mRelease = -1;
    bool mHeld = false;
};

}  // namespace

// Another copy of the game holds the table's lock from before this game ends until after it has
// closed: the save at the name entry and the last try at closing both fail, and the log names the
// lost score and the file.
TEST_F(GameRun, AScoreThatCannotBeSavedByTheCloseIsNamedInTheLog) {
    game::highscore::HighScoreManager::setLockWait(std::chrono::milliseconds(50));
    test::LogCapture log;
    LockHeldElsewhere other("highscores.dat.lock");
    ASSERT_TRUE(other.held());
    reachTheLastDeathPage();
    key(0x39, U' ');
    ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
    ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_HIGHSCORE);
    settle();
    type("ada");
    key(0x1C);
    const std::string lockWait =
        "IOError: Could not save the high scores: " + std::filesystem::canonical(dir.path()).string() +
        "/highscores.dat.lock: another copy of the game kept it locked for 50 ms";
    EXPECT_TRUE(log.contains("WARNING Could not process high score: " + lockWait))
        << ::testing::PrintToString(log.lines());
    ASSERT_NE(game::highscore::HighScoreManager::getAllScores(), nullptr);
    const std::string score = game::highscore::HighScoreManager::getAllScores()->back().toString();
    EXPECT_EQ(score.rfind("ada\t", 0), 0u);

    system->closeRequested = true;
    EXPECT_FALSE(frame());
    app->cleanup();
    EXPECT_TRUE(log.contains("WARNING Lost the high score " + score + ", not saved: " + lockWait))
        << ::testing::PrintToString(log.lines());
    other.release();
    EXPECT_FALSE(std::filesystem::exists(dir.file("highscores.dat")));
}

// Another program destroys the game's window while a score waits for another copy's lock, which
// that copy still holds: the game ends at once, as without its display, after the last try of a
// close, and the log names the score it could not keep and why.
TEST_F(GameRun, AScoreWaitingWhenTheWindowIsDestroyedIsNamedInTheLog) {
    game::highscore::HighScoreManager::setLockWait(std::chrono::milliseconds(50));
    LockHeldElsewhere other("highscores.dat.lock");
    ASSERT_TRUE(other.held());
    enterANameBehindTheLock("ada");
    // A process of its own, run afresh up to here, with the action the program registers at start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::LogToStderr copy;
            platform::DisplayLoss::setAction(&Quorvel::displayLost);
            test::destroyWindowFromAnotherClient(test::currentGlWindowId());
            for (int i = 0; i < 50; ++i) {
                frame();
                test::syncGameDisplay();
            }
        },
        ::testing::ExitedWithCode(platform::DisplayLoss::kExitStatus),
        "\nSEVERE Lost the game's window: X error [^\n]+\nWARNING Lost the high score ada\t[0-9]+\t[0-9]+, not "
        "saved: IOError: Could not save the high scores: /[^\n]*/highscores.dat.lock: another copy of the game kept it "
        "locked for 50 ms\n");
}

// The same, with the other copy done before the window goes: saving needs no display, and the
// score that waited is in the table when the game has ended.
TEST_F(GameRun, AScoreWaitingWhenTheWindowIsDestroyedIsSavedOnceTheLockIsFree) {
    game::highscore::HighScoreManager::setLockWait(std::chrono::milliseconds(50));
    LockHeldElsewhere other("highscores.dat.lock");
    ASSERT_TRUE(other.held());
    enterANameBehindTheLock("ada");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::LogToStderr copy;
            platform::DisplayLoss::setAction([](const std::string& reason) {
                Quorvel::displayLost(reason);
                // What the table on disk holds as the process ends, read afresh.
                using game::highscore::HighScoreManager;
                HighScoreManager::reset();
                HighScoreManager::loadScores();
                std::cerr << "in the table:";
                if (const auto* scores = HighScoreManager::getAllScores())
                    for (const auto& s : *scores) std::cerr << " " << s.getUserName();
                std::cerr << std::endl;
            });
            other.release();
            test::destroyWindowFromAnotherClient(test::currentGlWindowId());
            for (int i = 0; i < 50; ++i) {
                frame();
                test::syncGameDisplay();
            }
        },
        ::testing::ExitedWithCode(platform::DisplayLoss::kExitStatus),
        "\nSEVERE Lost the game's window: X error [^\n]+\nin the table: ada\n$");
}

// A score that cannot be saved is told at once, over the game-over page: that it was not saved,
// the save's own reason, and that the game tries again when it closes. It is told once: the pages
// then go on as always. Each score whose save fails is told; one saved once the cause has gone is
// not, and that save keeps the score that waited too.
TEST_F(GameRun, AScoreThatCannotBeSavedIsToldOnScreenOnce) {
    using game::highscore::HighScoreManager;
    HighScoreManager::setLockWait(std::chrono::milliseconds(50));
    // The table lives on a small disk of its own where one can be mounted.
    std::filesystem::create_directory(dir.file("disk"));
    test::SmallDisk disk(dir.file("disk"), "size=256k");
    std::filesystem::create_symlink("disk/scores.dat", dir.file("highscores.dat"));
    const std::string table = dir.file("disk/scores.dat");

    // What a save says now, as the manager gives it.
    auto saveError = [] {
        try {
            HighScoreManager::saveScores();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("(the save worked)");
    };
    auto stored = [&] {
        std::ifstream in(table, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    struct Cause {
        const char* what;
        std::function<std::string()> make;  // why it cannot be made here, or ""
        std::function<void()> undo;
    };
    std::optional<LockHeldElsewhere> otherCopy;
    const Cause causes[] = {
        {"another copy holds the lock",
         [&] {
             otherCopy.emplace(dir.file("disk/scores.dat.lock"));
             return otherCopy->held() ? "" : "the lock could not be taken";
         },
         [&] { otherCopy.reset(); }},
        {"the disk is full",
         [&] {
             if (!disk.unavailable().empty()) return disk.unavailable();
             return disk.fill() ? std::string() : std::string("the disk could not be filled");
         },
         [&] { std::filesystem::remove(dir.file("disk/filler")); }},
    };
    const std::pair<std::string, std::string> names[] = {{"ada", "bea"}, {"cyd", "dot"}};
    for (size_t i = 0; i < std::size(causes); ++i) {
        const Cause& c = causes[i];
        SCOPED_TRACE(c.what);
        const std::string notMade = c.make();
        if (!notMade.empty()) {
            std::cout << "not tried: " << c.what << ": " << notMade << "\n";
            continue;
        }
        const auto& [failing, saved] = names[i];
        ASSERT_NO_FATAL_FAILURE(enterAName(failing));
        const std::string why = saveError();
        ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
        ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_INFO) << "nothing told on screen";
        ui::Popup* notice = app->getActivePopup();
        ASSERT_NE(notice, nullptr) << "nothing told on screen";
        EXPECT_EQ(notice->getTitleLabel()->getSourceText().value_or(""), "High Score");
        EXPECT_EQ(notice->getTextLabel()->getSourceText().value_or(""),
                  "Your score could not be saved.\n" + why + "\nThe game will try again to save it when it closes.");
        frames(20);
        EXPECT_EQ(app->getActivePopup(), notice);
        answer(0x1C);
        EXPECT_EQ(app->getActivePopup(), nullptr);
        frames(20);
        EXPECT_EQ(app->getActivePopup(), nullptr) << "told again";
        EXPECT_EQ(phase(), K::PHASE_GAME_OVER);
        settle();
        key(0x39, U' ');
        ASSERT_EQ(phase(), K::PHASE_HIGHSCORES);
        EXPECT_EQ(app->getActivePopup(), nullptr);
        settle();
        key(0x01);
        ASSERT_EQ(phase(), K::PHASE_INTRO);

        c.undo();
        ASSERT_NO_FATAL_FAILURE(enterAName(saved));
        EXPECT_EQ(app->getActivePopup(), nullptr) << "a score that was saved was told";
        for (const std::string& name : {failing, saved})
            EXPECT_NE(stored().find(name), std::string::npos) << name << " is not in the table";
        settle();
        key(0x39, U' ');
        settle();
        key(0x01);
        ASSERT_EQ(phase(), K::PHASE_INTRO);
    }
}

TEST_F(GameRun, CheatersGetNoNameEntry) {
    startGame(2);
    console("grabsomeapples");
    EXPECT_EQ(state().getNumLives(), 13);
    state().addLives(1 - state().getNumLives());
    ASSERT_TRUE(runUntil(K::PHASE_END_LEVEL, 100));
    settle();
    key(0x39, U' ');
    ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
    ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_INFO);
    auto* popup = app->getActivePopup();
    EXPECT_EQ(popup->getTitleLabel()->getSourceText().value_or(""), "High Score");
    EXPECT_EQ(popup->getTextLabel()->getSourceText().value_or(""), "Cheaters don't get highscores!");
    answer(0x1C);
    EXPECT_EQ(game::highscore::HighScoreManager::getAllScores(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("highscores.dat")));
}

// Tells when the page it stands on is dropped.
class DropWitness : public ui::widgets::Widget {
public:
    explicit DropWitness(bool& dropped) : mDropped(dropped) {}
    ~DropWitness() override { mDropped = true; }
    void render(ui::AbstractScreen&) override {}

private:
    bool& mDropped;
};

// A page replaced in a frame (the title page, from its own button) lives on until the next frame
// begins, so no page is dropped while its own code may still run; and the menu action that was
// acted on has been taken off it.
TEST_F(GameRun, AReplacedPageLivesUntilTheNextFrameBegins) {
    ui::screens::IntroScreen* page = &title();
    bool dropped = false;
    page->addWidget(std::make_unique<DropWitness>(dropped), 0, 0);
    const ui::widgets::Widget& button = *page->getHighScoreButton();
    settle();
    mouseTo(button.getX() + button.getWidth() / 2, button.getY() + 5);
    mouseButton(true);
    frame();
    mouseButton(false);
    frame();  // the click: the high-score page replaces the title page
    ASSERT_EQ(phase(), K::PHASE_HIGHSCORES);
    EXPECT_NE(app->getActiveScreen(), page);
    ASSERT_FALSE(dropped) << "the page went in the frame that replaced it";
    EXPECT_EQ(page->getAction(), ui::screens::IntroScreen::ACTION_NONE) << "the action stayed on the page";
    frame();
    EXPECT_TRUE(dropped);
}

TEST_F(GameRun, LevelJumpLandsOnTheLevelAsked) {
    startGame();
    for (int n : {2, 49, 50, 51, 52, 100, 101}) {
        ASSERT_EQ(phase(), K::PHASE_PLAY_LEVEL);
        console("runuptheladder " + std::to_string(n));
        ASSERT_EQ(phase(), K::PHASE_END_LEVEL) << n;
        settle();
        key(0x39, U' ');
        frame();
        ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL);
        EXPECT_EQ(state().getDisplayLevel(), n);
        settle();
        key(0x39, U' ');
        frame();
    }
    console("runuptheladder 10001");
    console("runuptheladder many");
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL);
    EXPECT_EQ(state().getDisplayLevel(), 101);
}

TEST_F(GameRun, QuittingDuringTheRunOnForgetsIt) {
    startGame(2);
    ASSERT_TRUE(runUntil(K::PHASE_PLAY_LEVEL));
    // Drown, then quit while the flood runs on.
    while (app->getPhaseMachine().getLevelOverTime() == 0) frame(100);
    key(0x01);
    answer(0x1C);
    ASSERT_EQ(phase(), K::PHASE_INTRO);
    startGame();
    frames(200, 20);
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL) << "the old death ended the new level";
    // The console's skip during the run-on leaves none behind either.
    key(0x01);
    answer(0x1C);
    startGame(2);
    while (app->getPhaseMachine().getLevelOverTime() == 0) frame(100);
    console("runuptheladder 3");
    EXPECT_EQ(phase(), K::PHASE_END_LEVEL);
    EXPECT_EQ(app->getPhaseMachine().getLevelOverTime(), 0);
}

TEST_F(GameRun, ClosingTheWindowEndsTheLoopFromAnyPhase) {
    startGame();
    system->closeRequested = true;
    EXPECT_FALSE(frame());
    EXPECT_EQ(phase(), K::PHASE_QUIT);
}

TEST_F(GameRun, MouseSteersButNotThroughThePagesButton) {
    startGame();
    // The maze view's own quit button takes the press: a question, no steering.
    const ui::widgets::Button& quit = *app->getMazeRenderer()->getQuitButton();
    clickWidget(quit);
    ASSERT_EQ(app->getPopupType(), app::PopupHost::POPUP_QUIT);
    EXPECT_EQ(app->getPlayInput().getWalkTarget(), nullptr);
    EXPECT_FALSE(app->getPlayInput().isSteeringByMouse());
    answer(0x01);

    // Held over a cell at most two turns away: the walk target and the "go" cursor. Level 1 is
    // 10 x 10 cells of 60 pixels.
    maze::Maze& maze = *app->getGameEngine()->getMaze();
    maze::MazeCell* hero = app->getGameEngine()->getAvatarCurrent();
    maze::MazeCell* near = nullptr;
    for (int c = 0; c < maze.getColumns() && !near; ++c)
        for (int r = 0; r < maze.getRows() && !near; ++r)
            if ((c || r) && maze.getTurnCount(hero, maze.getCell(c, r)) == 2) near = maze.getCell(c, r);
    ASSERT_NE(near, nullptr);
    mouseTo(near->getColumn() * 60 + 30, near->getRow() * 60 + 30);
    mouseButton(true);
    frame();
    EXPECT_TRUE(app->getPlayInput().isSteeringByMouse());
    EXPECT_EQ(app->getPlayInput().getWalkTarget(), near);
    const platform::NativeCursor* go = app->getCurrentCursor();
    // Dragged over the status panel (no cell) and released there: the target stays.
    mouseTo(700, 300);
    frame();
    EXPECT_NE(app->getCurrentCursor(), go);
    mouseButton(false);
    frame();
    EXPECT_FALSE(app->getPlayInput().isSteeringByMouse());
    EXPECT_EQ(app->getPlayInput().getWalkTarget(), near);
    ASSERT_TRUE(runUntil([&] { return app->getPlayInput().getWalkTarget() == nullptr; }, 40, 60'000));
    EXPECT_EQ(app->getGameEngine()->getAvatarCurrent(), near);
    EXPECT_EQ(app->getGameEngine()->getAvatarLocation().x, near->getColumn() * 16 + 7);
    EXPECT_EQ(app->getGameEngine()->getAvatarLocation().y, near->getRow() * 16 + 15);
    EXPECT_EQ(app->getPlayInput().getDirection(), app::PlayInput::CENTER);
}

TEST_F(GameRun, AClickWithinOneFrameStartsAGame) {
    settle();
    const ui::widgets::Button& start = *title().getStartGameButton();
    const int x = start.getX() + start.getWidth() / 2, y = start.getY() + 5;
    mouseTo(x, y);
    frame();
    // Press and release both arrive before one frame: the press is read in that frame, the
    // release in the same or the next.
    pushMouseButton(true, x, y);
    pushMouseButton(false, x, y);
    frames(2);
    EXPECT_TRUE(phase() == K::PHASE_SETUP_LEVEL_PREP || phase() == K::PHASE_SETUP_LEVEL) << phase();
}

TEST_F(GameRun, AClickOverACellWithinOneFrameMakesItTheWalkTarget) {
    startGame();
    maze::Maze& maze = *app->getGameEngine()->getMaze();
    maze::MazeCell* hero = app->getGameEngine()->getAvatarCurrent();
    maze::MazeCell* target = nullptr;
    for (int c = 0; c < maze.getColumns() && !target; ++c)
        for (int r = 0; r < maze.getRows() && !target; ++r)
            if (maze.getCell(c, r) != hero && maze.getTurnCount(hero, maze.getCell(c, r)) <= 2)
                target = maze.getCell(c, r);
    ASSERT_NE(target, nullptr);
    const int x = target->getColumn() * 60 + 30, y = target->getRow() * 60 + 30;
    mouseTo(x, y);
    pushMouseButton(true, x, y);
    pushMouseButton(false, x, y);
    frames(2);
    EXPECT_FALSE(app->getInputRouter().isMouseDown());
    EXPECT_EQ(app->getPlayInput().getWalkTarget(), target);
}

// The mouse released over a neighbouring cell just as the hero has crossed into it: he goes on
// to its resting point and stops there, at fast and slow frames alike.
TEST_F(GameRun, ReleasingOverANeighbourEndsAtItsRestingPoint) {
    startGame();
    maze::Maze& maze = *app->getGameEngine()->getMaze();
    maze::MazeCell* home = app->getGameEngine()->getAvatarCurrent();
    const tessara::Point& at = app->getGameEngine()->getAvatarLocation();
    auto atRest = [&](const maze::MazeCell* cell) {
        return at.x == cell->getColumn() * 16 + 7 && at.y == cell->getRow() * 16 + 15;
    };
    app::PlayInput& input = app->getPlayInput();
    int straddled = 0;
    for (int64_t millis : {1, 16, 66}) {
        for (int side = app::PlayInput::NORTH; side <= app::PlayInput::WEST; ++side) {
            if (home->hasWall(side)) continue;
            maze::MazeCell* next = maze.getRelativeCell(home, side);
            ASSERT_NE(next, nullptr);
            // Standing on an exit ends the level.
            if (std::find(maze.getEndCells().begin(), maze.getEndCells().end(), next) != maze.getEndCells().end())
                continue;
            // Back home first.
            input.setWalkTarget(home);
            ASSERT_TRUE(runUntil([&] { return input.getWalkTarget() == nullptr; }, millis, 5'000));
            ASSERT_TRUE(atRest(home));
            mouseTo(next->getColumn() * 60 + 30, next->getRow() * 60 + 30);
            mouseButton(true);
            ASSERT_TRUE(runUntil([&] { return app->getGameEngine()->getAvatarCurrent() == next; }, millis, 5'000));
            if (!atRest(next)) ++straddled;
            mouseButton(false);
            EXPECT_TRUE(runUntil([&] { return input.getWalkTarget() == nullptr; }, millis, 2'000))
                << millis << " ms frames, side " << side;
            EXPECT_TRUE(atRest(next)) << millis << " ms frames, side " << side << ": at " << at.x << "," << at.y;
            EXPECT_EQ(input.getDirection(), app::PlayInput::CENTER);
        }
    }
    EXPECT_GT(straddled, 0) << "no case released the mouse before the resting point";
}

// A page that goes on at any input takes only presses that begin once it has been shown a moment:
// the second press of a double press on the results page does not skip the journal page.
TEST_F(GameRun, ADoublePressOnTheResultsDoesNotSkipTheJournal) {
    const int x = 300, y = 300;  // the page's empty middle
    const std::function<void()> presses[] = {[&] { key(0x39, U' '); }, [&] { click(x, y); }};
    startGame();
    for (const auto& press : presses) {
        console("runuptheladder 2");
        ASSERT_EQ(phase(), K::PHASE_END_LEVEL);
        settle();
        press();
        frame();
        ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL) << "the first press goes on to the journal";
        press();
        frames(10);
        EXPECT_EQ(phase(), K::PHASE_SETUP_LEVEL) << "the second press skipped the journal";
        settle();
        press();
        frames(2);
        EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL);
    }
}

// The second Return of a quick double press on the last death page was meant for that page: the
// name entry opens with the game-over page and takes nothing the player made before seeing it.
TEST_F(GameRun, ADoubleReturnOnTheLastDeathPageLeavesTheNameEntryOpen) {
    reachTheLastDeathPage();
    key(0x1C);
    ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
    frame(104);
    key(0x1C);  // 120 ms after the first
    frames(3);
    expectTheNameEntryWaits();
    settle();
    type("ada");
    key(0x1C);
    EXPECT_EQ(app->getActivePopup(), nullptr);
    EXPECT_EQ(savedNames(), std::vector<std::string>{"ada"});
}

// Slow frames: the level is built in the frame that first shows the journal page. A press made
// before that frame reached the screen is not the journal's, however late it is read; nor is a
// click made during a later slow frame, read only after it; a press made a moment after the
// page was seen is.
TEST_F(GameRun, APressCountsFromWhenThePageWasSeenAfterASlowFrame) {
    settle();
    const ui::widgets::Button& start = *title().getStartGameButton();
    const int x = start.getX() + start.getWidth() / 2, y = start.getY() + 5;
    click(x, y);
    ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL_PREP);
    system->beforeSwap = [&] { clock.advance(500); };
    frame();
    ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL);
    const int64_t seen = clock.now();
    platform::Keyboard::pushEvent({0x39, true, U' ', seen - 100}, false);
    platform::Keyboard::pushEvent({0x39, false, U' ', seen - 90}, false);
    system->beforeSwap = [&] {
        clock.advance(100);
        pushMouseButton(true, x, y);
        pushMouseButton(false, x, y);
        clock.advance(400);
    };
    frame();
    system->beforeSwap = nullptr;
    frames(3);
    ASSERT_GE(clock.now() - seen, app::InputRouter::kPageSettleMillis) << "the click is read late";
    EXPECT_EQ(phase(), K::PHASE_SETUP_LEVEL) << "a press made before the page was seen skipped it";
    platform::Keyboard::pushEvent({0x39, true, U' ', seen + 350}, false);
    platform::Keyboard::pushEvent({0x39, false, U' ', seen + 360}, false);
    frames(2);
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL);
}

// The credits end by themselves while the mouse is held: its release on the title page, and a
// click made just after it appears, start no game; the title page's buttons work once it settles.
TEST_F(GameRun, AClickAsTheCreditsEndStartsNoGame) {
    settle();
    const ui::widgets::Button& start = *title().getStartGameButton();
    const int x = start.getX() + start.getWidth() / 2, y = start.getY() + 5;
    clickWidget(*title().getCreditsButton());
    ASSERT_EQ(phase(), K::PHASE_CREDITS);
    settle();
    mouseTo(x, y);  // where Start Game will be
    mouseButton(true);
    ASSERT_TRUE(runUntil(K::PHASE_INTRO, 100, 120'000));
    mouseButton(false);
    frames(3);
    EXPECT_EQ(phase(), K::PHASE_INTRO) << "the release of a press on the credits started a game";
    clickWidget(*title().getStartGameButton());
    frames(3);
    EXPECT_EQ(phase(), K::PHASE_INTRO) << "a click at once after the title page appeared started a game";
    settle();
    clickWidget(*title().getStartGameButton());
    EXPECT_EQ(phase(), K::PHASE_SETUP_LEVEL_PREP);
}

namespace {

// The game with a controller: SDL's virtual joystick with two axes and two buttons, set by the
// test and read by the game through the real event pump.
class ControllerRun : public GameRun {
protected:
    void SetUp() override {
        // No window manager gives the window the focus under Xvfb.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
        ASSERT_EQ(device, 0) << "the virtual joystick must be the first: " << SDL_GetError();
        settings += "usejoystick=true\n";
        GameRun::SetUp();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        GameRun::TearDown();
        if (stick) SDL_JoystickClose(stick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
    }
    void button(int b, bool down) { ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0), 0); }
    void stickX(int16_t x) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, x), 0); }
    // A button change as the event queue delivers it.
    void pushButton(int b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.which = SDL_JoystickInstanceID(stick);
        e.jbutton.button = static_cast<Uint8>(b);
        e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    int device = -1;
    SDL_Joystick* stick = nullptr;
};

}  // namespace

TEST_F(ControllerRun, EachPressGoesOnOnePage) {
    button(0, true);
    frames(3);
    EXPECT_EQ(phase(), K::PHASE_INTRO) << "a press as the title page appears counts";
    button(0, false);
    settle();
    button(0, true);
    frame();
    ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL_PREP);
    frames(30);
    EXPECT_EQ(phase(), K::PHASE_SETUP_LEVEL) << "a held button went on again";
    button(0, false);
    frames(2);
    button(0, true);
    frames(2);
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL);
    button(0, false);
    frame();
}

TEST_F(ControllerRun, APressAndReleaseWithinOneFrameCounts) {
    settle();
    pushButton(0, true);
    pushButton(0, false);
    frame();
    EXPECT_TRUE(phase() == K::PHASE_SETUP_LEVEL_PREP || phase() == K::PHASE_SETUP_LEVEL) << phase();
}

// Button 0 confirms the popup; held on, it presses nothing on the page beneath.
TEST_F(ControllerRun, APressThatConfirmsAPopupActsOnce) {
    struct Case {
        const char* name;
        int popup;
        int page;  // the phase that must stay
    };
    const Case cases[] = {{"quit question", app::PopupHost::POPUP_QUIT, K::PHASE_INTRO},
                          {"name entry", app::PopupHost::POPUP_HIGHSCORE, K::PHASE_GAME_OVER}};
    for (const Case& c : cases) {
        if (c.popup == app::PopupHost::POPUP_QUIT) {
            startGame();
            key(0x01);
        } else {
            startGame(2);
            state().addLives(1 - state().getNumLives());
            ASSERT_TRUE(runUntil(K::PHASE_END_LEVEL, 100));
            settle();
            key(0x39, U' ');
        }
        ASSERT_EQ(app->getPopupType(), c.popup) << c.name;
        // The popup has been seen, and so has the page beneath: only the popup step keeps the
        // press from that page.
        settle();
        button(0, true);
        frame();
        EXPECT_EQ(app->getActivePopup(), nullptr) << c.name;
        frames(40);
        EXPECT_EQ(phase(), c.page) << c.name;
        button(0, false);
        frames(2);
        EXPECT_EQ(phase(), c.page) << c.name;
    }
}

// Button 0 pressed twice on the last death page: the second press does not confirm the name entry
// that came up with the game-over page.
TEST_F(ControllerRun, ADoublePressOnTheLastDeathPageLeavesTheNameEntryOpen) {
    reachTheLastDeathPage();
    button(0, true);
    frame();
    ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
    button(0, false);
    frame(50);
    button(0, true);
    frame(50);
    button(0, false);
    frames(3);
    expectTheNameEntryWaits();
    settle();
    type("ada");
    button(0, true);
    frame();
    button(0, false);
    frame();
    EXPECT_EQ(app->getActivePopup(), nullptr);
    EXPECT_EQ(savedNames(), std::vector<std::string>{"ada"});
}

TEST_F(ControllerRun, StickSteersWhileButtonZeroIsUp) {
    startGame();
    stickX(32767);
    frame();
    EXPECT_EQ(app->getPlayInput().getDirection(), app::PlayInput::EAST);
    button(0, true);
    frames(3);
    EXPECT_EQ(app->getPlayInput().getDirection(), app::PlayInput::CENTER);
    button(0, false);
    frame();
    EXPECT_EQ(app->getPlayInput().getDirection(), app::PlayInput::EAST);
}
