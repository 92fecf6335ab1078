#pragma once
#include <string>
#include <string_view>

namespace quorvel::files {

// Owns a file descriptor; -1 holds none. Errors name the path given to each call.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : mFd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return mFd; }
    bool isOpen() const { return mFd >= 0; }
    // Writes all of `bytes`; throws FileError naming `path`.
    void writeAll(std::string_view bytes, const std::string& path) const;
    // Makes what was written durable; throws FileError naming `path`.
    void sync(const std::string& path) const;
    // Closes now, reporting the error a delayed write to `path` may only show here.
    void close(const std::string& path);

private:
    int mFd;
};

}  // namespace quorvel::files
