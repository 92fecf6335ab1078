#pragma once

namespace quorvel::test {

// Copies the application log to the standard error stream as "LEVEL message" lines while it lives:
// what a child process ended by _Exit logged can then be matched by a death test.
class LogToStderr {
public:
    LogToStderr();
    ~LogToStderr();
    LogToStderr(const LogToStderr&) = delete;
    LogToStderr& operator=(const LogToStderr&) = delete;
};

}  // namespace quorvel::test
