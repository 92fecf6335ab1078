/*
 * Runs one level of play. setupMaze carves a maze, has ExitPlacement choose its start and exits,
 * and puts the hero on the start cell. startLevel then restarts the clocks, and each frame of
 * processMazeStep moves the hero, spreads the flood and judges the result, in that order. The
 * hero's position mLocation is kept in maze units of 16 per cell. Movement and flood degrees are
 * both paid out from elapsed milliseconds through unitsDue, which carries the fractional units
 * between frames. The flood spreads breadth-first from the start cell through mFloodQueue, and
 * mFloodList keeps every flooded cell so that later degree raises can reach all of them.
 */
#include "game/GameEngine.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>

#include "game/ExitPlacement.h"
#include "game/SoundIds.h"
#include "maze/MazeCellConstants.h"
#include "util/Errors.h"
#include "util/Timer.h"

namespace quorvel::game {

namespace {

using D = maze::MazeCellConstants;
constexpr int32_t kUnits = 16;                    // maze units per cell
constexpr int32_t kAnchorX = MazeView::kAnchorX;  // the vertical anchor line within a cell
constexpr int32_t kAnchorY = MazeView::kAnchorY;  // the horizontal anchor line within a cell
// Ceiling of a cell's flood degree, and the largest degree a single new layer receives at once.
constexpr int32_t kMaxDegree = 15;
constexpr int32_t kDrownDegree = 8;  // water above this drowns the hero
// Flood degrees that must build up before the next breadth-first layer floods.
constexpr int32_t kLayerDegrees = 16;

// Gives out the whole units of `remainder` while it stays above 1.0 (a remainder of exactly 1.0
// waits for a later frame), leaving the fraction in it.
int32_t takeWholeUnits(double& remainder) {
    // Example: 2.4 pays 2 and leaves 0.4; 2.0 pays 1 and leaves 1.0; 1.0 pays nothing. After a
    // payout the remainder always lies in (0, 1]. NaN also pays nothing.
    if (!(remainder > 1.0)) return 0;
    double count = std::ceil(remainder - 1.0);
    // Caps the count so that the cast below cannot overflow; any excess stays in the remainder.
    if (count > static_cast<double>(std::numeric_limits<int32_t>::max()))
        count = static_cast<double>(std::numeric_limits<int32_t>::max());
    remainder -= count;
    return static_cast<int32_t>(count);
}

// Whole units due at `rate` per millisecond since `last`, the fraction carried in `remainder`;
// the first call only starts the clock.
int32_t unitsDue(int64_t now, int64_t& last, double& remainder, double rate) {
    // A zero `last` marks a clock that has not started; startLevel sets both clocks back to zero.
    if (last == 0) {
        last = now;
        return 0;
    }
    // Example: at 0.05 units per ms, a 30 ms frame adds 1.5.
    remainder += static_cast<double>(now - last) * rate;
    last = now;
    return takeWholeUnits(remainder);
}

int32_t floorMod(int32_t v, int32_t m) {
    // C++ `%` truncates toward zero, so -3 % 16 is -3; the correction turns that into 13.
    int32_t r = v % m;
    return r < 0 ? r + m : r;
}

}  // namespace

GameEngine::GameEngine(MazeView& renderer, EngineSounds& sounds)
    : mRenderer(renderer), mSounds(sounds), mCurrentDirection(D::CENTER) {}

int64_t GameEngine::now() { return util::Timer::currentTimeMillis(); }

// ---------------------------------------------------------------------------------------------
// Level set-up

void GameEngine::setupMaze(GameState& gameState) {
    // Drops the hero and flood pointers before the old maze is replaced, because they point into
    // its cells and the reassignment below destroys it.
    cleanup();
    mMaze = std::make_unique<maze::Maze>(gameState.getMazeWidth(), gameState.getMazeHeight(), GameState::getRandom());
    mMaze->generateMaze();
    // Must run before placeAvatarAtStart, which reads the start cell chosen here.
    setMazeStartEnd(gameState);
    placeAvatarAtStart();
    // Stays 0 until checkAvatarStatus records the exit the hero leaves through.
    mExitType = 0;
    copyLevelValues(gameState);
    mSounds.setFloodSound(gameState);
}

void GameEngine::setMazeStartEnd(GameState& gameState) {
    const int32_t level = gameState.getCurrentLevel();
    // The lambda holds gameState by reference, so it is only valid during this call.
    ExitPlacement::setMazeStartEnd(
        *mMaze, level, gameState.getNumExits(), gameState.getBonusExits(),
        [&gameState, level](int32_t i) { return gameState.getExitType(level, i); }, GameState::getRandom());
}

void GameEngine::placeAvatarAtStart() {
    maze::MazeCell* start = mMaze->getStartCell();
    if (!start) throw NullError("maze has no start cell");
    mAvatarCurrent = start;
    // The anchor point is placed on both anchor lines of the start cell; for example, column 2 and
    // row 3 give (2*16+7, 3*16+15) = (39, 63).
    mLocation.setLocation(start->getColumn() * kUnits + kAnchorX, start->getRow() * kUnits + kAnchorY);
}

// Resets direction and flood progress but not the clocks; startLevel is what restarts those.
void GameEngine::copyLevelValues(const GameState& gameState) {
    mFloodDelay = gameState.getFloodDelay();
    mFloodSpeedFactor = gameState.getFloodSpeedFactor();
    mUserSpeed = gameState.getUserSpeed();
    mCurrentLevel = gameState.getCurrentLevel();
    mCurrentCycle = gameState.getCurrentCycle();
    mMoveRemainder = 0.0;
    mFloodDegreeRemainder = 0.0;
    mCurrentDirection = D::CENTER;
    mDegreeDistanceTotal = 0;
    mDegreeDistanceRemainder = 0;
}

void GameEngine::startLevel(GameState& gameState) {
    const int64_t t = now();
    gameState.setLevelStartTime(t);
    mLevelStartTime = t;
    mLastFloodDegreeTime = 0;
    // Zero makes the next calculateMoveDistance and calculateFloodDegreeDistance calls only start
    // their clocks.
    mLastMoveTime = 0;
    // The flood has not started in this attempt, even if the first flood frame already finds
    // the delay over: that frame must still silence the countdown tick.
    mFirstFlood = true;
}

// ---------------------------------------------------------------------------------------------
// Hero movement

int32_t GameEngine::processMazeStep(int32_t direction, bool mouseDown) {
    // The status is judged after both movement and flood. Because drowning is checked first, a
    // hero who reaches an exit in the same frame that the water rises above 8 dies.
    processAvatarMove(direction);
    processFlood();
    return checkAvatarStatus(direction, mouseDown);
}

// mUserSpeed is in maze units per millisecond.
int32_t GameEngine::calculateMoveDistance() { return unitsDue(now(), mLastMoveTime, mMoveRemainder, mUserSpeed); }

int32_t GameEngine::processMazeStep(const std::function<int32_t()>& steer, bool mouseDown) {
    processAvatarMove(steer);
    processFlood();
    // steer is asked once more after the movement, and that answer is the direction the status
    // uses.
    return checkAvatarStatus(steer(), mouseDown);
}

void GameEngine::processAvatarMove(int32_t direction) {
    processAvatarMove([direction] { return direction; });
}

void GameEngine::processAvatarMove(const std::function<int32_t()>& steer) {
    // Each unit due gets its own steer() answer, so the direction can change partway through a
    // long frame.
    const int32_t n = calculateMoveDistance();
    int32_t moved = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t direction = steer();
        // Movement stops at the first blocked unit; the remaining units of this frame are lost.
        if (!processAvatarStep(direction)) break;
        ++moved;
        // A hero that stands and is asked to stand answers every further unit the same way.
        if (direction == D::CENTER && mCurrentDirection == D::CENTER) {
            moved = n;
            break;
        }
    }
    if (moved > 0) {
        // The current cell is looked up again only when some unit was taken.
        mAvatarCurrent = cellAt(mLocation.x, mLocation.y);
        tellLocation(true);
        mRenderer.setAvatarDirection(mCurrentDirection);
        mSounds.playSound(SoundIds::SOUND_WALK, WALK_KEY);
    } else if (mCurrentDirection != D::CENTER && n > 0) {
        mSounds.stopSound(WALK_KEY);
        mRenderer.setAvatarMoving(false);
    }
    // A hero facing CENTER always ends the frame with the walk sound stopped, even just after it
    // was started above.
    if (mCurrentDirection == D::CENTER) mSounds.stopSound(WALK_KEY);
}

