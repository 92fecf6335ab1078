/*
 * Holds a named bundle of pictures that live in the program-wide texture registry, keeping only
 * their names so that write, upload and removal act on exactly those entries. read registers
 * pictures one at a time while keeping an undo log, load opens the resource and hands its stream
 * to read, and the other methods pass the stored names on to the registry.
 */
#include "ui/TextureSet.h"

#include <utility>

#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::ui {

using tessara::drawable::TextureManager;

std::unique_ptr<TextureSet> TextureSet::read(const std::string& id, bool upload, tessara::util::DataInputStream& in) {
    auto set = std::make_unique<TextureSet>(id);
    // What this read changed, so that a failure can take it back.
    std::vector<std::pair<std::string, TextureManager::Grid>> replaced;  // first registration of each name
    // Every picture object this read created, including one that a later entry of the same name
    // displaced, so that each gets its GL objects deleted on failure.
    std::vector<TextureManager::Grid> registered;
    try {
        // A count of 0 or less is an empty bundle.
        const int32_t count = in.readCountOrNone("picture count");
        for (int32_t i = 0; i < count; ++i) {
            std::string name = in.readUTF();
            auto grid =
                std::make_shared<tessara::drawable::TextureWrapper>(tessara::drawable::TextureWrapper::read(in));
            bool seen = false;
            // A name repeated in the bundle keeps the entry saved the first time, which is the
            // registry's state before the call, not this read's earlier picture.
            for (const auto& r : replaced) seen = seen || r.first == name;
            if (!seen) replaced.emplace_back(name, TextureManager::getTexture(name));
            TextureManager::addTexture(name, grid);
            registered.push_back(grid);
            set->mTextures.push_back(name);
            if (upload) TextureManager::buildTexture(name);
        }
    } catch (...) {
        for (const auto& grid : registered) grid->destroy();
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            TextureManager::removeTexture(it->first);
            // A null saved entry means the name was absent before, so it is only removed.
            if (it->second) TextureManager::addTexture(it->first, it->second);
        }
        throw;
    }
    return set;
}

std::unique_ptr<TextureSet> TextureSet::load(const std::string& id, const std::string& path, bool upload) {
    auto location = util::ResourceArchive::locate(path);
    if (!location) throw IOError(path + " (No such file or directory)");
    auto stream = location->open();
    return util::readNamed(path, [&] {
        tessara::util::DataInputStream in(*stream);
        return read(id, upload, in);
    });
}

void TextureSet::write(tessara::util::DataOutputStream& out) const {
    out.writeInt(int32_t(mTextures.size()));
    for (const std::string& name : mTextures) TextureManager::writeEntry(name, out);
}

void TextureSet::buildTextures() const { TextureManager::buildTextures(mTextures); }

void TextureSet::destroy() const { TextureManager::removeAllTextures(mTextures); }

void TextureSet::addTexture(const std::string& name, TextureManager::Grid grid) {
    mTextures.push_back(name);
    TextureManager::addTexture(name, std::move(grid));
}

}  // namespace quorvel::ui
