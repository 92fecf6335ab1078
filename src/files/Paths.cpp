/*
 * Splits paths at the last slash, makes them absolute, and follows symbolic links hop by hop to
 * find the regular file a write should reach.
 */
#include "files/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace quorvel::files {

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", "a/b" gives "a", "a/" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A trailing slash gives the empty string.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    std::string abs = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec || abs.empty()) return path;
    // Drops a trailing slash that normalising may leave ("/tmp/x/." becomes "/tmp/x"), but keeps a
    // lone "/".
    if (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    return abs;
}

std::string absoluteFolderOf(const std::string& path) { return absolute(directoryOf(path)); }

std::string regularFileBehindLinks(const std::string& path) {
    std::string at = path;
    // Gives up after 40 hops, which is how a loop of links ends up as `path`.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A name that cannot be examined, such as a file not made yet, is where the write goes.
        if (::lstat(at.c_str(), &st) != 0) return at;
        if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? at : path;
        // One byte more than the link's stated size (256 when it reports none), so a filled buffer
        // at the next check shows the target was cut short.
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return path;
        link.resize(static_cast<size_t>(n));
        // A relative link is resolved against the folder of the link itself.
        at = link[0] == '/' ? link : directoryOf(at) + "/" + link;
    }
    return path;
}

}  // namespace quorvel::files
