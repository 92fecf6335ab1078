/*
 * Drives the game through its phases: nextPhase picks the following phase, tears the old one down
 * with destroyPhase and builds the new one with initPhase, and mainLoop runs the current phase's
 * work each frame. During play, playFrame steps the maze through the host until the status stops
 * being OK, then keeps the flood and view running for a run-on delay before moving on. After an
 * escape, tallyPoints moves level points into the total at a rate tied to elapsed time, and
 * playAmbientClip plays a tile-set clip at random intervals. The game state, engine, view, pages
 * and host are shared by reference; the machine keeps only timing and status fields of its own.
 */
#include "app/PhaseMachine.h"

#include <cmath>
#include <random>

#include "app/PopupHost.h"
#include "game/GameEngine.h"
#include "game/LevelView.h"
#include "game/ResourceNames.h"
#include "logging/AppLog.h"
#include "tessara/TessaraConstants.h"
#include "ui/SoundManager.h"
#include "ui/screens/IntroScreen.h"

namespace quorvel::app {

namespace {

using K = game::GameStateConstants;
using Sound = ui::SoundManager;
using R = game::ResourceNames;
using Title = ui::screens::IntroScreen;

const char* const kClass = "Quorvel";
// Each key names one playing instance of a sound, so that a later stopSound or isPlaying can find
// it; the sound ids passed alongside are separate values.
const std::string kTitleKey = "title_playing";
const std::string kIntermissionKey = "intermission_playing";
const std::string kDeathKey = "death_playing";
const std::string kGameOverKey = "game_over_playing";
const std::string kClockTickKey = "clock_tick_playing";
const std::string kAmbientKey = "ambient_playing";
const std::string kPointTickKey = "point_tick_playing";
const std::string kPointNewLifeKey = "point_newlife_playing";

int64_t now() { return tessara::TessaraConstants::currentTimeMillis(); }

double defaultUniform() {
    // One engine, seeded once from random_device on its first call and shared by every later call;
    // tests replace the whole source through setUniformSource.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

PhaseMachine::PhaseMachine(game::GameState& gameState, game::GameEngine& engine, game::LevelView& view,
                           PhasePages& pages, PhaseHost& host)
    : mGameState(gameState), mEngine(engine), mView(view), mPages(pages), mHost(host), mUniform(defaultUniform) {}

void PhaseMachine::nextPhase() {
    const int old = mGameState.getPhase();
    // A forced phase wins over the normal successor and is used only once; it is set through
    // forcePhase or by the title menu in mainLoop.
    if (mForceNextPhase != kNoForcedPhase) {
        logging::appLogger().finest("Forcing Into Phase: " + game::GameState::getPhaseAsString(mForceNextPhase));
        mGameState.forcePhase(mForceNextPhase);
        mForceNextPhase = kNoForcedPhase;
    } else if (old == K::PHASE_END_LEVEL) {
        if (mMazeStatus == game::GameEngine::STATUS_EXIT) {
            mGameState.nextLevel();
        } else if (mMazeStatus == game::GameEngine::STATUS_DEAD) {
            mGameState.nextPhase(false);
        }
    } else {
        mGameState.nextPhase(false);
    }
    // Teardown is given the old phase and setup the new one, so the state must have moved first;
    // END_LEVEL's teardown still sees mMazeStatus from the finished level.
    destroyPhase(old);
    initPhase(mGameState.getPhase());
}

void PhaseMachine::destroyPhase(int phase) {
    logging::appLogger().finest("Destroying Phase: " + game::GameState::getPhaseAsString(phase));
    switch (phase) {
        case K::PHASE_INTRO:
        // Intro and credits play the title music under one key, so leaving either stops it.
        case K::PHASE_CREDITS:
            Sound::stopSound(kTitleKey);
            Sound::unloadSound(Sound::SOUND_TITLE);
            break;
        case K::PHASE_SETUP_LEVEL_DONE:
            Sound::stopSound(kIntermissionKey);
            Sound::unloadSound(Sound::SOUND_INTERMISSION);
            break;
        case K::PHASE_PLAY_LEVEL:
            clearRunOn();
            // Resets whatever cursor mouse steering left during play.
            mHost.setCursor(R::kCursorDefault);
            break;
        case K::PHASE_END_LEVEL:
            // Points not yet tallied when the results page is left are moved to the total at once,
            // so leaving early loses none; after a death the level points are left as they are.
            if (mMazeStatus == game::GameEngine::STATUS_EXIT && mGameState.getLevelPoints() > 0) {
                mGameState.addPointsToTotal(mGameState.getLevelPoints());
                mGameState.subtractPointsFromLevel(mGameState.getLevelPoints());
            }
            // Zero makes the next tally start its timing afresh.
            mLastPointUpdate = 0;
            Sound::stopSound(kPointTickKey);
            Sound::unloadSound(Sound::SOUND_POINT_TICK);
            Sound::stopSound(kPointNewLifeKey);
            Sound::unloadSound(Sound::SOUND_POINT_NEWLIFE);
            break;
        default:
            break;
    }
}

void PhaseMachine::initPhase(int phase) {
    logging::appLogger().entering(kClass, "initPhase", std::to_string(phase));
    logging::appLogger().finest("Initializing phase: " + game::GameState::getPhaseAsString(phase));
    switch (phase) {
        case K::PHASE_INTRO:
            mHost.ensureTextureSet(R::kMiscIntro);
            mPages.showTitlePage();
            Sound::loadSound(Sound::SOUND_TITLE);
            Sound::playSound(Sound::SOUND_TITLE, kTitleKey);
            break;
        case K::PHASE_SETUP_LEVEL_PREP:
            mHost.ensureTextureSet(R::kMiscLevelLoading);
            mPages.showLevelLoadingPage();
            break;
        case K::PHASE_SETUP_LEVEL:
            // Order matters here: the engine builds the maze from the freshly prepared state, the
            // input forgets the old maze's cells before any steering sees the new one, and only
            // then is the view given the maze and the loading page told it is done.
            mHost.stopHero();
            mGameState.prepareNewLevel();
            mView.setLevelChallenges(mGameState.prepareChallenges());
            mEngine.setupMaze(mGameState);
            mHost.forgetMazeCells();
            mView.setMaze(mEngine.getMaze(), mGameState.getLevelTileSet(mGameState.getCurrentLevel()));
            mPages.levelLoadingDone();
            break;
        case K::PHASE_SETUP_LEVEL_DONE:
            mView.resetAvatar();
            mHost.clearWalkTarget();
            mHost.ensureTextureSet(R::kMiscGame);
            // The clock tick plays only when the level has a flood delay; the stopAllSounds at
            // END_LEVEL ends it.
            if (mGameState.getFloodDelay() > 0) Sound::playSound(Sound::SOUND_CLOCK_TICK, kClockTickKey);
            mEngine.startLevel(mGameState);
            mView.updateGameState(mGameState);
            mView.refresh();
            mPages.showMazeView();
            break;
        case K::PHASE_END_LEVEL:
            mHost.clearWalkTarget();
            mView.clearVisualChallenges();
            // Stops every sound, including the clock tick and any ambient clip, before the tally
            // sounds are loaded.
            Sound::stopAllSounds();
            Sound::loadSound(Sound::SOUND_POINT_TICK);
            Sound::loadSound(Sound::SOUND_POINT_NEWLIFE);
            // With a status other than dead or exit no page is shown here and the previous screen
            // stays active.
            if (mMazeStatus == game::GameEngine::STATUS_DEAD) {
                mGameState.processDeath();
                mHost.ensureTextureSet(R::kMiscDeath);
                mPages.showDeathPage();
            } else if (mMazeStatus == game::GameEngine::STATUS_EXIT) {
                mGameState.processExitType(mEngine.getExitType());
                mPages.showResultsPage(mEngine.getExitType());
                Sound::loadSound(Sound::SOUND_INTERMISSION);
                Sound::playSound(Sound::SOUND_INTERMISSION, kIntermissionKey);
            }
            break;
        case K::PHASE_GAME_OVER:
            mHost.ensureTextureSet(R::kMiscGameOver);
            mPages.showGameOverPage();
            Sound::playSound(Sound::SOUND_GAME_OVER, kGameOverKey);
            // Bot mode is switched off whenever a game ends, before the high-score popup opens.
            mGameState.setIsBotMode(false);
            if (mGameState.isCheater()) {
                mHost.openPopup(PopupHost::POPUP_INFO, "High Score", "Cheaters don't get highscores!");
            } else {
                mHost.openPopup(PopupHost::POPUP_HIGHSCORE, "", "");
            }
            break;
        case K::PHASE_REPLAY_LEVEL:
            mEngine.retryMaze(mGameState);
            mHost.stopHero();
            mView.setLevelChallenges(mGameState.prepareChallenges());
            break;
        case K::PHASE_HIGHSCORES:
            mHost.ensureTextureSet(R::kMiscHighscores);
            Sound::stopSound(kGameOverKey);
            mPages.showHighScoresPage();
            break;
        case K::PHASE_CREDITS:
            mPages.showCreditsPage();
            Sound::loadSound(Sound::SOUND_TITLE);
            Sound::playSound(Sound::SOUND_TITLE, kTitleKey);
            break;
        case K::PHASE_QUIT:
            mHost.stop();
            break;
        default:
            break;
    }
}

void PhaseMachine::mainLoop(bool popupOpen) {
    // The phases with logic stand still while a popup is open; the others have none.
    if (popupOpen) return;
    switch (mGameState.getPhase()) {
        case K::PHASE_INTRO: {
            // The action is taken off the page before acting: acting replaces the page.
            const int action = mPages.takeTitleMenuAction();
            if (action == Title::ACTION_START_GAME) {
                nextPhase();
            } else if (action == Title::ACTION_SHOW_HIGHSCORES || action == Title::ACTION_SHOW_CREDITS) {
                // Sends the title straight to high scores or credits; afterwards INTRO is forced,
                // so that leaving that page returns to the title rather than to the state's
                // successor.
                mForceNextPhase = action == Title::ACTION_SHOW_HIGHSCORES ? K::PHASE_HIGHSCORES : K::PHASE_CREDITS;
                nextPhase();
                mForceNextPhase = K::PHASE_INTRO;
            }
            break;
        }
        // These phases do their work in initPhase and advance after one frame.
        case K::PHASE_SETUP_LEVEL_PREP:
        case K::PHASE_SETUP_LEVEL_DONE:
        case K::PHASE_REPLAY_LEVEL:
            nextPhase();
            break;
        case K::PHASE_PLAY_LEVEL:
            playFrame();
            break;
        case K::PHASE_END_LEVEL:
            // After a death the death page has no per-frame logic here.
            if (mMazeStatus == game::GameEngine::STATUS_EXIT) tallyPoints();
            break;
        default:
            break;
    }
}

void PhaseMachine::playFrame() {
    // A zero mLevelOverTime means the level is still running; a nonzero value is the moment it
    // ended and starts the run-on.
    if (mLevelOverTime == 0) {
        mGameState.updateLevelPoints();
        mView.updateGameState(mGameState);
        mMazeStatus = mHost.stepMaze();
        mView.setAvatarStatus(mMazeStatus);
        mView.update();
        playAmbientClip();
        // Any status other than OK ends the level: a death waits kDeathRunOn (2000 ms), any other
        // end kExitRunOn (1000 ms).
        if (mMazeStatus != game::GameEngine::STATUS_OK) {
            mLevelOverTime = now();
            if (mMazeStatus == game::GameEngine::STATUS_DEAD) {
                Sound::playSound(Sound::SOUND_DEATH, kDeathKey);
                mLevelOverDelay = kDeathRunOn;
            } else {
                mLevelOverDelay = kExitRunOn;
            }
        }
        return;
    }
    // During the run-on the hero is no longer stepped, but the flood keeps spreading and the view
    // keeps animating.
    mEngine.processFlood();
    mView.update();
    // Strictly greater: an exit that ended at t = 5000 moves on at the first frame with now above
    // 6000.
    if (now() - mLevelOverTime > mLevelOverDelay) {
        clearRunOn();
        nextPhase();
    }
}

void PhaseMachine::clearRunOn() {
    mLevelOverDelay = -1;
    mLevelOverTime = 0;
}

void PhaseMachine::tallyPoints() {
    if (mGameState.getLevelPoints() > 0) {
        const int64_t t = now();
        // The first frame only records the start time, so points begin to move on a later frame.
        if (mLastPointUpdate == 0) {
            mLastPointUpdate = t;
        } else {
            // Points due are the elapsed milliseconds times 0.2, truncated: 12 ms gives 2 points,
            // while 4 ms gives 0 and keeps the old start time, so the elapsed time keeps adding
            // up.
            const int n = static_cast<int>(static_cast<double>(t - mLastPointUpdate) * kPointUpdateRate);
            if (n > 0) {
                if (!Sound::isPlaying(kPointTickKey)) Sound::playSound(Sound::SOUND_POINT_TICK, kPointTickKey);
                // Never moves more than remain: with 3 level points and n = 5, 3 move.
                const int moved = std::min(n, mGameState.getLevelPoints());
                mGameState.subtractPointsFromLevel(moved);
                // A true return from addPointsToTotal plays the new-life sound.
                if (mGameState.addPointsToTotal(moved)) {
                    Sound::playSound(Sound::SOUND_POINT_NEWLIFE, kPointNewLifeKey);
                }
                mLastPointUpdate = t;
            }
        }
    }
    // Runs even when nothing moved, so the tick stops on the frame the level points reach zero.
    if (mGameState.getLevelPoints() == 0 && Sound::isPlaying(kPointTickKey)) Sound::stopSound(kPointTickKey);
    mPages.updateResultsPage();
}

void PhaseMachine::playAmbientClip() {
    const int64_t t = now();
    // A zero mNextAmbientSound means nothing is scheduled: the first call only sets a delay of
    // 3000, 4000 or 5000 ms, since floor(u·2 + 0.5) is 0, 1 or 2 for u in [0, 1).
    if (mNextAmbientSound == 0) {
        mLastAmbientSound = t;
        mNextAmbientSound = static_cast<int>(std::floor(mUniform() * 2.0 + 0.5)) * 1000 + 3000;
        return;
    }
    if (t - mLastAmbientSound <= mNextAmbientSound) return;
    const int tileSet = mGameState.getLevelTileSet(mGameState.getCurrentLevel());
    // Tile sets outside JUNGLE..PRISON have no clip, and the timer is not restarted, so the check
    // repeats each frame.
    if (tileSet < K::TILESET_JUNGLE || tileSet > K::TILESET_PRISON) return;
    Sound::playSound(Sound::SOUND_AMBIENT_JUNGLE + tileSet, kAmbientKey);
    mLastAmbientSound = t;
    // Later delays are 5000 to 10000 ms: u = 0.3 gives floor(2.0) = 2, so 7000 ms.
    mNextAmbientSound = static_cast<int>(std::floor(mUniform() * 5.0 + 0.5)) * 1000 + 5000;
}

}  // namespace quorvel::app