bool GameEngine::processAvatarStep(int32_t direction) {
    if (!mMaze) throw IllegalStateError("no maze set up");
    // Offsets inside the cell, from 0 to 15; the anchor point is at (kAnchorX, kAnchorY).
    const int32_t fx = floorMod(mLocation.x, kUnits);
    const int32_t fy = floorMod(mLocation.y, kUnits);
    if (direction != mCurrentDirection) {
        maze::MazeCell* cell = cellAt(mLocation.x, mLocation.y);
        if (!cell) throw NullError("hero outside the maze");
        // From standing, a walled direction is still faced so the hero turns in place. An open
        // north or south off the vertical line first heads toward that line (fx 4 → EAST, fx 9 →
        // WEST). An open east or west above the horizontal line first heads SOUTH, since fy can
        // only fall short of 15.
        if (mCurrentDirection == D::CENTER) {
            if (cell->hasWall(direction)) {
                mCurrentDirection = direction;
            } else if (direction == D::NORTH || direction == D::SOUTH) {
                mCurrentDirection = fx < kAnchorX ? D::EAST : (fx > kAnchorX ? D::WEST : direction);
            } else {
                mCurrentDirection = fy < kAnchorY ? D::SOUTH : direction;
            }
        } else if (direction == D::CENTER || isOppositeDirection(direction, mCurrentDirection)) {
            mCurrentDirection = direction;
        } else if (!cell->hasWall(direction) && fx == kAnchorX && fy == kAnchorY) {
            mCurrentDirection = direction;
        }
    }
    // Standing counts as a successful unit that moves nothing.
    if (mCurrentDirection == D::CENTER) return true;
    if (isBlocked(mCurrentDirection)) return false;
    // A hero that turned in place against a wall may face a direction whose line it is not on;
    // walking off its lines would push its box into walls, so it first slides back to the line
    // (always inside its own cell).
    const bool vertical = mCurrentDirection == D::NORTH || mCurrentDirection == D::SOUTH;
    if (vertical && fx != kAnchorX) {
        // Example: fx 9 while facing north steps WEST, toward x offset 7.
        stepTowards(fx < kAnchorX ? D::EAST : D::WEST);
    } else if (!vertical && fy != kAnchorY) {
        stepTowards(D::SOUTH);
    } else {
        stepTowards(mCurrentDirection);
    }
    return true;
}

