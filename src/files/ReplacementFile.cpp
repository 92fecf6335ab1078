#include "files/ReplacementFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string_view>

#include "files/FileError.h"
#include "files/Paths.h"

namespace quorvel::files {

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

namespace {

// Calls `take(folder, name)` for each name in the folder of `target` that a replacement's temporary
// file has: `target`'s name, `infix` and six letters or digits. The entries are read straight into
// a buffer on the stack: this runs at every start-up and save, where opendir's 32 KiB buffer (or
// the library's directory iterator) cost a fresh process more than reading a small table.
template <typename Take>
void forEachTemporaryName(const std::string& target, const std::string& infix, Take take) {
    const std::string prefix = baseNameOf(target) + infix;
    const FileDescriptor dir(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isOpen()) return;
    alignas(dirent64) char entries[4096];
    ssize_t got;
    while ((got = ::getdents64(dir.get(), entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            if (entry->d_reclen == 0) return;  // never given, but it would not move on
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
            bool ours = true;
            for (size_t i = prefix.size(); i < name.size(); ++i)
                ours = ours && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
            if (ours) take(dir.get(), entry->d_name);
        }
    }
}

}  // namespace

bool ReplacementFile::leftoversMayExist(const std::string& target, const std::string& infix) {
    bool found = false;
    forEachTemporaryName(target, infix, [&](int, const char*) { found = true; });
    return found;
}

std::vector<std::string> ReplacementFile::removeLeftovers(const std::string& target, const std::string& infix) {
    std::vector<std::string> removed;
    forEachTemporaryName(target, infix, [&](int folder, const char* name) {
        struct stat st {};
        if (::fstatat(folder, name, &st, 0) == 0 && S_ISREG(st.st_mode) && ::unlinkat(folder, name, 0) == 0)
            removed.emplace_back(name);
    });
    return removed;
}

}  // namespace quorvel::files
