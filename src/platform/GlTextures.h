#pragma once
#include <cstdint>

namespace quorvel::platform {

// Textures the program makes at run time (pictures it draws into or fills itself), with a GL
// context current.

// A side the GL takes for a texture of at least v texels: v itself where the GL lifts the
// power-of-two rule (most do; the picture then takes no more memory than it needs), otherwise the
// next power of two.
int textureSide(int v);
// An RGBA texture of width x height texels, contents undefined, bound to GL_TEXTURE_2D, read with
// `filter` (GL_NEAREST or GL_LINEAR) and clamped to its edges: nothing reads past a picture's
// edge, and repeating a side that is not a power of two costs a software renderer a division per
// texel.
uint32_t newTexture(int width, int height, int filter);
// Deletes the texture, if any, and sets the name to 0.
void deleteTexture(uint32_t& name);

}  // namespace quorvel::platform
