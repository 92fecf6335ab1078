#include "util/ResourceArchive.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <streambuf>

#include "logging/AppLog.h"
#include "util/Errors.h"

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

// Says once for each place that something there is not a regular file and cannot stand in for
// the resource.
void warnNotRegular(const std::string& path, bool builtIn) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::error_code ec;
    std::filesystem::path where = std::filesystem::absolute(path, ec);
    if (ec) where = path;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!told.insert(where.lexically_normal().string()).second) return;
    }
    logging::appLogger().warning(
        path + " is not a regular file: " + (builtIn ? "the built-in copy is used" : "it is not used"));
}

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
    auto in = std::make_unique<std::ifstream>(mPath, std::ios::binary);
    if (!*in) throw IOError(mPath + " (No such file or directory)");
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
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return ResourceLocation::file(path);
    // A folder, a device or a link to one (or a dangling link) in the way: reading it would give
    // nothing or never end, so the built-in copy stays in use, and the log says so.
    auto builtIn = findEmbedded(path);
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec)
        warnNotRegular(path, builtIn.has_value());
    return builtIn;
}

std::vector<std::string> ResourceArchive::embeddedNames() {
    std::vector<std::string> names;
    for (const auto& [k, v] : table()) names.push_back(k);
    return names;
}

}  // namespace quorvel::util
