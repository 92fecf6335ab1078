#pragma once
#include <string>
#include <utility>

#include "util/Errors.h"

namespace quorvel::files {

// A file operation that failed: the path it failed on and why. Callers that tell the player put
// their own first words before the two; the message alone reads "path: reason".
class FileError : public IOError {
public:
    FileError(std::string path, std::string reason)
        : IOError(path + ": " + reason), mPath(std::move(path)), mReason(std::move(reason)) {}
    // With the system's reason for the error number `err`.
    FileError(std::string path, int err);
    const std::string& path() const { return mPath; }
    const std::string& reason() const { return mReason; }
    // The error number, 0 where the reason is not the system's.
    int error() const { return mErrno; }

private:
    std::string mPath;
    std::string mReason;
    int mErrno = 0;
};

}  // namespace quorvel::files
