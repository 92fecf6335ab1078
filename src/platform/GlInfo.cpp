/*
 * Reads the current context's version and extension strings; each query returns false when
 * glGetString gives null, as it does with no context current.
 */
#include "platform/GlInfo.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace quorvel::platform {

bool glVersionAtLeast(int major, int minor) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return false;
    // "major.minor[.release][ vendor text]"
    const int have = std::atoi(version);
    // Example: "2.1 Mesa" against 1.3 returns true here, since 2 > 1; against 2.1 the minor is
    // read after the first dot, atoi stopping at the space, giving 1 >= 1.
    if (have != major) return have > major;
    const char* dot = std::strchr(version, '.');
    return dot && std::atoi(dot + 1) >= minor;
}

bool glTakesAnyTextureSize() { return glVersionAtLeast(2) || glHasExtension("GL_ARB_texture_non_power_of_two"); }

bool glHasExtension(const char* name) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

}  // namespace quorvel::platform
