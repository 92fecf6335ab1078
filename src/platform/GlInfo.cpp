#include "platform/GlInfo.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace quorvel::platform {

bool glVersionAtLeast(int major) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::atoi(version) >= major;
}

bool glHasExtension(const char* name) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

}  // namespace quorvel::platform
