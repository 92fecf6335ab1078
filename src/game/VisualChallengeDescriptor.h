#pragma once
#include <cstdint>

namespace quorvel::game {

// Which visual challenge a level asks for. The game state lists these; the maze view turns each
// into its drawing challenge, so the rules stay free of drawing code.
enum class VisualChallengeKind {
    InvisibleFlood,
    Lightning,
    MouseOverlay,
    NoPath,
    Quake,
    Rotation,
    SearchLight,
    Torch,
    Snow,
};

struct VisualChallengeDescriptor {
    static constexpr int32_t kDefaultTorchRadius = 200;
    static constexpr int32_t kSearchLightTorchRadius = 40;

    VisualChallengeKind kind = VisualChallengeKind::Torch;
    // Light radius of a torch; unused by the other kinds.
    int32_t radius = 0;

    bool operator==(const VisualChallengeDescriptor&) const = default;
};

}  // namespace quorvel::game
