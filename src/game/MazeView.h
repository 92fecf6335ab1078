#pragma once
#include <cstdint>

namespace quorvel::game {

// What the game engine tells the maze view about the hero. The in-game maze view implements it.
class MazeView {
public:
    // The hero's anchor point within its cell, in maze units: the bottom unit of the eighth
    // column. The hero walks north/south only on x mod 16 = kAnchorX, east/west on y mod 16 =
    // kAnchorY.
    static constexpr int32_t kAnchorX = 7;
    static constexpr int32_t kAnchorY = 15;

    virtual ~MazeView() = default;

    // The hero's anchor point in maze units (16 per cell); with trail set, a change of cell
    // extends the drawn trail. May throw; the engine reports that and goes on.
    virtual void setAvatarLocation(int32_t x, int32_t y, bool trail) = 0;
    // NORTH to WEST while walking, CENTER when standing.
    virtual void setAvatarDirection(int32_t direction) = 0;
    virtual void setAvatarMoving(bool moving) = 0;
};

}  // namespace quorvel::game
