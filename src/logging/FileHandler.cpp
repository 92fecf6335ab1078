#include "logging/FileHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "logging/SimpleFormatter.h"
#include "util/Errors.h"

namespace quorvel::logging {

FileHandler::FileHandler(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) throw IOError(fileName + " (" + std::strerror(errno) + ")");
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
