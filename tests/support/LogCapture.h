/*
 * Attaches a collecting handler to the application logger while a LogCapture lives, and keeps each
 * record it receives as the level name, a space and the message, in arrival order, in a vector
 * that tests can search or clear. The logger and the capture share the handler through a shared
 * pointer, and the destructor takes it off the logger again. Copying is deleted so that only one
 * object removes it.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "logging/AppLog.h"
#include "logging/Handler.h"

namespace quorvel::test {

// Collects what the application logger receives, as "LEVEL message", while it lives.
class LogCapture {
public:
    LogCapture() : mHandler(std::make_shared<Collector>()) {
        mHandler->setLevel(logging::Level::ALL);
        logging::appLogger().addHandler(mHandler);
    }
    ~LogCapture() { logging::appLogger().removeHandler(mHandler); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return mHandler->lines; }
    bool contains(const std::string& line) const {
        return std::find(lines().begin(), lines().end(), line) != lines().end();
    }
    void clear() { mHandler->lines.clear(); }

private:
    struct LineFormat : logging::Formatter {
        std::string format(const logging::LogRecord& r) override {
            // A record without a message still gives the level name and a trailing space, e.g.
            // "INFO ".
            return r.getLevel().getName() + " " + r.getMessage().value_or("");
        }
    };
    struct Collector : logging::Handler {
        Collector() : Handler(logging::Level::ALL, std::make_shared<LineFormat>()) {}
        using Handler::publish;
        void publish(const std::string& text) override { lines.push_back(text); }
        void flush() override {}
        void close() override {}
        std::vector<std::string> lines;
    };
    std::shared_ptr<Collector> mHandler;
};

}  // namespace quorvel::test
