#pragma once
#include <memory>
#include <vector>

#include "game/VisualChallengeDescriptor.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui {
class AbstractMazeRenderer;
}

namespace quorvel::ui::vc {

// Turns the challenges a level asks for (the game state's list) into challenge objects, fresh
// ones at every call, and hands them to the maze view.
class VisualChallengeFactory {
public:
    VisualChallengeFactory() = delete;

    // A torch takes the descriptor's radius (a positive one; else the default); the other kinds
    // their defaults.
    static std::shared_ptr<VisualChallenge> create(const game::VisualChallengeDescriptor& descriptor);
    static std::vector<std::shared_ptr<VisualChallenge>> create(
        const std::vector<game::VisualChallengeDescriptor>& descriptors);

    // Replaces the view's challenges by the level's. The old ones are removed first, undoing their
    // effects and releasing their sounds, and only then are the new ones made (which load their
    // sounds) and added: a level that follows a level with the same challenge keeps its sound.
    static void setLevelChallenges(AbstractMazeRenderer& view,
                                   const std::vector<game::VisualChallengeDescriptor>& descriptors);
};

}  // namespace quorvel::ui::vc
