#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/Errors.h"

namespace quorvel::util {

// Runs `read` and names the file `path` in any error it raises, so that a damaged file under
// media/ is reported with its name ("media/font.qxf: Unexpected end of file").
template <class F>
decltype(auto) readNamed(const std::string& path, F&& read) {
    try {
        return read();
    } catch (Error& e) {
        e.prependContext(path);
        throw;
    } catch (const std::ios_base::failure& e) {
        throw IOError(path + ": " + e.what());
    }
}

// One file compiled into the program.
struct EmbeddedFile {
    const char* name;  // archive path without a leading "/", e.g. "media/misc/intro.qxt"
    const unsigned char* begin;
    const unsigned char* end;
};

// Where a read-only resource lies: a file in the working directory or a file in the archive
// compiled into the program.
class ResourceLocation {
public:
    static ResourceLocation file(std::string path);
    static ResourceLocation embedded(std::string name, const unsigned char* data, size_t size);

    bool isEmbedded() const { return mEmbedded; }
    const std::string& path() const { return mPath; }
    // "file:<path>" or "embedded:/<name>".
    std::string toString() const;
    // Throws IOError when the file cannot be opened.
    std::unique_ptr<std::istream> open() const;
    std::vector<uint8_t> readAll() const;

private:
    bool mEmbedded = false;
    std::string mPath;
    const unsigned char* mData = nullptr;
    size_t mSize = 0;
};

class ResourceArchive {
public:
    // Called by the generated table of embedded files; returns true.
    static bool registerEmbedded(const EmbeddedFile* files, size_t count);
    // "/" + path in the archive only (a leading "/" is optional).
    static std::optional<ResourceLocation> findEmbedded(const std::string& path);
    // A regular file of that relative path in the working directory that the game may read wins;
    // else the archive's copy. Anything else at the path (a folder, a device, a link to one) and a
    // file that cannot be opened are passed over with a warning naming the path and why; the same
    // warning is not repeated for a path until the path serves or fails otherwise. A file that
    // cannot be opened and has no built-in copy is returned all the same, so that opening it
    // names the path and the system's reason.
    static std::optional<ResourceLocation> locate(const std::string& path);
    static std::vector<std::string> embeddedNames();

    // Where the archive's warnings go: the application's log, set at start-up. Until then (tools,
    // a test without the application) they go to standard error.
    using WarningSink = std::function<void(const std::string& text)>;
    static void setWarningSink(WarningSink sink);
};

}  // namespace quorvel::util
