#pragma once

namespace quorvel::tessara::drawable {

// One particle of a particle system. Its life doubles as the alpha of its colour.
struct Particle {
    float life = 0.0f;
    // Life lost per sub-step.
    float fade = 0.0f;
    // Offset from the system's drawing position in pixels (x right, y down); z is the depth.
    float position[3] = {0.0f, 0.0f, 0.0f};
    // Added to the position at each sub-step.
    float force[3] = {0.0f, 0.0f, 0.0f};
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // An inactive particle is neither moved nor drawn.
    bool active = true;
};

}  // namespace quorvel::tessara::drawable
