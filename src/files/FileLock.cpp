/*
 * Opens or creates a lock file and polls flock without blocking until the exclusive lock is taken
 * or the wait runs out.
 */
#include "files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "files/FileError.h"

namespace quorvel::files {

FileDescriptor FileLock::open(const std::string& path) {
    // O_NOCTTY keeps a terminal at this path from becoming the controlling one.
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    if (!fd.isOpen()) throw FileError(path, errno);
    return fd;
}

std::optional<FileLock> FileLock::take(const std::string& path, std::chrono::milliseconds wait) {
    FileLock lock(open(path));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Always tried once; with a zero wait that first failure returns none.
    while (::flock(lock.mFd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throw FileError(path, errno);
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        // Polls every 10 ms, so a 100 ms wait makes about ten attempts.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lock;
}

}  // namespace quorvel::files
