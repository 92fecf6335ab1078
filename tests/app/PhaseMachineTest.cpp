/*
 * Drives app::PhaseMachine through the game's phases and checks what it asks of the application.
 * One recording object stands in as both host and page set: it logs each request as a string,
 * scripts the maze step's status and hands out a pending title-menu action. The fixture builds the
 * shipped game state, a real GameEngine over a silent view and a manual clock. Each frame advances
 * that clock and then runs mainLoop, so run-on delays, the point tally and ambient waits are all
 * measured on it. SetUp fixes the random source at 0.5 and steps to INTRO, so every test starts on
 * the title page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/PhaseMachine.h"
#include "game/GameEngine.h"
#include "game/LevelView.h"
#include "game/ResourceNames.h"
#include "ui/SoundManager.h"
#include "ui/SoundManagerSounds.h"
#include "ui/screens/IntroScreen.h"
#include "ui/sound/SoundInstance.h"
#include "util/ResourceArchive.h"

using namespace quorvel;
using K = game::GameStateConstants;
using Title = ui::screens::IntroScreen;

namespace {

// A menu action no title button sets: the title page stays.
constexpr int kActionTheTitleNeverSets = 4;

// Records what the phase machine asks of the application and its pages; the level's status is
// scripted.
class RecordingHost : public app::PhaseHost, public app::PhasePages {
public:
    // The bundle test pairs each logged page with the last "bundle" entry before it, so the order
    // of entries in the log is what the tests check, not only their presence.
    void ensureTextureSet(const std::string& path) override { log.push_back("bundle " + path); }
    void setCursor(const std::string& path) override { log.push_back("cursor " + path); }
    void openPopup(int type, const std::string& title, const std::string& text) override {
        log.push_back("popup " + std::to_string(type) + " " + title + "|" + text);
    }
    void stop() override { log.push_back("stop"); }
    void showTitlePage() override { log.push_back("page title"); }
    void showLevelLoadingPage() override { log.push_back("page loading"); }
    void showDeathPage() override { log.push_back("page death"); }
    void showResultsPage(int exitType) override { log.push_back("page results " + std::to_string(exitType)); }
    void showGameOverPage() override { log.push_back("page game over"); }
    void showHighScoresPage() override { log.push_back("page highscores"); }
    void showCreditsPage() override { log.push_back("page credits"); }
    void levelLoadingDone() override { log.push_back("loading done"); }
    void updateResultsPage() override { ++resultsUpdates; }
    void showMazeView() override { log.push_back("page maze"); }
    // The pending action is handed out once and then reset to 0, so a button press is seen by a
    // single frame; menuReads counts every call so a test can tell that the title page was not
    // read at all.
    int takeTitleMenuAction() override {
        int a = menuAction;
        menuAction = 0;
        ++menuReads;
        return a;
    }
    // Returns the scripted status every frame; endLevel sets it for one frame only and then puts
    // back 1, so later frames of the run-on do not end the level a second time.
    int stepMaze() override { return status; }
    void stopHero() override { log.push_back("stop hero"); }
    void clearWalkTarget() override { log.push_back("walk target cleared"); }
    void forgetMazeCells() override { log.push_back("maze cells forgotten"); }

    // Looks for an exact match anywhere in the log and ignores position, for checks where order
    // does not matter.
    bool has(const std::string& entry) const {
        for (const auto& e : log)
            if (e == entry) return true;
        return false;
    }

    std::vector<std::string> log;
    int menuAction = 0;
    int menuReads = 0;
    int resultsUpdates = 0;
    int status = 1;
};

// Records what the phase machine tells the maze view, in the host's log.
class RecordingView : public game::LevelView {
public:
    // Writes into the host's own log, so view calls and host calls appear in one sequence, as in
    // the first test's expected list where "maze N" falls between host entries.
    explicit RecordingView(std::vector<std::string>& log) : mLog(log) {}
    // Logs the locale number, which the first test compares with the shipped tile set of level 1.
    void setMaze(maze::Maze*, int32_t locale) override { mLog.push_back("maze " + std::to_string(locale)); }
    void setLevelChallenges(const std::vector<game::VisualChallengeDescriptor>& c) override {
        mLog.push_back("challenges " + std::to_string(c.size()));
    }
    void clearVisualChallenges() override { mLog.push_back("challenges cleared"); }
    void resetAvatar() override { mLog.push_back("reset avatar"); }
    void updateGameState(const game::GameState&) override {}
    void refresh() override { mLog.push_back("refresh"); }
    void setAvatarStatus(int32_t) override {}
    void update() override {}

private:
    std::vector<std::string>& mLog;
};

class PhaseMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::SoundManager::resetForTesting();
        // The lambda reads the member at each draw, so a test that changes `uniform` later changes
        // what the machine draws from then on.
        machine.setUniformSource([this] { return uniform; });
        machine.nextPhase();  // INITIAL -> INTRO
    }
    // Pairs with resetForTesting in SetUp, so each test gets its own sound manager.
    void TearDown() override { ui::SoundManager::destroy(); }

    int phase() const { return state->getPhase(); }
    // The clock moves before mainLoop, so the machine sees the new time within that same loop;
    // passing popup=true stands for an open popup, under which the title is not read and the
    // run-on does not end.
    void frame(int64_t millis = 16, bool popup = false) {
        clock.advance(millis);
        machine.mainLoop(popup);
    }
    // From the title page to the first frame of play of level 1.
    void startGame() {
        // Expects the machine on the title page; the action is taken on the first frame.
        host.menuAction = Title::ACTION_START_GAME;
        frame();              // INTRO -> SETUP_LEVEL_PREP
        frame();              // -> SETUP_LEVEL (the level is built)
        machine.nextPhase();  // the loading page's continue
        frame();              // SETUP_LEVEL_DONE -> PLAY_LEVEL
    }
    // Plays until the level ends with `status`, then runs the run-on out.
    void endLevel(int status) {
        // With 16 ms frames and a 1000 ms run-on, the loop ends on the 63rd frame after the ending
        // one, at 1008 ms, the first time more than the delay has passed.
        host.status = status;
        frame();
        host.status = 1;
        while (phase() == K::PHASE_PLAY_LEVEL) frame();
    }

    apptest::ManualClock clock;
    // The shipped level table, so tile sets, lives and points are those the game runs with.
    std::unique_ptr<game::GameState> state = apptest::shippedGameState();
    apptest::SilentView view;
    game::GameEngine engine{view, ui::soundManagerSounds()};
    RecordingHost host;
    RecordingView levelView{host.log};
    // Members are built in declaration order, so the state, engine, level view and host already
    // exist here; the host is passed twice, once as PhaseHost and once as PhasePages.
    app::PhaseMachine machine{*state, engine, levelView, host, host};
    double uniform = 0.5;
};

}  // namespace

TEST_F(PhaseMachineTest, ALevelFromTheTitlePageToTheNextLevel) {
    EXPECT_EQ(phase(), K::PHASE_INTRO);
    // Entering INTRO loads the intro bundle before showing the title page, and nothing else.
    EXPECT_EQ(host.log, (std::vector<std::string>{"bundle media/misc/intro.qxt", "page title"}));
    host.log.clear();
    startGame();
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL);
    // The loading page comes up before the level is built, the game bundle is loaded before the
    // maze page, and the maze page is shown last.
    EXPECT_EQ(host.log,
              (std::vector<std::string>{
                  "bundle media/misc/level-loading.qxt", "page loading", "stop hero", "challenges 0",
                  "maze cells forgotten", "maze " + std::to_string(state->getLevelTileSet(1)), "loading done",
                  "reset avatar", "walk target cleared", "bundle media/misc/game.qxt", "refresh", "page maze"}));
    host.log.clear();
    engine.getMaze();
    endLevel(game::GameEngine::STATUS_EXIT);
    EXPECT_EQ(phase(), K::PHASE_END_LEVEL);
    // The results page is given the engine's exit type for the level just ended.
    EXPECT_TRUE(host.has("page results " + std::to_string(engine.getExitType())));
    // The default cursor is set again once the level is over.
    EXPECT_TRUE(host.has("cursor media/cursors/default.qxc"));
    machine.nextPhase();
    EXPECT_EQ(phase(), K::PHASE_SETUP_LEVEL_PREP);
    // The results page's continue moves on to the next level number and starts its setup.
    EXPECT_EQ(state->getCurrentLevel(), 2);
}

// Each page is shown over its own texture bundle: through two levels (a death with a life left,
// the replay, an escape, a death on the last life) to the game over and back to the title.
TEST_F(PhaseMachineTest, EachPageIsShownOverItsOwnBundle) {
    startGame();
    // The shipped state starts with lives to spare, so this death leads to a replay, not a game
    // over.
    endLevel(game::GameEngine::STATUS_DEAD);
    machine.nextPhase();  // the death page's continue: the replay
    frame();
    frame();
    endLevel(game::GameEngine::STATUS_EXIT);
    machine.nextPhase();  // the results page's continue: the next level
    frame();
    machine.nextPhase();
    frame();
    // Leaves exactly one life whatever the count was, so the next death is on the last life.
    state->addLives(1 - state->getNumLives());
    endLevel(game::GameEngine::STATUS_DEAD);
    for (int i = 0; i < 4; ++i) machine.nextPhase();  // game over, high scores, credits, title
    ASSERT_EQ(phase(), K::PHASE_INTRO);

    std::vector<std::pair<std::string, std::string>> shown;  // page, the bundle loaded last
    std::string bundle;
    for (const std::string& entry : host.log) {
        // rfind with position 0 is a prefix test, so only entries that start with "bundle " match.
        if (entry.rfind("bundle ", 0) == 0) bundle = entry.substr(7);
        // Keeps the first word after "page ": "page results 3" gives "results" and "page game
        // over" gives "game". With no later space, find returns npos and substr takes the rest, so
        // "page highscores" gives "highscores".
        if (entry.rfind("page ", 0) == 0) shown.emplace_back(entry.substr(5, entry.find(' ', 5) - 5), bundle);
    }
    using R = game::ResourceNames;
    // The replay shows the maze with no loading page, the results reuse the game bundle, and
    // credits reuse the high-score bundle.
    const std::vector<std::pair<std::string, std::string>> expected = {{"title", R::kMiscIntro},
                                                                       {"loading", R::kMiscLevelLoading},
                                                                       {"maze", R::kMiscGame},
                                                                       {"death", R::kMiscDeath},
                                                                       {"maze", R::kMiscGame},
                                                                       {"results", R::kMiscGame},
                                                                       {"loading", R::kMiscLevelLoading},
                                                                       {"maze", R::kMiscGame},
                                                                       {"death", R::kMiscDeath},
                                                                       {"game", R::kMiscGameOver},
                                                                       {"highscores", R::kMiscHighscores},
                                                                       {"credits", R::kMiscHighscores},
                                                                       {"title", R::kMiscIntro}};
    EXPECT_EQ(shown, expected);
    // The names are those of bundles the program carries.
    for (const auto& [page, path] : expected) EXPECT_TRUE(util::ResourceArchive::locate(path)) << path;
}

TEST_F(PhaseMachineTest, ForcedPhaseAndTheOutcomeOfALevel) {
    struct Case {
        int status;
        int livesBefore;
        int next;
    };
    const Case cases[] = {
        {game::GameEngine::STATUS_EXIT, 1, K::PHASE_SETUP_LEVEL_PREP},
        {game::GameEngine::STATUS_DEAD, 2, K::PHASE_REPLAY_LEVEL},
        {game::GameEngine::STATUS_DEAD, 1, K::PHASE_GAME_OVER},
    };
    for (const Case& c : cases) {
        // forcePhase names the phase and nextPhase enters it, so each case starts again from the
        // title page.
        machine.forcePhase(K::PHASE_INTRO);
        machine.nextPhase();
        startGame();
        // Sets the life count to exactly livesBefore.
        state->addLives(c.livesBefore - state->getNumLives());
        endLevel(c.status);
        ASSERT_EQ(phase(), K::PHASE_END_LEVEL);
        // By END_LEVEL a death has already cost one life, and an escape costs none.
        EXPECT_EQ(state->getNumLives(), c.livesBefore - (c.status == game::GameEngine::STATUS_DEAD ? 1 : 0));
        machine.nextPhase();
        // The continue from END_LEVEL chooses the next phase by outcome: the next level after an
        // escape, a replay after a death with a life left, and the game over when the last life
        // went.
        EXPECT_EQ(phase(), c.next) << c.status << " " << c.livesBefore;
    }
    // A death with lives left replays the same maze and goes back to play.
    machine.forcePhase(K::PHASE_INTRO);
    machine.nextPhase();
    startGame();
    maze::Maze* first = engine.getMaze();
    endLevel(game::GameEngine::STATUS_DEAD);
    EXPECT_TRUE(host.has("page death"));
    machine.nextPhase();
    // The replay needs no loading-page continue: two frames bring it from the death page back to
    // play.
    frame();
    EXPECT_EQ(phase(), K::PHASE_SETUP_LEVEL_DONE);
    frame();
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL);
    // The replay plays the very same maze object as the first try.
    EXPECT_EQ(engine.getMaze(), first);
}

TEST_F(PhaseMachineTest, RunOnLastsJustOverItsDelayOnTheGameClock) {
    struct Case {
        int status;
        int delay;
    };
    // An escape's run-on lasts 1000 ms and a death's 2000 ms.
    for (const Case& c : {Case{game::GameEngine::STATUS_EXIT, 1000}, Case{game::GameEngine::STATUS_DEAD, 2000}}) {
        machine.forcePhase(K::PHASE_INTRO);
        machine.nextPhase();
        startGame();
        host.status = c.status;
        frame();
        host.status = 1;
        const int64_t ended = clock.now();
        // The level-over time is the clock value at the frame that ended the level.
        EXPECT_EQ(machine.getLevelOverTime(), ended);
        EXPECT_EQ(machine.getLevelOverDelay(), c.delay);
        frame(c.delay - 1);
        frame(1, true);  // under a popup nothing moves
        EXPECT_EQ(machine.getLevelOverTime(), ended);
        // Elapsed time is now exactly the delay: delay-1, then 1 under the popup, then 0. The
        // run-on ends only once more than the delay has passed, so this frame stays in play and
        // the next 1 ms ends it.
        frame(0);
        EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL) << "at exactly the delay";
        frame(1);
        EXPECT_EQ(phase(), K::PHASE_END_LEVEL);
        // Once the run-on is over, the time goes back to 0 and the delay to -1.
        EXPECT_EQ(machine.getLevelOverTime(), 0);
        EXPECT_EQ(machine.getLevelOverDelay(), -1);
    }
}

TEST_F(PhaseMachineTest, LeavingPlayDuringTheRunOnForgetsIt) {
    startGame();
    host.status = game::GameEngine::STATUS_DEAD;
    frame();
    host.status = 1;
    // The death has started a run-on that is still pending.
    ASSERT_NE(machine.getLevelOverTime(), 0);
    machine.forcePhase(K::PHASE_INTRO);  // the quit popup's answer
    machine.nextPhase();
    // Leaving play by a forced phase clears the pending run-on as well.
    EXPECT_EQ(machine.getLevelOverTime(), 0);
    EXPECT_EQ(machine.getLevelOverDelay(), -1);
    startGame();
    // 5000 ms is longer than either run-on delay, so a leftover run-on would end this level.
    frame(5000);
    EXPECT_EQ(phase(), K::PHASE_PLAY_LEVEL) << "the old death ended the new game's level";
}

TEST_F(PhaseMachineTest, TallyMovesExactlyTheLevelPoints) {
    struct Case {
        int frameMillis;
        int firstMove;  // points moved at the first step that moves any
        int framesToFirstMove;
    };
    // With 16 ms frames the first points move on the second frame, 3 of them; with 3 ms frames
    // they move on the third frame, 1 point.
    for (const Case& c : {Case{16, 3, 2}, Case{3, 1, 3}}) {
        machine.forcePhase(K::PHASE_INTRO);
        machine.nextPhase();
        startGame();
        endLevel(game::GameEngine::STATUS_EXIT);
        const int total = state->getTotalPoints();
        const int points = state->getLevelPoints();
        ASSERT_GT(points, 100);
        int frames = 0;
        // Counts frames until the total first changes.
        while (state->getTotalPoints() == total) {
            frame(c.frameMillis);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFirstMove) << c.frameMillis;
        EXPECT_EQ(state->getTotalPoints() - total, c.firstMove) << c.frameMillis;
        while (state->getLevelPoints() > 0) frame(c.frameMillis);
        // However many steps it takes, the total gains exactly the level's points, no more and no
        // less.
        EXPECT_EQ(state->getTotalPoints(), total + points) << c.frameMillis;
        // The results page is asked to redraw while the tally runs.
        EXPECT_GT(host.resultsUpdates, 0);
    }
}

TEST_F(PhaseMachineTest, LeavingTheResultsEarlyBanksWhatIsLeft) {
    startGame();
    endLevel(game::GameEngine::STATUS_EXIT);
    frame();
    // Some of the tally has moved by now, but not all of it.
    frame(100);
    const int sum = state->getTotalPoints() + state->getLevelPoints();
    // Leaving the results page moves whatever is left in one go and resets the tally's last-update
    // time to 0.
    machine.nextPhase();
    EXPECT_EQ(state->getTotalPoints(), sum);
    EXPECT_EQ(state->getLevelPoints(), 0);
    EXPECT_EQ(machine.getLastPointUpdate(), 0);
}

TEST_F(PhaseMachineTest, GameOverAsksForANameUnlessCheated) {
    for (bool cheated : {false, true}) {
        machine.forcePhase(K::PHASE_INTRO);
        machine.nextPhase();
        startGame();
        state->addLives(1 - state->getNumLives());
        state->setIsCheater(cheated);
        // Bot mode is switched on so the game over can be seen turning it off.
        state->setIsBotMode(true);
        endLevel(game::GameEngine::STATUS_DEAD);
        host.log.clear();
        machine.nextPhase();
        EXPECT_EQ(phase(), K::PHASE_GAME_OVER);
        EXPECT_FALSE(state->isBotMode());
        // A cheater gets a popup of type 5 with a title and a text. Others get a popup of type 2
        // with an empty title and text.
        EXPECT_TRUE(host.has(cheated ? "popup 5 High Score|Cheaters don't get highscores!" : "popup 2 |"));
        // Each continue moves on one page: high scores, credits, then the title page.
        machine.nextPhase();
        EXPECT_EQ(phase(), K::PHASE_HIGHSCORES);
        machine.nextPhase();
        EXPECT_EQ(phase(), K::PHASE_CREDITS);
        machine.nextPhase();
        EXPECT_EQ(phase(), K::PHASE_INTRO);
    }
}

TEST_F(PhaseMachineTest, TitleMenuActionsAreTakenOnceAndReturnToTheTitle) {
    struct Case {
        int action;
        int page;
    };
    for (const Case& c : {Case{Title::ACTION_SHOW_HIGHSCORES, K::PHASE_HIGHSCORES},
                          Case{Title::ACTION_SHOW_CREDITS, K::PHASE_CREDITS}}) {
        host.menuAction = c.action;
        frame();
        // The action was taken and cleared by that frame.
        EXPECT_EQ(host.menuAction, 0);
        EXPECT_EQ(phase(), c.page);
        frame();
        // The page stays on later frames until its own continue.
        EXPECT_EQ(phase(), c.page);
        machine.nextPhase();  // the page's continue
        EXPECT_EQ(phase(), K::PHASE_INTRO);
    }
    // ACTION_NONE and an action no button sets both leave the title page in place.
    for (int idle : {Title::ACTION_NONE, kActionTheTitleNeverSets}) {
        host.menuAction = idle;
        frame();
        EXPECT_EQ(phase(), K::PHASE_INTRO);
    }
    const int reads = host.menuReads;
    frame(16, true);
    // Under a popup the title's action is not even taken, so a press stays pending.
    EXPECT_EQ(host.menuReads, reads) << "the title page is not read under a popup";
}

TEST_F(PhaseMachineTest, QuitPhaseStopsTheLoop) {
    machine.forcePhase(K::PHASE_QUIT);
    // Entering QUIT asks the host to stop and stays in QUIT.
    machine.nextPhase();
    EXPECT_EQ(phase(), K::PHASE_QUIT);
    EXPECT_TRUE(host.has("stop"));
}

TEST_F(PhaseMachineTest, AmbientClipsComeEveryFewSeconds) {
    struct Case {
        double r;
        int first;
        int next;
    };
    // Each case gives the fixed random draw, the first wait and the value reported after that wait
    // has passed. For example, 0.0 gives 3000 then 5000, and 0.99 gives 5000 then 10000.
    const Case cases[] = {{0.0, 3000, 5000}, {0.3, 4000, 7000}, {0.74, 4000, 9000}, {0.99, 5000, 10000}};
    for (const Case& c : cases) {
        // A new machine for each case, so no wait drawn in an earlier case carries over.
        app::PhaseMachine fresh{*state, engine, levelView, host, host};
        fresh.setUniformSource([&] { return c.r; });
        state->setCurrentLevel(1);
        fresh.playAmbientClip();
        EXPECT_EQ(fresh.getNextAmbientSound(), c.first) << c.r;
        clock.advance(c.first);
        fresh.playAmbientClip();
        EXPECT_EQ(fresh.getNextAmbientSound(), c.first) << "exactly the wait is not yet past it";
        clock.advance(1);
        fresh.playAmbientClip();
        // Once more than the wait has passed, the next call draws a new value.
        EXPECT_EQ(fresh.getNextAmbientSound(), c.next) << c.r;
    }
}

// The ambient clip is the one of the level's locale: a level of each locale of the shipped table
// in turn, its clip played once the first wait is over.
TEST_F(PhaseMachineTest, TheAmbientClipIsTheLevelsLocales) {
    using Sound = ui::SoundManager;
    // Loads every ambient clip from jungle to prison, so any locale's clip can play.
    for (int id = Sound::SOUND_AMBIENT_JUNGLE; id <= Sound::SOUND_AMBIENT_PRISON; ++id) Sound::loadSound(id);
    ui::sound::SoundPool* pool = Sound::getSoundBank();
    // The sound bank is null when no audio device could be opened.
    ASSERT_NE(pool, nullptr) << "no sound device (run with ALSOFT_DRIVERS=null)";
    for (int locale = K::TILESET_JUNGLE; locale <= K::TILESET_PRISON; ++locale) {
        int level = 1;
        while (level <= state->getMaxLevels() && state->getLevelTileSet(level) != locale) ++level;
        ASSERT_LE(level, state->getMaxLevels()) << "no level of locale " << locale;
        state->setCurrentLevel(level);
        app::PhaseMachine fresh{*state, engine, levelView, host, host};
        // A draw of 0.0 gives a 3000 ms first wait, as the previous test shows.
        fresh.setUniformSource([] { return 0.0; });
        fresh.playAmbientClip();  // the first clip is due 3000 ms later
        clock.advance(3001);
        fresh.playAmbientClip();
        const auto* clip = pool->getPlayListInstance("ambient_playing");
        ASSERT_NE(clip, nullptr) << "level " << level;
        // Clip ids follow the tile sets in the same order, starting from the jungle clip.
        EXPECT_EQ(clip->getID(), Sound::SOUND_AMBIENT_JUNGLE + locale) << "level " << level;
        // Stops the clip and updates, so the next locale's clip is the only one playing under that
        // name.
        Sound::stopAllSounds();
        Sound::update();
    }
}
