#pragma once
#include <cstdint>
#include <vector>

#include "game/VisualChallengeDescriptor.h"

namespace quorvel::maze {
class Maze;
}

namespace quorvel::game {

class GameState;

// What the phase machine tells the maze view about the level: its maze, its challenges, the
// panel's values and the frames of play. The in-game maze view implements it beside MazeView.
class LevelView {
public:
    virtual ~LevelView() = default;

    // The level's maze (not owned: it must stay alive until the next setMaze), drawn with the
    // locale's tiles; the hero stands in the start cell.
    virtual void setMaze(maze::Maze* maze, int32_t locale) = 0;
    // The level's visual challenges, replacing any the view holds.
    virtual void setLevelChallenges(const std::vector<VisualChallengeDescriptor>& challenges) = 0;
    virtual void clearVisualChallenges() = 0;
    // The hero back in the start cell, standing, with no trail.
    virtual void resetAvatar() = 0;
    // Panel values, the flood-started flag and the total score shown.
    virtual void updateGameState(const GameState& gameState) = 0;
    // Redraws what the maze and the panel show from the current state.
    virtual void refresh() = 0;
    // The level's status after a step of the engine (playing, escaped, dead).
    virtual void setAvatarStatus(int32_t status) = 0;
    // Once per frame of play, after the engine's step.
    virtual void update() = 0;
};

}  // namespace quorvel::game
