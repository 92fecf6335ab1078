/*
 * Keeps sprites under names in insertion order and reads or writes them as a .spr record: the
 * sprite count, then name and sprite pairs, then the texture entries those sprites use.
 */
#include "tessara/SpriteSet.h"

#include "tessara/drawable/TextureManager.h"
#include "util/Errors.h"

namespace quorvel::tessara {

void SpriteSet::put(const std::string& name, SpritePtr sprite) {
    if (!sprite) throw IllegalArgumentError("Only sprites may be put in a SpriteSet.");
    mSprites.put(name, std::move(sprite));
}

SpriteSet::SpritePtr SpriteSet::getSprite(const std::string& name) const {
    const SpritePtr* s = mSprites.find(name);
    return s ? *s : nullptr;
}

std::string SpriteSet::getKey(const Sprite* sprite) const {
    // Matches object identity, so an equal copy is not found; when one sprite sits under two
    // names, the first in insertion order wins.
    for (const auto& [name, s] : mSprites)
        if (s.get() == sprite) return name;
    return "";
}

std::shared_ptr<SpriteSet> SpriteSet::read(util::DataInputStream& in) {
    auto set = std::make_shared<SpriteSet>();
    int32_t n = in.readCount("sprite count");
    for (int32_t i = 0; i < n; ++i) {
        std::string name = in.readUTF();
        set->put(name, Sprite::read(in));
    }
    int32_t m = in.readCount("texture count");
    for (int32_t i = 0; i < m; ++i) drawable::TextureManager::readEntry(in);
    // Measured again here because each Sprite::read measured its looks before these texture
    // entries were read.
    for (auto& [name, s] : set->mSprites) s->recalcSize();
    return set;
}

void SpriteSet::write(util::DataOutputStream& out) const {
    std::vector<std::string> names;
    out.writeInt(int32_t(mSprites.size()));
    for (const auto& [name, s] : mSprites) {
        out.writeUTF(name);
        s->appendTextureNames(names);
        s->write(out);
    }
    out.writeInt(int32_t(names.size()));
    for (const auto& n : names) drawable::TextureManager::writeEntry(n, out);
}

}  // namespace quorvel::tessara
