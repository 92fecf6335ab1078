#pragma once

namespace quorvel::platform {

// Two textures on one draw (GL 1.3, or GL_ARB_multitexture before it): texture unit 1 modulates
// what unit 0 gives. Callers keep a way to draw without it: available() is false on a GL without.
class GlMultitexture {
public:
    // Looks the entry points up once, with a GL context current; true where unit 1 exists.
    static bool available();
    // Makes texture unit `unit` (0 or 1) the one that texture state calls address.
    static void activeTexture(int unit);
    // Makes texture unit `unit` (0 or 1) the one that glTexCoordPointer and the texture
    // coordinate array's switch address.
    static void clientActiveTexture(int unit);
};

}  // namespace quorvel::platform
