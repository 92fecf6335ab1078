// Scripted runs of the real frame loop: the game's own window under Xvfb, input pushed into the
// platform keyboard and mouse, minimise and close flags set on the window system, and the game
// clock moved by hand between frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "Quorvel.h"
#include "UserSettings.h"
#include "game/GameEngine.h"
#include "game/GameState.h"
#include "game/highscore/HighScoreManager.h"
#include "maze/Maze.h"
#include "platform/Alert.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/SdlWindowSystem.h"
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
};

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        auto ws = std::make_unique<FlagWindowSystem>();
        system = ws.get();
        platform::WindowSystem::install(std::move(ws));
        cwd = std::make_unique<test::ScopedCwd>(dir.path());
        std::ofstream(dir.file("settings.cfg")) << "letmebendit=1\nvolume=50\n";
        platform::Alert::setHandler([this](const std::string& t, const std::string& m) { alerts.push_back(t + m); });
        game::highscore::HighScoreManager::reset();
        game::highscore::HighScoreManager::setHighScoreURL("https://127.0.0.1:9/highscore.php");
        Quorvel::mStencilBits = 1;
        app = std::make_unique<Quorvel>();
        app->startup();
        game::GameState::seedRandom(2024);
    }
    void TearDown() override {
        app->cleanup();
        app.reset();
        UserSettings::clear();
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
    ui::screens::IntroScreen& title() {
        auto* page = dynamic_cast<ui::screens::IntroScreen*>(app->getActiveScreen());
        if (!page) throw std::runtime_error("not on the title page");
        return *page;
    }
    // From the title page to the first frame of play; `level` is set before the level is built.
    void startGame(int level = 1) {
        clickWidget(*title().getStartGameButton());
        ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL_PREP);
        if (level != 1) state().setCurrentLevel(level);
        frame();
        ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL);
        key(0x39, U' ');
        frame();
        ASSERT_EQ(phase(), K::PHASE_PLAY_LEVEL);
    }
    void console(const std::string& command) {
        key(0x29, U'`');
        ASSERT_EQ(app->getPopupType(), Quorvel::POPUP_CONSOLE);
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
    ASSERT_EQ(app->getPopupType(), Quorvel::POPUP_QUIT);
    EXPECT_EQ(dynamic_cast<ui::QuitConfirmPopup*>(app->getActivePopup()), nullptr);
    key(0x1C);
    EXPECT_EQ(phase(), K::PHASE_INTRO);
    EXPECT_FALSE(state().isBotMode());
    // From the title: high scores continue back to the title, credits too.
    clickWidget(*title().getHighScoreButton());
    EXPECT_EQ(phase(), K::PHASE_HIGHSCORES);
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_INTRO);
    clickWidget(*title().getCreditsButton());
    EXPECT_EQ(phase(), K::PHASE_CREDITS);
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
        if (c.phase != K::PHASE_INTRO) {
            clickWidget(*title().getStartGameButton());
            frame();
        }
        if (c.phase >= K::PHASE_PLAY_LEVEL) {
            key(0x39, U' ');
            frame();
        }
        if (c.phase == K::PHASE_END_LEVEL) {
            console("runuptheladder 2");
        }
        ASSERT_EQ(phase(), c.phase);
        key(0x01);
        ASSERT_NE(app->getActivePopup(), nullptr) << c.phase;
        EXPECT_EQ(app->getPopupType(), Quorvel::POPUP_QUIT);
        EXPECT_EQ(dynamic_cast<ui::QuitConfirmPopup*>(app->getActivePopup()) != nullptr, c.phase == K::PHASE_INTRO);
        key(0x01);  // Escape cancels: nothing changes
        EXPECT_EQ(app->getActivePopup(), nullptr);
        EXPECT_EQ(phase(), c.phase);
        key(0x01);
        key(0x1C);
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
    EXPECT_EQ(app->getPopupType(), Quorvel::POPUP_PAUSE);
    ui::Popup* first = app->getActivePopup();
    frames(3);
    EXPECT_EQ(app->getActivePopup(), first) << "not opened again while open";
    system->minimized = false;
    key(0x01);  // Escape resumes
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
    ASSERT_EQ(app->getPopupType(), Quorvel::POPUP_CONSOLE);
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
            key(0x1C);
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
        key(0x39, U' ');
        frames(2);
    }
    EXPECT_EQ(deaths, 3);
    ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
    ASSERT_EQ(app->getPopupType(), Quorvel::POPUP_HIGHSCORE);
    type("ada");
    key(0x1C);
    EXPECT_EQ(app->getActivePopup(), nullptr);
    const auto* scores = game::highscore::HighScoreManager::getAllScores();
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->size(), 1u);
    EXPECT_EQ(scores->back().getUserName(), "ada");
    EXPECT_EQ(scores->back().getHighestLevel(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.file("highscores.dat")));
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_HIGHSCORES);
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_CREDITS);
    key(0x39, U' ');
    EXPECT_EQ(phase(), K::PHASE_INTRO);
}

