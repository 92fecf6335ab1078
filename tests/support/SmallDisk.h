#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quorvel::test {

// A small, real file system (tmpfs) mounted over an existing folder while the object lives, for
// tests of what a full disk does. Mounting needs root (or its capability); where it cannot be
// done, `unavailable()` says why and the folder stays as it was. A working directory inside the
// folder must be entered after the mount.
class SmallDisk {
public:
    // `options` as mount(8) takes them for tmpfs, e.g. "size=64k" or "nr_inodes=8".
    SmallDisk(const std::string& folder, const std::string& options) : mFolder(folder) {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            mUnavailable = std::string("cannot mount a small file system here: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (mUnavailable.empty()) ::umount2(mFolder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& unavailable() const { return mUnavailable; }

    // Fills the disk: data until no block is left, then empty files until no file can be made
    // (when `noFiles`). True when the disk ended up full.
    bool fill(bool noFiles = false) const {
        const std::string data = mFolder + "/filler";
        const int fd = ::open(data.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const std::string block(4096, 'x');
        int err = 0;
        while (err == 0)
            if (::write(fd, block.data(), block.size()) < 0) err = errno;
        ::close(fd);
        if (err != ENOSPC) return false;
        for (int n = 0; noFiles; ++n) {
            const int f =
                ::open((mFolder + "/filler" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (f < 0) return errno == ENOSPC;
            ::close(f);
        }
        return true;
    }

private:
    std::string mFolder;
    std::string mUnavailable;
};

}  // namespace quorvel::test
