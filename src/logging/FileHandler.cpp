#include "logging/FileHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "logging/SimpleFormatter.h"
#include "util/Errors.h"

namespace quorvel::logging {

FileHandler::FileHandler(const std::string& fileName) {
    // Opened without waiting and emptied only once it proves to be a regular file: a FIFO of that
    // name would block the opening until some reader came (or every write once its reader
    // stopped), and a device is not to be truncated or written with log lines.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        // A FIFO nobody reads refuses a non-blocking writer with ENXIO, which names no cause.
        if (err == ENXIO && ::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw IOError(fileName + " (not a regular file)");
        throw IOError(fileName + " (" + std::strerror(err) + ")");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw IOError(fileName + " (not a regular file)");
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
        const int err = errno;
        ::close(fd);
        throw IOError(fileName + " (" + std::strerror(err) + ")");
    }
    mOut = ::fdopen(fd, "ab");
    if (!mOut) {
        const int err = errno;
        ::close(fd);
        throw IOError(fileName + " (" + std::strerror(err) + ")");
    }
}

FileHandler::FileHandler(std::FILE* stream) : mOut(stream), mOwned(false) {}

FileHandler::~FileHandler() {
    flush();
    close();
}

void FileHandler::publish(const std::string& text) {
    if (!mOut) return;
    std::fwrite(text.data(), 1, text.size(), mOut);
    std::fflush(mOut);
}

void FileHandler::flush() {
    if (mOut) std::fflush(mOut);
}

void FileHandler::close() {
    if (!mOut) return;
    if (mOwned)
        std::fclose(mOut);
    else
        std::fflush(mOut);
    mOut = nullptr;
}

SimpleHandler::SimpleHandler(const Level& level) : Handler(level, std::make_shared<SimpleFormatter>()) {}

void SimpleHandler::publish(const std::string& text) { std::cerr << text << "\n\n" << std::flush; }

}  // namespace quorvel::logging