// The box covers x-7..x+8 and y-15..y around the anchor point, so each probe is the first unit
// just outside the box: y-16 to the north, x+9 to the east, y+1 to the south and x-8 to the west.
bool GameEngine::isBlocked(int32_t direction) const {
    const int32_t x = mLocation.x;
    const int32_t y = mLocation.y;
    int32_t px = x;
    int32_t py = y;
    switch (direction) {
        case D::NORTH:
            py = y - 16;
            break;
        case D::EAST:
            px = x + 9;
            break;
        case D::SOUTH:
            py = y + 1;
            break;
        case D::WEST:
            px = x - 8;
            break;
        default:
            return false;
    }
    // Probes outside the maze area block. A probe exactly at the width or height passes this test,
    // and is handled by the missing-cell case below.
    if (px < 0 || py < 0 || px > mMaze->getColumns() * kUnits || py > mMaze->getRows() * kUnits) return true;
    const maze::MazeCell* own = cellAt(x, y);
    const maze::MazeCell* probe = cellAt(px, py);
    if (!own) return true;
    // A probe still inside the hero's own cell crosses no wall.
    if (probe == own) return false;
    // A probe on the far edge has no cell; the border wall of the hero's cell stops it.
    if (!probe) return true;
    // The move is blocked if either cell records the wall on their shared edge.
    return own->hasWall(direction) || probe->hasWall(D::opposite(direction));
}

