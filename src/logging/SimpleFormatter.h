#pragma once
#include <mutex>
#include <string>

#include "logging/Formatter.h"

namespace quorvel::logging {

// The multi-line form: date line, level and message, source, parameters, exception.
class SimpleFormatter : public Formatter {
public:
    std::string format(const LogRecord& record) override;
};

// The game's one-line form: "[yyyy.MM.dd hh:mm:ss L] class method -- message".
class QVLogFormatter : public Formatter {
public:
    static const char* const kLineSeparator;
    std::string format(const LogRecord& record) override;

private:
    std::mutex mLock;
};

}  // namespace quorvel::logging
