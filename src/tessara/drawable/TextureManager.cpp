/*
 * Keeps the process-wide map from names to shared grids, and forwards uploads, deletion and
 * serialization to the grids and to TextureAtlas. A name that is not registered makes the setters
 * and buildTexture do nothing, and makes the getters return null or 0. Every stored grid is
 * non-null, so the loops over the map call through it unchecked. A store holds a count followed by
 * that many name-and-grid entries; readEntries reads what writeEntries writes.
 */
#include "tessara/drawable/TextureManager.h"

#include "tessara/drawable/TextureAtlas.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

std::unordered_map<std::string, TextureManager::Grid>& TextureManager::textures() {
    // A function-local static, built on first use, so calls made during static initialization
    // still find it.
    static std::unordered_map<std::string, Grid> map;
    return map;
}

void TextureManager::addTexture(const std::string& name, Grid grid) {
    if (!grid) throw NullError("Null texture grid for " + name);
    // Assignment only releases the map's share of an old grid; its GL objects are left alone.
    textures()[name] = std::move(grid);
}

TextureManager::Grid TextureManager::getTexture(const std::string& name) {
    auto it = textures().find(name);
    // Returns a shared pointer, so the grid outlives a later removal for as long as the caller
    // keeps it.
    return it == textures().end() ? nullptr : it->second;
}

bool TextureManager::contains(const std::string& name) { return textures().count(name) != 0; }

std::vector<std::string> TextureManager::getNames() {
    std::vector<std::string> names;
    names.reserve(textures().size());
    // Comes out in the map's unspecified iteration order.
    for (const auto& [name, grid] : textures()) names.push_back(name);
    return names;
}

int TextureManager::getWidth(const std::string& name) {
    Grid g = getTexture(name);
    return g ? g->getWidth() : 0;
}

int TextureManager::getHeight(const std::string& name) {
    Grid g = getTexture(name);
    return g ? g->getHeight() : 0;
}

void TextureManager::setTextureWidth(const std::string& name, int w) {
    if (Grid g = getTexture(name)) g->setWidth(w);
}

void TextureManager::setTextureHeight(const std::string& name, int h) {
    if (Grid g = getTexture(name)) g->setHeight(h);
}

void TextureManager::setTextureSize(const std::string& name, int w, int h) {
    if (Grid g = getTexture(name)) g->setSize(w, h);
}

void TextureManager::buildTexture(const std::string& name) {
    if (Grid g = getTexture(name)) g->init();
}

void TextureManager::buildTextures() {
    // Needs the GL context current, as every upload does.
    for (auto& [name, grid] : textures()) grid->init();
}

void TextureManager::buildTextures(const std::vector<std::string>& names) {
    for (const std::string& name : names) buildTexture(name);
}

int TextureManager::buildAtlas(const std::vector<std::string>& names) {
    std::vector<Texture*> pieces;
    for (const std::string& name : names) {
        auto it = textures().find(name);
        if (it == textures().end()) continue;
        // Collects every piece of every named grid; a name listed twice is harmless because
        // TextureAtlas::build places a texture once.
        for (Texture* t : it->second->getAllTextures()) pieces.push_back(t);
    }
    return TextureAtlas::build(pieces);
}

void TextureManager::deleteTextures() {
    for (auto& [name, grid] : textures()) grid->destroy();
}

void TextureManager::removeTexture(const std::string& name) {
    auto it = textures().find(name);
    if (it == textures().end()) return;
    // The GL objects are deleted before the entry is erased, so holders of the grid keep an object
    // that draws nothing.
    it->second->destroy();
    textures().erase(it);
}

void TextureManager::removeAllTextures(const std::vector<std::string>& names) {
    for (const std::string& name : names) removeTexture(name);
}

std::string TextureManager::readEntry(util::DataInputStream& in) {
    std::string name = in.readUTF();
    // read returns the grid by value; it is moved into the shared object, since grids cannot be
    // copied.
    auto grid = std::make_shared<TextureWrapper>(TextureWrapper::read(in));
    addTexture(name, std::move(grid));
    return name;
}

void TextureManager::readEntries(util::DataInputStream& in) {
    int32_t k = in.readCountOrNone("texture count");
    // A count of zero or less reads no entries.
    for (int32_t i = 0; i < k; ++i) readEntry(in);
}

void TextureManager::writeEntry(const std::string& name, util::DataOutputStream& out) {
    out.writeUTF(name);
    Grid g = getTexture(name);
    if (!g) throw NullError("No texture registered under " + name);
    g->write(out);
}

void TextureManager::writeEntries(util::DataOutputStream& out) {
    // The count goes first, then each name with its grid record, in map iteration order.
    out.writeInt(int32_t(textures().size()));
    for (auto& [name, grid] : textures()) {
        out.writeUTF(name);
        grid->write(out);
    }
}

}  // namespace quorvel::tessara::drawable
