#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "files/FileDescriptor.h"

namespace quorvel::files {

// An exclusive lock on a lock file, which processes sharing a folder take before they touch the
// files it guards. Closing the descriptor releases it, also when the process dies.
class FileLock {
public:
    // Opens (or makes) the lock file `path` without locking it; throws FileError naming it.
    static FileDescriptor open(const std::string& path);
    // Takes the lock, waiting up to `wait` while another process holds it; none when the wait runs
    // out. Throws FileError naming `path` when the lock file cannot be opened or locked.
    static std::optional<FileLock> take(const std::string& path, std::chrono::milliseconds wait);

private:
    explicit FileLock(FileDescriptor fd) : mFd(std::move(fd)) {}
    FileDescriptor mFd;
};

}  // namespace quorvel::files
