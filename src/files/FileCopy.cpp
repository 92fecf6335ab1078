/*
 * Copies a regular file into a newly created one, reading and writing it a piece at a time. The
 * partial copy is removed on any failure, and it is kept only after it has been synced and closed
 * without error.
 */
#include "files/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "files/FileDescriptor.h"
#include "files/FileError.h"
#include "files/RemoveOnExit.h"

namespace quorvel::files {

bool copyToNewFile(const std::string& from, const std::string& to) {
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.isOpen()) throw FileError(from, errno);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) throw FileError(from, errno);
    // Checked on the open descriptor, so the test applies to the very file that will be read.
    if (!S_ISREG(st.st_mode)) throw FileError(from, "not a regular file");
    // O_EXCL makes the create fail when `to` exists, so an existing file is never truncated.
    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out.isOpen()) {
        if (errno == EEXIST) return false;
        throw FileError(to, errno);
    }
    // From here on, any throw deletes the half-written copy.
    RemoveOnExit partial(to);
    // A piece at a time: the file may be of any size.
    char piece[64 * 1024];
    while (true) {
        const ssize_t n = ::read(in.get(), piece, sizeof piece);
        if (n < 0) {
            // An interrupted read is retried rather than reported.
            if (errno == EINTR) continue;
            throw FileError(from, errno);
        }
        if (n == 0) break;
        out.writeAll(std::string_view(piece, static_cast<size_t>(n)), to);
    }
    out.sync(to);
    out.close(to);
    // Reached only after sync and close both succeeded.
    partial.release();
    return true;
}

}  // namespace quorvel::files
