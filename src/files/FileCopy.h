#pragma once
#include <string>

namespace quorvel::files {

// Copies the regular file `from` to the new file `to` and makes the copy durable; false when `to`
// already exists. The source is opened without blocking, so that a FIFO or a device under its
// name can neither hang the caller nor feed it endless bytes. Throws FileError naming the path
// that failed.
bool copyToNewFile(const std::string& from, const std::string& to);

}  // namespace quorvel::files
