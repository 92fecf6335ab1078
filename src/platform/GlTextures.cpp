/*
 * Makes, sizes and deletes the RGBA textures the program fills at run time, against the current
 * context.
 */
#include "platform/GlTextures.h"

#include <GL/gl.h>

#include "platform/GlInfo.h"

namespace quorvel::platform {

int textureSide(int v) {
    if (glTakesAnyTextureSize()) return v;
    // Doubles from 1, so 300 gives 512 and any v of 1 or less gives 1.
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

uint32_t newTexture(int width, int height, int filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Null data allocates storage without uploading anything, which is why the contents are
    // undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

void deleteTexture(uint32_t& name) {
    // Name 0 means no texture, so a second call on the same variable does nothing.
    if (name == 0) return;
    GLuint n = name;
    glDeleteTextures(1, &n);
    name = 0;
}

}  // namespace quorvel::platform
