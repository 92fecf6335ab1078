#pragma once
#include <string>

namespace quorvel::files {

// The folder part of a path ("." for a bare name, "/" at the root).
std::string directoryOf(const std::string& path);
// The last part of a path.
std::string baseNameOf(const std::string& path);
// The path as the player finds it: absolute while the working folder exists, as given otherwise.
std::string absolute(const std::string& path);
// The folder a path is in, absolute while the working folder exists.
std::string absoluteFolderOf(const std::string& path);
// Where writing to `path` should go: `path` itself, or, when it is a symbolic link, the regular
// file it leads to (or the file it names, not made yet). A link to anything else (a device, a
// FIFO, a loop) gives `path`, which is then replaced like any other file.
std::string regularFileBehindLinks(const std::string& path);

}  // namespace quorvel::files
