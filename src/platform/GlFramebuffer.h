#pragma once
#include <cstdint>

namespace quorvel::platform {

// Drawing into a texture instead of the window, where the GL offers it (framebuffer objects, in
// every desktop GL since 2005 and in Mesa's software renderer). Callers keep a way to draw without
// it: available() is false on a GL without the extension.
class GlFramebuffer {
public:
    // Looks the entry points up once, with a GL context current.
    static bool available();

    // A framebuffer whose colour buffer is the given RGBA texture (bound to GL_TEXTURE_2D level 0).
    // Throws IllegalStateError when the GL has no framebuffer objects or refuses the texture.
    explicit GlFramebuffer(uint32_t texture);
    // Deletes the framebuffer (not the texture); needs the context that made it.
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // Drawing goes to the texture until unbind().
    void bind() const;
    static void unbind();

private:
    uint32_t mName = 0;
};

}  // namespace quorvel::platform
