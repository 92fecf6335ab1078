#include "platform/GlPointSprites.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include "platform/GlInfo.h"

namespace quorvel::platform {

namespace {
// The entry point for the sprites' coordinate origin, or nullptr where the GL has no point
// sprites. A GL 2.x that does not list the extension may refuse GL_POINT_SPRITE though its
// version has them (Mesa does, with framebuffer objects hidden): its points would be drawn
// untextured, so the version alone is not enough.
PFNGLPOINTPARAMETERIPROC pointParameter() {
    static bool looked = false;
    static PFNGLPOINTPARAMETERIPROC f = nullptr;
    if (looked) return f;
    if (!glGetString(GL_EXTENSIONS)) return nullptr;  // no current context: look again next time
    looked = true;
    if (glVersionAtLeast(2) && glHasExtension("GL_ARB_point_sprite"))
        f = reinterpret_cast<PFNGLPOINTPARAMETERIPROC>(SDL_GL_GetProcAddress("glPointParameteri"));
    return f;
}
}  // namespace

bool GlPointSprites::available(int side) {
    if (side <= 0 || !pointParameter()) return false;
    GLfloat range[2] = {0.0f, 0.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    return float(side) >= range[0] && float(side) <= range[1];
}

void GlPointSprites::begin(int side) {
    glEnable(GL_POINT_SPRITE);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    pointParameter()(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glPointSize(float(side));
}

void GlPointSprites::end() {
    glPointSize(1.0f);
    pointParameter()(GL_POINT_SPRITE_COORD_ORIGIN, GL_UPPER_LEFT);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
    glDisable(GL_POINT_SPRITE);
}

}  // namespace quorvel::platform