TEST_F(GameRun, CheatersGetNoNameEntry) {
    startGame(2);
    console("grabsomeapples");
    EXPECT_EQ(state().getNumLives(), 13);
    state().addLives(1 - state().getNumLives());
    ASSERT_TRUE(runUntil(K::PHASE_END_LEVEL, 100));
    key(0x39, U' ');
    ASSERT_EQ(phase(), K::PHASE_GAME_OVER);
    ASSERT_EQ(app->getPopupType(), Quorvel::POPUP_INFO);
    auto* popup = app->getActivePopup();
    EXPECT_EQ(popup->getTitleLabel()->getSourceText().value_or(""), "High Score");
    EXPECT_EQ(popup->getTextLabel()->getSourceText().value_or(""), "Cheaters don't get highscores!");
    key(0x1C);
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
        key(0x39, U' ');
        frame();
        ASSERT_EQ(phase(), K::PHASE_SETUP_LEVEL);
        EXPECT_EQ(state().getDisplayLevel(), n);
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
    key(0x1C);
    ASSERT_EQ(phase(), K::PHASE_INTRO);
    startGame();
    frames(200, 20);
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL) << "the old death ended the new level";
    // The console's skip during the run-on leaves none behind either.
    key(0x01);
    key(0x1C);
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
    ASSERT_EQ(app->getPopupType(), Quorvel::POPUP_QUIT);
    EXPECT_EQ(app->getPlayInput().getWalkTarget(), nullptr);
    EXPECT_FALSE(app->getPlayInput().mUsingMouse);
    key(0x01);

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
    EXPECT_TRUE(app->getPlayInput().mUsingMouse);
    EXPECT_EQ(app->getPlayInput().getWalkTarget(), near);
    const platform::NativeCursor* go = app->getCurrentCursor();
    // Dragged over the status panel (no cell) and released there: the target stays.
    mouseTo(700, 300);
    frame();
    EXPECT_NE(app->getCurrentCursor(), go);
    mouseButton(false);
    frame();
    EXPECT_FALSE(app->getPlayInput().mUsingMouse);
    EXPECT_EQ(app->getPlayInput().getWalkTarget(), near);
    ASSERT_TRUE(runUntil([&] { return app->getPlayInput().getWalkTarget() == nullptr; }, 40, 60'000));
    EXPECT_EQ(app->getGameEngine()->getAvatarCurrent(), near);
    EXPECT_EQ(app->getGameEngine()->getAvatarLocation().x, near->getColumn() * 16 + 7);
    EXPECT_EQ(app->getGameEngine()->getAvatarLocation().y, near->getRow() * 16 + 15);
    EXPECT_EQ(app->getPlayInput().getDirection(), app::PlayInput::CENTER);
}
