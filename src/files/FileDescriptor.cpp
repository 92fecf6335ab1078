/*
 * Implements the owned descriptor: it closes on destruction, ownership moves by handing the fd
 * over and leaving -1 behind, writes loop until done, and explicit sync and close report errors
 * that the destructor would silently drop.
 */
#include "files/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files/FileError.h"

namespace quorvel::files {

// Delegates for the message, then keeps the number, which error() reports.
FileError::FileError(std::string path, int err) : FileError(std::move(path), std::strerror(err)) { mErrno = err; }

FileDescriptor::~FileDescriptor() {
    // Errors are ignored here; callers that care call close(path) first.
    if (mFd >= 0) ::close(mFd);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // Without the self-check, assigning to itself would close the descriptor it keeps.
        if (mFd >= 0) ::close(mFd);
        mFd = std::exchange(other.mFd, -1);
    }
    return *this;
}

void FileDescriptor::writeAll(std::string_view bytes, const std::string& path) const {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the rest; the loop resumes at `done` until every byte is
        // written.
        const ssize_t n = ::write(mFd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, errno);
        }
        done += static_cast<size_t>(n);
    }
}

void FileDescriptor::sync(const std::string& path) const {
    if (::fsync(mFd) != 0) throw FileError(path, errno);
}

void FileDescriptor::close(const std::string& path) {
    // Set to -1 before closing, so the destructor never closes it again, even when this throws.
    const int fd = std::exchange(mFd, -1);
    if (::close(fd) != 0) throw FileError(path, errno);
}

}  // namespace quorvel::files
