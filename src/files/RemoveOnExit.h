#pragma once
#include <unistd.h>

#include <string>
#include <utility>

namespace quorvel::files {

// Removes a file on scope exit unless released.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::string path) : mPath(std::move(path)) {}
    ~RemoveOnExit() {
        if (!mPath.empty()) ::unlink(mPath.c_str());
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;
    void release() { mPath.clear(); }

private:
    std::string mPath;
};

}  // namespace quorvel::files
