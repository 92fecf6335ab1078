#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tessara/drawable/TextureManager.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"

namespace quorvel::ui {

// A texture bundle (.qxt): a count, then that many texture-store entries. The pictures live in the
// texture registry under their names; the set remembers which names it brought in.
class TextureSet {
public:
    explicit TextureSet(std::string id) : mID(std::move(id)) { mTextures.reserve(10); }

    // Reads a bundle and registers every picture; with upload set (GL context current) each
    // picture is uploaded right after it is read. A bundle that fails partway takes back what it
    // registered: its GL objects are deleted and pictures it replaced are registered again, so the
    // registry is as it was before the call. The error then goes to the caller. A negative count
    // is a FormatError (a damaged file, never an empty bundle).
    static std::unique_ptr<TextureSet> read(const std::string& id, bool upload, tessara::util::DataInputStream& in);
    // Reads the bundle at a resource path: a file in the working directory wins over the copy
    // compiled into the program. A missing resource is an IOError.
    static std::unique_ptr<TextureSet> load(const std::string& id, const std::string& path, bool upload);

    // Writes the bundle, taking each picture from the registry (only before upload).
    void write(tessara::util::DataOutputStream& out) const;
    // Uploads every piece not uploaded yet.
    void buildTextures() const;
    // Deletes the GL objects of the bundle's pictures and removes them from the registry.
    void destroy() const;
    void addTexture(const std::string& name, tessara::drawable::TextureManager::Grid grid);

    const std::string& getID() const { return mID; }
    const std::vector<std::string>& getNames() const { return mTextures; }

private:
    std::string mID;
    std::vector<std::string> mTextures;
};

}  // namespace quorvel::ui
