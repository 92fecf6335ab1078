/*
 * Turns player input into a hero direction for play: keyboard scan codes map to directions or
 * typed characters, a mouse position becomes a target cell the hero walks to, and the controller
 * stick is compared against a range learned by calibration. Every path writes mCurrentDirection,
 * and mUsingMouse records whether the mouse is steering. followWalkTarget takes its direction from
 * getBotDirection, which heads for mBotExit and caches the solved path's next step until the
 * hero's cell or the target changes.
 */
#include "app/PlayInput.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/ResourceNames.h"
#include "logging/AppLog.h"
#include "maze/Maze.h"
#include "maze/MazeCell.h"
#include "maze/MazePath.h"
#include "ui/AbstractScreen.h"

namespace quorvel::app {

namespace {

using game::ResourceNames;

// A run of consecutive scan codes and the characters they type, indexed by offset from first.
struct KeyRange {
    int first;
    const char* plain;    // one character per scan code from `first` on
    const char* shifted;  // the same with shift
};

// PC set-1 scan codes of a US layout.
const KeyRange kKeyRanges[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x0F, "\tqwertyuiop[]", "\tQWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x37, "*", "*"},
    {0x39, " ", " "},
    {0x47, "789-456+1230.", "789-456+1230."},
};

}  // namespace

char PlayInput::mapKeyToChar(int scanCode, bool shift) {
    for (const KeyRange& r : kKeyRanges) {
        const int length = static_cast<int>(std::char_traits<char>::length(r.plain));
        // Example: scan code 0x11 falls in the range starting at 0x0F at offset 2, giving 'w', or
        // 'W' with shift; a code in no range gives 0.
        if (scanCode >= r.first && scanCode < r.first + length) {
            return (shift ? r.shifted : r.plain)[scanCode - r.first];
        }
    }
    return 0;
}

bool PlayInput::trackShift(int scanCode, bool pressed) {
    if (scanCode == ui::AbstractScreen::KEY_LSHIFT) {
        mLShiftDown = pressed;
        return true;
    }
    if (scanCode == ui::AbstractScreen::KEY_RSHIFT) {
        mRShiftDown = pressed;
        return true;
    }
    return false;
}

// By the table above, 0x11, 0x1E, 0x1F and 0x20 are the w, a, s and d keys, 0x48, 0x4B, 0x4C, 0x4D
// and 0x50 type 8, 4, 5, 6 and 2 in the 0x47 range, and 0x39 is space.
PlayInput::KeyEffect PlayInput::playKey(int scanCode) {
    int direction = -1;
    switch (scanCode) {
        case 0xC8:
        case 0x11:
        case 0x48:
            direction = NORTH;
            break;
        case 0xCD:
        case 0x20:
        case 0x4D:
            direction = EAST;
            break;
        case 0xD0:
        case 0x1F:
        case 0x50:
            direction = SOUTH;
            break;
        case 0xCB:
        case 0x1E:
        case 0x4B:
            direction = WEST;
            break;
        case 0x39:
        case 0x4C:
            direction = CENTER;
            break;
        case KEY_CONSOLE:
            return KeyEffect::Console;
        default:
            return KeyEffect::None;
    }
    // A steering key takes control back from the mouse.
    mCurrentDirection = direction;
    mUsingMouse = false;
    return KeyEffect::Steered;
}

void PlayInput::addMouseMotion(int dx, int dy) {
    mCurrentMouse.x += dx;
    mCurrentMouse.y += dy;
}

std::optional<std::string> PlayInput::steer(const std::optional<tessara::Point>& mapLocation, maze::Maze& maze,
                                            maze::MazeCell* hero) {
    mUsingMouse = true;
    // With no map location the hero stops and no cursor change is asked for.
    if (!mapLocation) {
        mCurrentDirection = CENTER;
        return std::nullopt;
    }
    // Truncation toward zero, as the cell size divides map positions.
    mMouseTargetCell = maze.getCell(mapLocation->x / 16, mapLocation->y / 16);
    if (!mMouseTargetCell) return std::string(ResourceNames::kCursorDefault);
    // The walk target is set only when the target is at most two turns from the hero; otherwise
    // the stop cursor shows, but mMouseTargetCell is kept for the release.
    if (hero && maze.getTurnCount(hero, mMouseTargetCell) <= 2) {
        setWalkTarget(mMouseTargetCell);
        return std::string(ResourceNames::kCursorGo);
    }
    return std::string(ResourceNames::kCursorStop);
}

std::string PlayInput::releaseSteer(maze::Maze& maze, maze::MazeCell* hero) {
    mCurrentDirection = CENTER;
    mUsingMouse = false;
    // On release the hero keeps walking to the last cell under the mouse if it is still within two
    // turns, even though steering stops.
    if (mMouseTargetCell && hero && maze.getTurnCount(hero, mMouseTargetCell) <= 2) setWalkTarget(mMouseTargetCell);
    return ResourceNames::kCursorDefault;
}

int PlayInput::getBotDirection(maze::Maze& maze, const tessara::Point& location) {
    // Without a target, the direction already set stands.
    if (!mBotExit) return mCurrentDirection;
    maze::MazeCell* hero = maze.getCell(location.x / 16, location.y / 16);
    if (!hero) return mCurrentDirection;
    // The path is solved again only when the hero has changed cell or the target has changed; the
    // path's second cell is the next step, and a path of fewer than two cells leaves -1.
    if (hero != mPathFrom || mBotExit != mPathTo) {
        logging::appLogger().fine("getBotDirection: avatarCurrent = " + hero->toString() +
                                  ", mBotExit = " + mBotExit->toString());
        const std::vector<maze::MazeCell*> path = maze.solvePath(hero, mBotExit).getCells();
        mPathFrom = hero;
        mPathTo = mBotExit;
        mPathDirection = path.size() > 1 ? maze::Maze::getRelativeDirection(hero, path[1]) : -1;
    }
    if (mPathDirection >= 0) return mPathDirection;
    // On the target cell: walk on to its resting point, then stand. A hero stopped on the way in
    // (the mouse released just past the wall line) is sent on rather than left straddling it;
    // he is always on one of the cell's two resting lines.
    const int fx = location.x - hero->getColumn() * 16;
    const int fy = location.y - hero->getRow() * 16;
    if (fx < 7) return EAST;
    if (fx > 7) return WEST;
    if (fy < 15) return SOUTH;
    clearWalkTarget();
    return CENTER;
}

int PlayInput::followWalkTarget(maze::Maze& maze, const tessara::Point& location) {
    mCurrentDirection = getBotDirection(maze, location);
    return mCurrentDirection;
}

void PlayInput::calibrateController(int x, int y) {
    x = deadZone(x);
    y = deadZone(y);
    // Each reading only widens the recorded extremes, never narrows them.
    mStickRange.maxX = std::max(mStickRange.maxX, x);
    mStickRange.minX = std::min(mStickRange.minX, x);
    mStickRange.maxY = std::max(mStickRange.maxY, y);
    mStickRange.minY = std::min(mStickRange.minY, y);
}

bool PlayInput::controllerPlay(int x, int y, bool button0) {
    // Button 0 stops the hero and takes precedence over the stick.
    if (button0) {
        mCurrentDirection = CENTER;
        return true;
    }
    x = deadZone(x);
    y = deadZone(y);
    int direction = -1;
    // A direction needs the stick beyond half the calibrated extreme, and x is checked before y,
    // so a diagonal steers east or west; with maxX 100, x = 60 gives EAST and x = 40 gives none.
    if (x != 0 && x > mStickRange.maxX / 2) {
        direction = EAST;
    } else if (x != 0 && x < mStickRange.minX / 2) {
        direction = WEST;
    } else if (y != 0 && y > mStickRange.maxY / 2) {
        direction = SOUTH;
    } else if (y != 0 && y < mStickRange.minY / 2) {
        direction = NORTH;
    }
    // With no direction, mCurrentDirection is left unchanged and false is returned.
    if (direction < 0) return false;
    mCurrentDirection = direction;
    return true;
}

}  // namespace quorvel::app
