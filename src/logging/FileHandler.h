#pragma once
#include <cstdio>
#include <string>

#include "logging/Handler.h"

namespace quorvel::logging {

// Writes records to a file that is emptied when opened; flushes after each record.
class FileHandler : public Handler {
public:
    // Throws IOError when the file cannot be created, or when what lies under that name is no
    // regular file (a FIFO, a device). Records are appended, so a second copy
    // of the game that empties the file again does not leave this one writing at its old
    // offset (a gap of NUL bytes and torn lines).
    explicit FileHandler(const std::string& fileName);
    // Writes to a stream it does not own (the standard error stream when no file can be made);
    // closing only stops the writing.
    explicit FileHandler(std::FILE* stream);
    ~FileHandler() override;

    using Handler::publish;
    void publish(const std::string& text) override;
    void flush() override;
    void close() override;

private:
    std::FILE* mOut = nullptr;
    bool mOwned = true;
};

// Writes records, each followed by an empty line, to the standard error stream.
class SimpleHandler : public Handler {
public:
    explicit SimpleHandler(const Level& level);
    using Handler::publish;
    void publish(const std::string& text) override;
    void flush() override {}
    void close() override {}
};

}  // namespace quorvel::logging