void GameEngine::stepTowards(int32_t direction) {
    switch (direction) {
        case D::NORTH:
            mLocation.y -= 1;
            break;
        case D::EAST:
            mLocation.x += 1;
            break;
        case D::SOUTH:
            mLocation.y += 1;
            break;
        case D::WEST:
            mLocation.x -= 1;
            break;
        default:
            break;
    }
}

maze::MazeCell* GameEngine::cellAt(int32_t x, int32_t y) const {
    // Negative coordinates are rejected before dividing, because integer division would truncate
    // -5 / 16 to column 0.
    if (!mMaze || x < 0 || y < 0) return nullptr;
    return mMaze->getCell(x / kUnits, y / kUnits);
}

bool GameEngine::isOppositeDirection(int32_t a, int32_t b) {
    return (a == D::NORTH && b == D::SOUTH) || (a == D::SOUTH && b == D::NORTH) || (a == D::EAST && b == D::WEST) ||
           (a == D::WEST && b == D::EAST);
}

void GameEngine::tellLocation(bool trail) {
    // A failing renderer only prints the location; play continues.
    try {
        mRenderer.setAvatarLocation(mLocation.x, mLocation.y, trail);
    } catch (const std::exception&) {
        std::cout << "Error at location: "
                  << "Point[x=" << mLocation.x << ",y=" << mLocation.y << "]" << std::endl;
    }
}

// Delegates to ExitPlacement; inversesort below does the same.
void GameEngine::sort(std::vector<int32_t>& array) { ExitPlacement::sort(array); }

void GameEngine::inversesort(std::vector<int32_t>& array) { ExitPlacement::inversesort(array); }

// ---------------------------------------------------------------------------------------------
// Flood and level status

void GameEngine::processFlood() {
    // The first level of a game has no flood.
    if (mCurrentLevel == 1 && mCurrentCycle == 1) return;
    const int64_t elapsed = now() - mLevelStartTime;
    // Until the delay runs out, the flag is held true so the first frame after the delay stops the
    // countdown tick.
    if (elapsed < mFloodDelay) {
        mFirstFlood = true;
        return;
    }
    if (mFirstFlood) {
        mSounds.stopSound(CLOCK_TICK_KEY);
        mFirstFlood = false;
    }
    // A total of 0 means a new layer is due. It floods at the carried-over degree, and any degree
    // above 15 floods extra layers at 15 each (20 → one layer at 15, then one at 5). At the start
    // of an attempt the remainder is 0, so the start cell floods at degree 0.
    if (mDegreeDistanceTotal == 0) {
        while (mDegreeDistanceRemainder > kMaxDegree) {
            floodMaze(kMaxDegree);
            mDegreeDistanceRemainder -= kMaxDegree;
        }
        floodMaze(mDegreeDistanceRemainder);
        // 1 counts the new layer as begun, so no second layer floods until another 15 degrees are
        // due.
        mDegreeDistanceTotal = 1;
    }
    const int32_t d = calculateFloodDegreeDistance();
    const int64_t total = static_cast<int64_t>(mDegreeDistanceTotal) + d;
    // Example: a total of 10 plus 9 due reaches 19, so 3 degrees carry to the layer that the next
    // frame floods.
    if (total >= kLayerDegrees) {
        const int64_t over = total - kLayerDegrees;
        mDegreeDistanceRemainder = static_cast<int32_t>(std::min<int64_t>(over, std::numeric_limits<int32_t>::max()));
        mDegreeDistanceTotal = 0;
    } else {
        mDegreeDistanceTotal = static_cast<int32_t>(total);
    }
    // The degrees due this frame raise every cell already flooded.
    if (d > 0) floodDegreeUpdate(d);
}

