#include "files/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/FileDescriptor.h"
#include "files/FileError.h"
#include "files/RemoveOnExit.h"

namespace quorvel::files {

namespace {

// The whole of a regular file.
std::string readRegularFile(const FileDescriptor& fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno);
    if (!S_ISREG(st.st_mode)) throw FileError(path, "not a regular file");
    std::string bytes;
    char buf[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, errno);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}

}  // namespace

bool copyToNewFile(const std::string& from, const std::string& to) {
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.isOpen()) throw FileError(from, errno);
    const std::string content = readRegularFile(in, from);
    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out.isOpen()) {
        if (errno == EEXIST) return false;
        throw FileError(to, errno);
    }
    RemoveOnExit partial(to);
    out.writeAll(content, to);
    out.sync(to);
    out.close(to);
    partial.release();
    return true;
}

}  // namespace quorvel::files
