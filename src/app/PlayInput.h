#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tessara/util/Point.h"

namespace quorvel::maze {
class Maze;
class MazeCell;
}  // namespace quorvel::maze

namespace quorvel::app {

// The player's hold on the hero: the direction asked of it, keys, mouse steering with the walk
// target, and the controller's calibrated stick. It decides; the input router hands it what
// neither the popup nor the page took.
class PlayInput {
public:
    static constexpr int NORTH = 0;
    static constexpr int EAST = 1;
    static constexpr int SOUTH = 2;
    static constexpr int WEST = 3;
    static constexpr int CENTER = 4;

    // The key under Escape opens the console during play (the shift keys are the pages' own).
    static constexpr int KEY_CONSOLE = 0x29;
    // Stick values this close to the centre count as centred (the full range is +-32767).
    static constexpr int kControllerDeadZone = 8000;

    // The character a PC set-1 scan code types on a US layout, 0 for none.
    static char mapKeyToChar(int scanCode, bool shift);

    // Shift keys; true when the event was one of them.
    bool trackShift(int scanCode, bool pressed);
    bool isShiftDown() const { return mLShiftDown || mRShiftDown; }

    enum class KeyEffect { None, Steered, Console };
    // A key pressed during play that neither popup nor page took.
    KeyEffect playKey(int scanCode);

    // Mouse: the shell's position is the sum of the motions since start.
    void addMouseMotion(int dx, int dy);
    const tessara::Point& getMouse() const { return mCurrentMouse; }

    // One steering step while the button is held over the maze view: the map position under the
    // mouse (sixteenths of a cell), none when the point lies off the turned maze. From the first
    // step the mouse steers until its button comes up or a key steers. Answers the cursor to
    // show, none to keep the cursor.
    std::optional<std::string> steer(const std::optional<tessara::Point>& mapLocation, maze::Maze& maze,
                                     maze::MazeCell* hero);
    // The button came up after steering: stop, and the last cell under the mouse becomes the walk
    // target when at most two turns away (no cell: the target stays as it was). Answers the cursor.
    std::string releaseSteer(maze::Maze& maze, maze::MazeCell* hero);
    // The mouse steers the hero (from a steering step until the release or a steering key).
    bool isSteeringByMouse() const { return mUsingMouse; }

    // The walk target's next direction for the hero at `location` (maze units): towards the next
    // cell of the path; on the target cell towards its resting point, where the hero stops and the
    // target is cleared; the current direction when there is no target.
    int getBotDirection(maze::Maze& maze, const tessara::Point& location);
    // Sets the current direction to getBotDirection; the engine asks it before every unit.
    int followWalkTarget(maze::Maze& maze, const tessara::Point& location);

    // The stick's range seen so far, beyond the dead zone.
    struct StickRange {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
    };
    // Controller: widens the axis ranges seen so far to include (x, y) outside the dead zone.
    void calibrateController(int x, int y);
    const StickRange& getStickRange() const { return mStickRange; }
    // During play: button 0 stops; else the stick past half its seen range steers. True when the
    // controller changed the direction.
    bool controllerPlay(int x, int y, bool button0);

    int getDirection() const { return mCurrentDirection; }
    void setDirection(int direction) { mCurrentDirection = direction; }
    maze::MazeCell* getWalkTarget() const { return mBotExit; }
    void setWalkTarget(maze::MazeCell* cell) { mBotExit = cell; }
    void clearWalkTarget() {
        mBotExit = nullptr;
        mPathFrom = mPathTo = nullptr;
    }
    maze::MazeCell* getMouseTargetCell() const { return mMouseTargetCell; }

    // A new level's maze replaces the cells the targets point into.
    void forgetCells() {
        clearWalkTarget();
        mMouseTargetCell = nullptr;
    }

private:
    static int deadZone(int v) { return v > -kControllerDeadZone && v < kControllerDeadZone ? 0 : v; }

    int mCurrentDirection = CENTER;
    bool mUsingMouse = false;
    tessara::Point mCurrentMouse{0, 0};
    maze::MazeCell* mMouseTargetCell = nullptr;
    maze::MazeCell* mBotExit = nullptr;
    bool mLShiftDown = false;
    bool mRShiftDown = false;
    // The path to the walk target is solved once per cell the hero stands in.
    const maze::MazeCell* mPathFrom = nullptr;
    const maze::MazeCell* mPathTo = nullptr;
    int mPathDirection = CENTER;
    StickRange mStickRange;
};

}  // namespace quorvel::app
