#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/EngineSounds.h"
#include "game/GameState.h"
#include "game/MazeView.h"
#include "maze/Maze.h"
#include "maze/MazeCell.h"
#include "tessara/util/Point.h"

namespace quorvel::game {

// Status values of one frame of play.
struct GameEngineConstants {
    static constexpr int32_t STATUS_OK = 1;    // play goes on
    static constexpr int32_t STATUS_EXIT = 2;  // the hero left through an exit (see getExitType)
    static constexpr int32_t STATUS_DEAD = 3;  // the hero drowned
};

// The per-level simulation: builds each level's maze, walks the hero through it one maze unit
// (1/16 cell) at a time at the level's speed, spreads the flood from the start cell layer by
// layer, and judges every frame. Times are the game clock (util::Timer::currentTimeMillis).
//
// The hero's anchor point is the bottom unit of the eighth column of its 16 x 16 box; centred in
// a cell it lies at offset (7, 15). The hero moves north/south only on its cell's vertical anchor
// line (x mod 16 = 7) and east/west only on the horizontal one (y mod 16 = 15).
class GameEngine : public GameEngineConstants {
public:
    // The view and the sounds must outlive the engine.
    GameEngine(MazeView& renderer, EngineSounds& sounds);
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    // A new carved maze for the game state's current level, its start and exits, the hero at the
    // start, the level's speeds copied, and the locale's flood sound chosen.
    void setupMaze(GameState& gameState);
    // Play begins now: stamps the level start in the game state and here; the first frame after
    // this only starts the move and flood clocks.
    void startLevel(GameState& gameState);
    // One frame: move, flood, then the status. direction is NORTH..CENTER (CENTER = stop).
    int32_t processMazeStep(int32_t direction, bool mouseDown);
    // The same with the direction asked of `steer` before every unit of movement and once after
    // the last, so that a walk target can stop the hero on its resting point however many units
    // a slow frame covers. The status is judged with the last direction asked.
    int32_t processMazeStep(const std::function<int32_t()>& steer, bool mouseDown);

    void processAvatarMove(int32_t direction);
    void processAvatarMove(const std::function<int32_t()>& steer);
    // One maze unit of movement; false when blocked.
    bool processAvatarStep(int32_t direction);
    // Whole units due since the last call (the first call only starts the clock).
    int32_t calculateMoveDistance();
    static bool isOppositeDirection(int32_t a, int32_t b);

    // Advances the flood by the time passed; also called while the level's end runs on.
    void processFlood();
    // Floods the next breadth-first layer at that degree.
    void floodMaze(int32_t degree);
    // Raises every flooded cell by degrees, up to 15.
    void floodDegreeUpdate(int32_t degrees);
    // Whole flood degrees due since the last call (the first call only starts the clock).
    int32_t calculateFloodDegreeDistance();
    int32_t checkAvatarStatus(int32_t direction, bool mouseDown);
    // Replays the same maze after a death: dry cells, hero at the start, level points reset.
    void retryMaze(GameState& gameState);
    // Drops the per-level hero and flood state.
    void cleanup();

    static void sort(std::vector<int32_t>& array);
    static void inversesort(std::vector<int32_t>& array);

    MazeView& getRenderer() const { return mRenderer; }
    maze::Maze* getMaze() const { return mMaze.get(); }
    int32_t getExitType() const { return mExitType; }
    const tessara::Point& getAvatarLocation() const { return mLocation; }
    maze::MazeCell* getAvatarCurrent() const { return mAvatarCurrent; }
    int32_t getCurrentDirection() const { return mCurrentDirection; }
    // The cells flooded so far, in flooding order.
    const std::vector<maze::MazeCell*>& getFloodList() const { return mFloodList; }

    static inline const std::string WALK_KEY = "walk_playing";
    static inline const std::string CLOCK_TICK_KEY = "clock_tick_playing";
    static inline const std::string LEVEL_COMPLETE_KEY = "level_complete_playing";

private:
    static int64_t now();
    void setMazeStartEnd(GameState& gameState);
    void copyLevelValues(const GameState& gameState);
    void placeAvatarAtStart();
    void tellLocation(bool trail);
    maze::MazeCell* cellAt(int32_t x, int32_t y) const;
    bool isBlocked(int32_t direction) const;
    void stepTowards(int32_t direction);

    MazeView& mRenderer;
    EngineSounds& mSounds;
    std::unique_ptr<maze::Maze> mMaze;
    tessara::Point mLocation;
    maze::MazeCell* mAvatarCurrent = nullptr;
    int32_t mCurrentDirection;
    double mUserSpeed = 0.0;
    double mMoveRemainder = 0.0;
    int64_t mLastMoveTime = 0;
    int64_t mLevelStartTime = 0;
    int32_t mCurrentLevel = 0;
    int32_t mCurrentCycle = 0;
    int32_t mExitType = 0;

    int64_t mFloodDelay = 0;
    double mFloodSpeedFactor = 0.0;
    double mFloodDegreeRemainder = 0.0;
    int64_t mLastFloodDegreeTime = 0;
    int32_t mDegreeDistanceTotal = 0;
    int32_t mDegreeDistanceRemainder = 0;
    // The next layer to flood; none until the first layer of this attempt.
    std::optional<std::vector<maze::MazeCell*>> mFloodQueue;
    std::vector<maze::MazeCell*> mFloodList;
    // True until the flood has started in this attempt.
    bool mFirstFlood = true;
};

}  // namespace quorvel::game