int32_t GameEngine::calculateFloodDegreeDistance() {
    // mFloodSpeedFactor is in flood degrees per millisecond.
    return unitsDue(now(), mLastFloodDegreeTime, mFloodDegreeRemainder, mFloodSpeedFactor);
}

void GameEngine::floodMaze(int32_t degree) {
    if (!mMaze) throw IllegalStateError("no maze set up");
    // The first layer of an attempt is seeded with the start cell, and the list is cleared.
    if (!mFloodQueue) {
        maze::MazeCell* start = mMaze->getStartCell();
        if (!start) throw NullError("maze has no start cell");
        mFloodQueue = std::vector<maze::MazeCell*>{start};
        mFloodList.clear();
    }
    std::vector<maze::MazeCell*> next;
    // Each cell of the current layer is marked and listed. Adjacent cells already flooded set its
    // origin direction, so the last one found wins, and the others are queued for the next layer.
    for (maze::MazeCell* cell : *mFloodQueue) {
        cell->setFlooded(true);
        cell->setFloodDegree(degree);
        mFloodList.push_back(cell);
        for (maze::MazeCell* neighbour : mMaze->getAdjacentCells(cell)) {
            if (neighbour->isFlooded()) {
                cell->setFloodOrigination(maze::Maze::getRelativeDirection(cell, neighbour));
            } else {
                next.push_back(neighbour);
            }
        }
    }
    *mFloodQueue = std::move(next);
}

void GameEngine::floodDegreeUpdate(int32_t degrees) {
    for (maze::MazeCell* cell : mFloodList) {
        // Cells at 15 are skipped. Raised cells are capped at 15 (12 + 5 → 15) and marked dirty.
        if (cell->isFlooded() && cell->getFloodDegree() < kMaxDegree) {
            const int64_t raised = static_cast<int64_t>(cell->getFloodDegree()) + degrees;
            cell->setFloodDegree(static_cast<int32_t>(std::min<int64_t>(raised, kMaxDegree)));
            cell->setDirty(true);
        }
    }
}

int32_t GameEngine::checkAvatarStatus(int32_t direction, bool mouseDown) {
    // Before a hero cell exists, every frame is OK.
    if (!mAvatarCurrent) return STATUS_OK;
    if (mAvatarCurrent->isFlooded() && mAvatarCurrent->getFloodDegree() > kDrownDegree) {
        mSounds.stopSound(WALK_KEY);
        return STATUS_DEAD;
    }
    // An exit counts only while the mouse button is up and the hero stands on an end cell; the
    // type of that exit is kept for getExitType.
    if (!mouseDown && mAvatarCurrent->isEnd() && direction == D::CENTER) {
        mSounds.stopSound(WALK_KEY);
        mSounds.playSound(SoundIds::SOUND_LEVEL_COMPLETE, LEVEL_COMPLETE_KEY);
        mExitType = mAvatarCurrent->getExitType();
        return STATUS_EXIT;
    }
    return STATUS_OK;
}

void GameEngine::retryMaze(GameState& gameState) {
    if (!mMaze) throw IllegalStateError("no maze to retry");
    // Keeps the maze but dries its cells and resets the flood queue, so the next floodMaze reseeds
    // from the start. The move and flood clocks restart only with startLevel.
    cleanup();
    mMaze->clearFlood();
    gameState.retryLevel();
    placeAvatarAtStart();
    // false moves the hero back without drawing a trail.
    tellLocation(false);
    copyLevelValues(gameState);
}

void GameEngine::cleanup() {
    // Leaves mMaze in place; only the hero and flood state of the attempt are dropped.
    mAvatarCurrent = nullptr;
    mFloodQueue.reset();
    mFloodList.clear();
    mMoveRemainder = 0.0;
    mFloodDegreeRemainder = 0.0;
    mDegreeDistanceTotal = 0;
    mDegreeDistanceRemainder = 0;
    mFirstFlood = true;
}

}  // namespace quorvel::game
