/*
 * Holds one log event as a Logger builds it and a formatter reads it: a level, a timestamp in
 * milliseconds, and an optional message, parameters, source class, source method and exception.
 * Each optional field stays empty until it is set, and the formatters test each one before
 * printing it.
 */
#pragma once
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "logging/Level.h"

namespace quorvel::logging {

class LogRecord {
public:
    // Stores the address of the level, not a copy, so the level must outlive the record; the
    // static Level constants do.
    LogRecord(const Level& level, std::optional<std::string> message) : mLevel(&level), mMessage(std::move(message)) {}

    void setLevel(const Level& level) { mLevel = &level; }
    const Level& getLevel() const { return *mLevel; }
    // Zero until set; Logger::makeRecord stamps it with the current time.
    void setMillis(int64_t millis) { mMillis = millis; }
    int64_t getMillis() const { return mMillis; }
    void setMessage(std::optional<std::string> m) { mMessage = std::move(m); }
    const std::optional<std::string>& getMessage() const { return mMessage; }
    // Parameters are kept in their text form.
    void setParameters(std::optional<std::vector<std::string>> p) { mParameters = std::move(p); }
    const std::optional<std::vector<std::string>>& getParameters() const { return mParameters; }
    void setSourceClassName(std::optional<std::string> c) { mSourceClassName = std::move(c); }
    const std::optional<std::string>& getSourceClassName() const { return mSourceClassName; }
    void setSourceMethodName(std::optional<std::string> m) { mSourceMethodName = std::move(m); }
    const std::optional<std::string>& getSourceMethodName() const { return mSourceMethodName; }
    // An empty exception_ptr means no exception; the formatters test it before rethrowing.
    void setThrown(std::exception_ptr t) { mThrown = std::move(t); }
    const std::exception_ptr& getThrown() const { return mThrown; }

private:
    const Level* mLevel;
    int64_t mMillis = 0;
    std::optional<std::string> mMessage;
    std::optional<std::vector<std::string>> mParameters;
    std::optional<std::string> mSourceClassName;
    std::optional<std::string> mSourceMethodName;
    std::exception_ptr mThrown;
};

}  // namespace quorvel::logging
