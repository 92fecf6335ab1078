/*
 * Tests app::PlayInput: characters for keyboard scan codes, steering by play keys, shift tracking
 * and the controller stick's dead zone. It also tests walking to a target and mouse steering on a
 * real maze. The key and stick tests need only a PlayInput. WalkTargetTest builds level 3 of the
 * shipped state in a real GameEngine, and its frame helper advances a manual clock and runs one
 * maze step with the input's followWalkTarget giving the direction, so walking is checked at
 * several frame lengths.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/PlayInput.h"
#include "game/GameEngine.h"
#include "game/ResourceNames.h"
#include "maze/Maze.h"
#include "maze/MazeCellConstants.h"
#include "ui/SoundManager.h"
#include "ui/SoundManagerSounds.h"
#include "util/Random.h"

using namespace quorvel;
using app::PlayInput;

TEST(PlayInputTest, ScanCodesGiveUsLayoutCharacters) {
    struct Case {
        int code;
        char plain;
        char shifted;
    };
    const Case cases[] = {
        {0x02, '1', '!'},
        {0x03, '2', '@'},
        {0x0B, '0', ')'},
        {0x0C, '-', '_'},
        {0x0D, '=', '+'},
        {0x0F, '\t', '\t'},
        {0x10, 'q', 'Q'},
        {0x19, 'p', 'P'},
        {0x1A, '[', '{'},
        {0x1B, ']', '}'},
        {0x1E, 'a', 'A'},
        {0x26, 'l', 'L'},
        {0x27, ';', ':'},
        {0x28, '\'', '"'},
        {0x29, '`', '~'},
        {0x2B, '\\', '|'},
        {0x2C, 'z', 'Z'},
        {0x32, 'm', 'M'},
        {0x33, ',', '<'},
        {0x35, '/', '?'},
        {0x37, '*', '*'},
        {0x39, ' ', ' '},
        {0x47, '7', '7'},
        {0x48, '8', '8'},
        {0x4A, '-', '-'},
        {0x4E, '+', '+'},
        {0x52, '0', '0'},
        {0x53, '.', '.'},
        // Escape, Backspace, Return, Ctrl, Shift, F1, keypad Enter and slash, arrows
        {0x01, 0, 0},
        {0x0E, 0, 0},
        {0x1C, 0, 0},
        {0x1D, 0, 0},
        {0x2A, 0, 0},
        {0x36, 0, 0},
        {0x3B, 0, 0},
        {0x9C, 0, 0},
        {0xB5, 0, 0},
        {0xC8, 0, 0},
        {0x54, 0, 0},
        {0x00, 0, 0},
    };
    // Each code is checked without and with shift; a code the table gives 0 has no character
    // either way.
    for (const Case& c : cases) {
        EXPECT_EQ(PlayInput::mapKeyToChar(c.code, false), c.plain) << std::hex << c.code;
        EXPECT_EQ(PlayInput::mapKeyToChar(c.code, true), c.shifted) << std::hex << c.code;
    }
}

TEST(PlayInputTest, PlayKeysSteerAndTheDirectionStaysAfterRelease) {
    struct Case {
        int code;
        PlayInput::KeyEffect effect;
        int direction;
    };
    const Case cases[] = {
        {0xC8, PlayInput::KeyEffect::Steered, PlayInput::NORTH},
        {0x11, PlayInput::KeyEffect::Steered, 0},
        {0x48, PlayInput::KeyEffect::Steered, 0},
        {0xCD, PlayInput::KeyEffect::Steered, 1},
        {0x20, PlayInput::KeyEffect::Steered, 1},
        {0x4D, PlayInput::KeyEffect::Steered, 1},
        {0xD0, PlayInput::KeyEffect::Steered, 2},
        {0x1F, PlayInput::KeyEffect::Steered, 2},
        {0x50, PlayInput::KeyEffect::Steered, 2},
        {0xCB, PlayInput::KeyEffect::Steered, 3},
        {0x1E, PlayInput::KeyEffect::Steered, 3},
        {0x4B, PlayInput::KeyEffect::Steered, 3},
        {0x39, PlayInput::KeyEffect::Steered, 4},
        {0x4C, PlayInput::KeyEffect::Steered, 4},
        {0x29, PlayInput::KeyEffect::Console, -1},
        {0x10, PlayInput::KeyEffect::None, -1},
    };
    // A small seeded maze, needed only as an argument to steer.
    util::Random random(1);
    maze::Maze maze(2, 2, random);
    for (const Case& c : cases) {
        PlayInput input;
        // Passing no point still switches the input to mouse steering, as the assertion checks.
        input.steer(std::nullopt, maze, nullptr);  // the mouse steers
        ASSERT_TRUE(input.isSteeringByMouse());
        // EAST is preset so that keys which do not steer can be seen to leave the direction alone.
        input.setDirection(PlayInput::EAST);
        EXPECT_EQ(input.playKey(c.code), c.effect) << std::hex << c.code;
        if (c.direction >= 0) {
            EXPECT_EQ(input.getDirection(), c.direction) << std::hex << c.code;
            // A steering key ends mouse steering as well as setting the direction.
            EXPECT_FALSE(input.isSteeringByMouse());
        } else {
            EXPECT_EQ(input.getDirection(), PlayInput::EAST);
        }
    }
    PlayInput input;
    // trackShift returns true only for the two shift codes; shift counts as down while either is
    // held.
    EXPECT_TRUE(input.trackShift(0x2A, true));
    EXPECT_TRUE(input.isShiftDown());
    EXPECT_TRUE(input.trackShift(0x36, true));
    input.trackShift(0x2A, false);
    EXPECT_TRUE(input.isShiftDown());
    input.trackShift(0x36, false);
    EXPECT_FALSE(input.isShiftDown());
    // Other codes are not taken as shift.
    EXPECT_FALSE(input.trackShift(0x11, true));
}

TEST(PlayInputTest, ControllerStickWithDeadZone) {
    PlayInput input;
    // Noise around the centre is no steering, not even as the first values seen.
    for (auto [x, y] : {std::pair{300, -200}, std::pair{-900, 1200}, std::pair{0, 0}}) {
        // Small readings around the centre neither steer nor widen the calibrated range, even as
        // the first readings seen.
        input.calibrateController(x, y);
        EXPECT_FALSE(input.controllerPlay(x, y, false)) << x << "," << y;
        EXPECT_EQ(input.getDirection(), PlayInput::CENTER);
    }
    EXPECT_EQ(input.getStickRange().maxX, 0);
    EXPECT_EQ(input.getStickRange().minY, 0);
    struct Case {
        int x, y;
        int direction;
    };
    const Case cases[] = {{32767, 0, PlayInput::EAST},     {-32768, 0, PlayInput::WEST}, {0, 32767, PlayInput::SOUTH},
                          {0, -32768, PlayInput::NORTH},   {20000, 0, PlayInput::EAST},  {15000, 0, PlayInput::EAST},
                          {12000, 30000, PlayInput::SOUTH}};
    for (const Case& c : cases) {
        input.calibrateController(c.x, c.y);
        // 15000 lies below half the largest x seen (32767): the last direction stays.
        EXPECT_EQ(input.controllerPlay(c.x, c.y, false), c.x != 15000) << c.x;
        EXPECT_EQ(input.getDirection(), c.direction) << c.x << "," << c.y;
    }
    // The third argument stops the hero whatever the stick says, and the call still reports a
    // change.
    EXPECT_TRUE(input.controllerPlay(32767, 0, true));
    EXPECT_EQ(input.getDirection(), PlayInput::CENTER);
}

namespace {

class WalkTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::SoundManager::resetForTesting();
        state->forcePhase(game::GameStateConstants::PHASE_INTRO);
        // Forcing INTRO and stepping on puts the state into a game before a level is chosen.
        state->nextPhase(false);
        state->setCurrentLevel(3);
        state->prepareNewLevel();
        engine.setupMaze(*state);
        // Level 3 is prepared, its maze built and play started, so the avatar stands on a cell.
        engine.startLevel(*state);
    }
    void TearDown() override { ui::SoundManager::destroy(); }
    maze::Maze& maze() { return *engine.getMaze(); }
    int frame(int64_t millis) {
        clock.advance(millis);
        // Returns the engine's status for the step, which the walk test reads to see the exit
        // reached.
        return engine.processMazeStep([&] { return input.followWalkTarget(maze(), engine.getAvatarLocation()); },
                                      false);
    }

    apptest::ManualClock clock;
    std::unique_ptr<game::GameState> state = apptest::shippedGameState();
    apptest::SilentView view;
    game::GameEngine engine{view, ui::soundManagerSounds()};
    PlayInput input;
};

}  // namespace

TEST_F(WalkTargetTest, TheHeroStopsOnTheTargetsRestingPointAtAnyFrameRate) {
    maze::MazeCell* exit = maze().getEndCells().at(0);
    for (int64_t millis : {1, 66, 400}) {
        // Each frame length gets a freshly set-up level; the TearDown at the end of the loop pairs
        // with it.
        SetUp();
        exit = maze().getEndCells().at(0);
        input.clearWalkTarget();
        input.setDirection(PlayInput::CENTER);
        input.setWalkTarget(exit);
        int status = 1;
        int frames = 0;
        // The frame cap keeps a hero that never arrives from looping forever.
        while (status == game::GameEngine::STATUS_OK && frames < 200000) {
            status = frame(millis);
            ++frames;
            // The walk target is cleared on arrival, which ends the walk.
            if (!input.getWalkTarget()) break;
        }
        // If the step that cleared the target did not yet report the exit, one more frame does.
        if (status == game::GameEngine::STATUS_OK) status = frame(millis);
        EXPECT_EQ(status, game::GameEngine::STATUS_EXIT) << millis << " ms frames";
        // The resting point is column*16+7, row*16+15: an exit at column 2, row 1 gives (39, 31),
        // the same at 1, 66 and 400 ms frames.
        EXPECT_EQ(engine.getAvatarLocation().x, exit->getColumn() * 16 + 7) << millis;
        EXPECT_EQ(engine.getAvatarLocation().y, exit->getRow() * 16 + 15) << millis;
        EXPECT_EQ(input.getWalkTarget(), nullptr);
        // Arrival also stops the hero.
        EXPECT_EQ(input.getDirection(), PlayInput::CENTER);
        TearDown();
    }
}

TEST_F(WalkTargetTest, MouseSteeringSetsTargetsOnlyWithinTwoTurns) {
    maze::MazeCell* hero = engine.getAvatarCurrent();
    ASSERT_NE(hero, nullptr);
    maze::MazeCell* near = nullptr;
    maze::MazeCell* far = nullptr;
    // Finds the first cell two turns from the hero and the first three turns away.
    for (int c = 0; c < maze().getColumns() && !(near && far); ++c)
        for (int r = 0; r < maze().getRows(); ++r) {
            maze::MazeCell* cell = maze().getCell(c, r);
            const int turns = maze().getTurnCount(hero, cell);
            if (!near && turns == 2) near = cell;
            if (!far && turns == 3) far = cell;
        }
    ASSERT_TRUE(near && far);
    // Three pixels into a 16-pixel cell, well inside it.
    auto at = [](maze::MazeCell* cell) { return tessara::Point(cell->getColumn() * 16 + 3, cell->getRow() * 16 + 3); };

    // Within two turns the cursor shows go and the cell becomes the target.
    EXPECT_EQ(input.steer(at(near), maze(), hero), std::optional<std::string>(game::ResourceNames::kCursorGo));
    EXPECT_EQ(input.getWalkTarget(), near);
    // Three turns show the stop cursor, and the earlier target stays.
    EXPECT_EQ(input.steer(at(far), maze(), hero), std::optional<std::string>(game::ResourceNames::kCursorStop));
    EXPECT_EQ(input.getWalkTarget(), near) << "three turns keep the previous target";
    // Releasing gives the default cursor and leaves the target in place.
    EXPECT_EQ(input.releaseSteer(maze(), hero), game::ResourceNames::kCursorDefault);
    EXPECT_EQ(input.getWalkTarget(), near);

    // Off the maze's columns and rows (the status panel): no cell, and the release keeps the target.
    const tessara::Point panel(maze().getColumns() * 16 + 40, 20);
    // A point past the last column matches no cell and shows the default cursor.
    EXPECT_EQ(input.steer(panel, maze(), hero), std::optional<std::string>(game::ResourceNames::kCursorDefault));
    EXPECT_EQ(input.getMouseTargetCell(), nullptr);
    input.setDirection(PlayInput::EAST);
    EXPECT_EQ(input.releaseSteer(maze(), hero), game::ResourceNames::kCursorDefault);
    EXPECT_EQ(input.getWalkTarget(), near);
    // A release off the maze stops the hero but keeps the target.
    EXPECT_EQ(input.getDirection(), PlayInput::CENTER);

    // Nowhere (the view turned edge-on): stop, cursor kept.
    input.setDirection(PlayInput::EAST);
    // With no point at all, steer returns no cursor change and stops the hero.
    EXPECT_EQ(input.steer(std::nullopt, maze(), hero), std::nullopt);
    EXPECT_EQ(input.getDirection(), PlayInput::CENTER);
}
