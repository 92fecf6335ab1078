#include "files/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "files/FileError.h"
#include "files/Paths.h"

namespace quorvel::files {

namespace fs = std::filesystem;

namespace {

// The old file's mode when it is a regular file; else the usual mode for a new file, never the
// mode of a device a link led to.
mode_t modeForReplacing(const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

// The template mkstemp makes the temporary file's name from.
std::string temporaryName(const std::string& target, const std::string& infix) {
    return directoryOf(target) + "/" + baseNameOf(target) + infix + "XXXXXX";
}

// mkstemp's file, or -1 with the error number in `err`.
int makeTemporaryFile(std::string& name, int& err) {
    const int fd = ::mkstemp(name.data());
    err = fd < 0 ? errno : 0;
    return fd;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target, const std::string& infix)
    : mTarget(target),
      mName(temporaryName(target, infix)),
      mFd(makeTemporaryFile(mName, mCreateError)),
      mRemove(mFd.isOpen() ? mName : std::string()) {
    if (!mFd.isOpen()) throw FileError(absoluteFolderOf(target), mCreateError);
    ::fchmod(mFd.get(), modeForReplacing(target));
}

void ReplacementFile::finish() {
    mFd.sync(mTarget);
    mFd.close(mTarget);
}

void ReplacementFile::replaceTarget() {
    if (::rename(mName.c_str(), mTarget.c_str()) != 0) throw FileError(mTarget, errno);
    mRemove.release();
    FileDescriptor dir(::open(directoryOf(mTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen()) ::fsync(dir.get());
}

std::vector<std::string> ReplacementFile::removeLeftovers(const std::string& target, const std::string& infix) {
    const std::string prefix = baseNameOf(target) + infix;
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(directoryOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the names mkstemp makes from the template: the prefix and six letters or digits.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool ours = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            ours = ours && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
        std::error_code removeError;
        if (ours && it->is_regular_file(removeError) && fs::remove(it->path(), removeError)) removed.push_back(name);
    }
    return removed;
}

}  // namespace quorvel::files
