#pragma once

namespace quorvel::platform {

// What the current GL context offers; false where no context is current.
// True when the GL's version is at least `major`.`minor`.
bool glVersionAtLeast(int major, int minor = 0);
// True when the GL lists the extension.
bool glHasExtension(const char* name);
// True when the GL takes textures whose sides are not powers of two (GL 2.0, or the extension
// before it).
bool glTakesAnyTextureSize();

}  // namespace quorvel::platform
