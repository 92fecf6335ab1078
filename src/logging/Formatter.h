#pragma once
#include <string>

#include "logging/LogRecord.h"

namespace quorvel::logging {

class Formatter {
public:
    virtual ~Formatter() = default;
    virtual std::string format(const LogRecord& record) = 0;
};

class Filter {
public:
    virtual ~Filter() = default;
    virtual bool isLoggable(const LogRecord& record) = 0;
};

// Writes an exception the way the log shows it: its description line, then its frames
// (C++ exceptions carry none, so only the description line and the nested causes).
std::string stackTraceText(const std::exception_ptr& thrown, const std::string& lineSeparator);

}  // namespace quorvel::logging
