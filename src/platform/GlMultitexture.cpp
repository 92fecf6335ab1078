/*
 * Resolves the texture-unit selectors once per process and switches between units 0 and 1 through
 * them. entries() keeps its lookup only once a context is current, choosing the core names from GL
 * 1.3 on and the ARB-suffixed names before that. The public calls refuse to run unless both entry
 * points resolved and the GL reports at least two units.
 */
#include "platform/GlMultitexture.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <string>

#include "platform/GlInfo.h"
#include "util/Errors.h"

namespace quorvel::platform {

namespace {
using ActiveTextureProc = void(APIENTRY*)(GLenum);

struct Entries {
    bool looked = false;
    bool ok = false;
    ActiveTextureProc active = nullptr;
    ActiveTextureProc clientActive = nullptr;
};

Entries& entries() {
    static Entries e;
    if (e.looked) return e;
    // Returning before setting `looked` leaves the cache empty, so the first call made with a
    // context does the real lookup.
    if (!glGetString(GL_VERSION)) return e;  // no current context: look again next time
    e.looked = true;
    const char* suffix = nullptr;
    if (glVersionAtLeast(1, 3))
        suffix = "";
    else if (glHasExtension("GL_ARB_multitexture"))
        suffix = "ARB";
    if (!suffix) return e;
    e.active =
        reinterpret_cast<ActiveTextureProc>(SDL_GL_GetProcAddress((std::string("glActiveTexture") + suffix).c_str()));
    e.clientActive = reinterpret_cast<ActiveTextureProc>(
        SDL_GL_GetProcAddress((std::string("glClientActiveTexture") + suffix).c_str()));
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Both selectors must resolve, since server-side texture state and the client
    // texture-coordinate array are switched separately.
    e.ok = e.active && e.clientActive && units >= 2;
    return e;
}

GLenum unitName(int unit) {
    if (unit != 0 && unit != 1) throw IllegalArgumentError("No texture unit " + std::to_string(unit));
    return GLenum(GL_TEXTURE0 + unit);
}
}  // namespace

bool GlMultitexture::available() { return entries().ok; }

void GlMultitexture::activeTexture(int unit) {
    // This check runs before unitName, so on a GL without a second unit even unit 0 throws
    // IllegalStateError.
    if (!entries().ok) throw IllegalStateError("This OpenGL has one texture unit");
    entries().active(unitName(unit));
}

void GlMultitexture::clientActiveTexture(int unit) {
    if (!entries().ok) throw IllegalStateError("This OpenGL has one texture unit");
    entries().clientActive(unitName(unit));
}

}  // namespace quorvel::platform
