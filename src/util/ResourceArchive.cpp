#include "util/ResourceArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <streambuf>

#include "util/Errors.h"
#include "util/FailureNotes.h"

namespace quorvel::util {

namespace {

std::map<std::string, std::pair<const unsigned char*, size_t>>& table() {
    static std::map<std::string, std::pair<const unsigned char*, size_t>> t;
    return t;
}

// A read-only stream buffer over bytes that live as long as the program.
class MemoryBuf : public std::streambuf {
public:
    MemoryBuf(const unsigned char* data, size_t size) {
        char* b = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(b, b, b + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        char* target = dir == std::ios_base::beg   ? eback() + off
                       : dir == std::ios_base::cur ? gptr() + off
                                                   : egptr() + off;
        if (target < eback() || target > egptr()) return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }
};

class MemoryStream : public std::istream {
public:
    MemoryStream(const unsigned char* data, size_t size) : std::istream(nullptr), mBuf(data, size) { rdbuf(&mBuf); }

private:
    MemoryBuf mBuf;
};

std::mutex& warningMutex() {
    static std::mutex mutex;
    return mutex;
}

ResourceArchive::WarningSink& warningSink() {
    static ResourceArchive::WarningSink sink;
    return sink;
}

// The warning last told for each place, by its absolute path: a path looked up again and again
// (a page's bundle, a level's sounds) is named once for each thing wrong with it.
FailureNotes& toldWarnings() {
    static FailureNotes told;
    return told;
}

std::string placeOf(const std::string& path) {
    std::error_code ec;
    std::filesystem::path where = std::filesystem::absolute(path, ec);
    if (ec) where = path;
    return where.lexically_normal().string();
}

void warnAbout(const std::string& path, const std::string& text) {
    ResourceArchive::WarningSink sink;
    {
        std::lock_guard<std::mutex> lock(warningMutex());
        if (!toldWarnings().isNew(placeOf(path), text)) return;
        sink = warningSink();
    }
    if (sink) {
        sink(text);
    } else {
        std::cerr << "WARNING: " << text << std::endl;
    }
}

// The path serves (or holds nothing): whatever goes wrong with it later is told again.
void forgetWarning(const std::string& path) {
    std::lock_guard<std::mutex> lock(warningMutex());
    if (!toldWarnings().empty()) toldWarnings().forget(placeOf(path));
}

std::string systemReason(int error) { return error != 0 ? std::strerror(error) : "cannot be opened"; }

std::string stripSlash(const std::string& path) {
    size_t i = 0;
    while (i < path.size() && path[i] == '/') ++i;
    return path.substr(i);
}

}  // namespace

ResourceLocation ResourceLocation::file(std::string path) {
    ResourceLocation r;
    r.mPath = std::move(path);
    return r;
}

ResourceLocation ResourceLocation::embedded(std::string name, const unsigned char* data, size_t size) {
    ResourceLocation r;
    r.mEmbedded = true;
    r.mPath = std::move(name);
    r.mData = data;
    r.mSize = size;
    return r;
}

std::string ResourceLocation::toString() const { return mEmbedded ? "embedded:/" + mPath : "file:" + mPath; }

std::unique_ptr<std::istream> ResourceLocation::open() const {
    if (mEmbedded) return std::make_unique<MemoryStream>(mData, mSize);
    errno = 0;
    auto in = std::make_unique<std::ifstream>(mPath, std::ios::binary);
    if (!*in) throw IOError(mPath + " (" + systemReason(errno) + ")");
    return in;
}

std::vector<uint8_t> ResourceLocation::readAll() const {
    if (mEmbedded) return std::vector<uint8_t>(mData, mData + mSize);
    auto in = open();
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
}

bool ResourceArchive::registerEmbedded(const EmbeddedFile* files, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!files[i].name) continue;
        table()[stripSlash(files[i].name)] = {files[i].begin, static_cast<size_t>(files[i].end - files[i].begin)};
    }
    return true;
}

std::optional<ResourceLocation> ResourceArchive::findEmbedded(const std::string& path) {
    auto it = table().find(stripSlash(path));
    if (it == table().end()) return std::nullopt;
    return ResourceLocation::embedded(it->first, it->second.first, it->second.second);
}

std::optional<ResourceLocation> ResourceArchive::locate(const std::string& path) {
    if (path.empty()) return findEmbedded(path);
    auto builtIn = findEmbedded(path);
    // Without a built-in copy the file is returned all the same: opening it names the reason.
    auto unreadable = [&](int error) -> std::optional<ResourceLocation> {
        if (!builtIn) return ResourceLocation::file(path);
        warnAbout(path, path + " cannot be read (" + systemReason(error) + "): the built-in copy is used");
        return builtIn;
    };
    // A folder, a device or a link to one (or a dangling link) in the way: reading it would give
    // nothing or never end, so the built-in copy stays in use, and the log says so.
    auto notRegular = [&] {
        warnAbout(path, path + " is not a regular file: " + (builtIn ? "the built-in copy is used" : "it is not used"));
        return builtIn;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) return unreadable(error);  // e.g. a folder it may not search
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0) return notRegular();
        forgetWarning(path);
        return builtIn;
    }
    if (!S_ISREG(st.st_mode)) return notRegular();
    // Opened here, where the built-in copy can still step in: a file the game may not read (its
    // mode, its owner) is no override.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return unreadable(errno);
    ::close(fd);
    forgetWarning(path);
    return ResourceLocation::file(path);
}

void ResourceArchive::setWarningSink(WarningSink sink) {
    std::lock_guard<std::mutex> lock(warningMutex());
    warningSink() = std::move(sink);
}

std::vector<std::string> ResourceArchive::embeddedNames() {
    std::vector<std::string> names;
    for (const auto& [k, v] : table()) names.push_back(k);
    return names;
}

}  // namespace quorvel::util
