#pragma once
#include <memory>
#include <string>

#include "tessara/LinkedMap.h"
#include "tessara/Sprite.h"

namespace quorvel::tessara {

// Sprites by name, stored in a sprite-set file (.spr) together with the textures they draw.
class SpriteSet {
public:
    using SpritePtr = std::shared_ptr<Sprite>;

    SpriteSet() = default;

    // IllegalArgumentError "Only sprites may be put in a SpriteSet." for a missing sprite.
    void put(const std::string& name, SpritePtr sprite);
    SpritePtr getSprite(const std::string& name) const;
    // The name under which this very sprite object is stored, or "" when it is not.
    std::string getKey(const Sprite* sprite) const;
    bool containsKey(const std::string& name) const { return mSprites.contains(name); }
    bool remove(const std::string& name) { return mSprites.remove(name); }
    size_t size() const { return mSprites.size(); }
    const LinkedMap<std::string, SpritePtr>& getSprites() const { return mSprites; }

    // Reads a whole .spr file: the sprites, then the texture entries (registered, not uploaded),
    // then every sprite's size from its now registered pictures. A negative count or size is a
    // FormatError naming the field.
    static std::shared_ptr<SpriteSet> read(util::DataInputStream& in);
    // Writes the set and one texture entry per use of a picture; the pictures must be registered
    // and not yet uploaded.
    void write(util::DataOutputStream& out) const;

private:
    LinkedMap<std::string, SpritePtr> mSprites;
};

}  // namespace quorvel::tessara
