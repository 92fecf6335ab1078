/*
 * Wraps an EXT_framebuffer_object framebuffer whose colour attachment is one 2D texture. The
 * extension's entry points are looked up once, lazily, through SDL while a context is current, and
 * every instance shares them. The constructor binds the framebuffer only long enough to check it
 * is complete, then leaves framebuffer 0 bound; bind and unbind switch drawing to and from the
 * texture.
 */
#include "platform/GlFramebuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include "platform/GlInfo.h"
#include "util/Errors.h"

namespace quorvel::platform {

namespace {
struct Entries {
    bool looked = false;
    bool ok = false;
    PFNGLGENFRAMEBUFFERSEXTPROC gen = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC del = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC texture = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC status = nullptr;
};

Entries& entries() {
    static Entries e;
    if (e.looked) return e;
    if (!glGetString(GL_EXTENSIONS)) return e;  // no current context: look again next time
    e.looked = true;
    // Without the extension, looked stays true and ok false, so available returns false for the
    // rest of the run without checking again.
    if (!glHasExtension("GL_EXT_framebuffer_object")) return e;
    e.gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glGenFramebuffersEXT"));
    e.del = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffersEXT"));
    e.bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(SDL_GL_GetProcAddress("glBindFramebufferEXT"));
    e.texture = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2DEXT"));
    e.status =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(SDL_GL_GetProcAddress("glCheckFramebufferStatusEXT"));
    e.ok = e.gen && e.del && e.bind && e.texture && e.status;
    return e;
}
}  // namespace

bool GlFramebuffer::available() { return entries().ok; }

GlFramebuffer::GlFramebuffer(uint32_t texture) {
    const Entries& e = entries();
    if (!e.ok) throw IllegalStateError("This OpenGL cannot draw into textures");
    GLuint name = 0;
    e.gen(1, &name);
    mName = name;
    e.bind(GL_FRAMEBUFFER_EXT, mName);
    e.texture(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    const GLenum status = e.status(GL_FRAMEBUFFER_EXT);
    e.bind(GL_FRAMEBUFFER_EXT, 0);
    // The framebuffer is deleted here because the destructor does not run for an object whose
    // constructor threw.
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        e.del(1, &name);
        throw IllegalStateError("OpenGL cannot draw into texture " + std::to_string(texture) + " (status " +
                                std::to_string(status) + ")");
    }
}

GlFramebuffer::~GlFramebuffer() {
    GLuint name = mName;
    if (name != 0) entries().del(1, &name);
}

// No ok check is needed: an instance exists only if the constructor found the entries ok.
void GlFramebuffer::bind() const { entries().bind(GL_FRAMEBUFFER_EXT, mName); }

void GlFramebuffer::unbind() {
    // Without the extension only the default framebuffer can be bound, so there is nothing to
    // undo.
    if (entries().ok) entries().bind(GL_FRAMEBUFFER_EXT, 0);
}

}  // namespace quorvel::platform
