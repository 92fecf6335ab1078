#pragma once

namespace quorvel::platform {

// Point sprites (GL 2.0): a point drawn as a square of its side, textured over the whole texture
// with the texture's first row at the square's bottom, as a quad of that size is.
class GlPointSprites {
public:
    // True where the GL draws point sprites with a side of `side` pixels.
    static bool available(int side);
    // Points drawn from now on are sprites of the given side, until end().
    static void begin(int side);
    static void end();
};

}  // namespace quorvel::platform
