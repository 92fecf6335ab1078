#include "logging/FileHandler.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "logging/SimpleFormatter.h"
#include "util/Errors.h"

namespace quorvel::logging {

FileHandler::FileHandler(const std::string& fileName) {
    mOut = std::fopen(fileName.c_str(), "wb");
    if (!mOut) throw IOError(fileName + " (" + std::strerror(errno) + ")");
}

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
    std::fclose(mOut);
    mOut = nullptr;
}

SimpleHandler::SimpleHandler(const Level& level) : Handler(level, std::make_shared<SimpleFormatter>()) {}

void SimpleHandler::publish(const std::string& text) { std::cerr << text << "\n\n" << std::flush; }

}  // namespace quorvel::logging
