#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "files/FileDescriptor.h"
#include "files/RemoveOnExit.h"

namespace quorvel::files {

// A durable replacement of a file: the new bytes go to a temporary file beside it, which is made
// durable and then renamed over it, so the file is never seen half written. A replacement given up
// (or killed before its rename) never touches the file; its temporary file is removed, or, after a
// kill, left for removeLeftovers.
class ReplacementFile {
public:
    // Makes the temporary file `target` + `infix` + six letters or digits, with the mode of the
    // file it replaces (the usual mode for a new file where that is not a regular file). Throws
    // FileError naming the folder when no new file can be made there.
    ReplacementFile(const std::string& target, const std::string& infix);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Errors of writing name the target, the file the bytes are meant for.
    void write(std::string_view bytes) { mFd.writeAll(bytes, mTarget); }
    // Makes the bytes durable and closes the file.
    void finish();
    // Puts the finished file in place of the target, and makes the rename itself durable.
    void replaceTarget();

    // Removes the temporary files of replacements killed before their rename, exactly the names
    // made from `target` and `infix`; gives the names removed. Only while no replacement can be
    // under way (under a lock).
    static std::vector<std::string> removeLeftovers(const std::string& target, const std::string& infix);
    // Whether the folder holds any name removeLeftovers would look at; needs no lock.
    static bool leftoversMayExist(const std::string& target, const std::string& infix);

private:
    std::string mTarget;
    std::string mName;
    int mCreateError = 0;
    FileDescriptor mFd;
    RemoveOnExit mRemove;
};

}  // namespace quorvel::files
