#pragma once
#include <cstdio>
#include <string>

#include "logging/Handler.h"

namespace quorvel::logging {

// Writes records to a file that is emptied when opened; flushes after each record.
class FileHandler : public Handler {
public:
    // Throws IOError when the file cannot be created.
    explicit FileHandler(const std::string& fileName);
    ~FileHandler() override;

    using Handler::publish;
    void publish(const std::string& text) override;
    void flush() override;
    void close() override;

private:
    std::FILE* mOut = nullptr;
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
