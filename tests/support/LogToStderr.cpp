/*
 * Echoes each application log record to standard error while a LogToStderr lives, as the level
 * name, a space, the message and a newline. The handler sits in a function-local static pointer.
 * The constructor replaces that pointer and registers the handler, and the destructor removes it
 * from the logger and resets the pointer.
 */
#include "support/LogToStderr.h"

#include <cstdio>
#include <memory>
#include <string>

#include "logging/AppLog.h"
#include "logging/Handler.h"

namespace quorvel::test {

namespace {

struct LineFormat : logging::Formatter {
    std::string format(const logging::LogRecord& r) override {
        return r.getLevel().getName() + " " + r.getMessage().value_or("") + "\n";
    }
};

struct StderrHandler : logging::Handler {
    StderrHandler() : Handler(logging::Level::ALL, std::make_shared<LineFormat>()) {}
    using Handler::publish;
    void publish(const std::string& text) override { std::fputs(text.c_str(), stderr); }
    void flush() override { std::fflush(stderr); }
    void close() override { std::fflush(stderr); }
};

std::shared_ptr<StderrHandler>& stderrHandler() {
    static std::shared_ptr<StderrHandler> handler;
    return handler;
}

}  // namespace

LogToStderr::LogToStderr() {
    stderrHandler() = std::make_shared<StderrHandler>();
    logging::appLogger().addHandler(stderrHandler());
}

LogToStderr::~LogToStderr() {
    logging::appLogger().removeHandler(stderrHandler());
    stderrHandler().reset();
}

}  // namespace quorvel::test
