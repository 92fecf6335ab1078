/*
 * Tile keeps a name, a priority and a list of shared drawables. read and write move these through
 * a data stream in the order name, priority, count, then each drawable, and every index accessor
 * goes through checkIndex. Equality and hashCode compare the drawables by pointer, so alike but
 * separate drawables make tiles differ.
 */
#include "tessara/Tile.h"

#include <functional>

#include "tessara/drawable/DrawableInputStream.h"
#include "util/Errors.h"

namespace quorvel::tessara {

Tile::Tile(std::string name) : mName(std::move(name)) { mDrawables.reserve(10); }

std::shared_ptr<Tile> Tile::read(util::DataInputStream& in) {
    auto t = std::make_shared<Tile>(in.readUTF());
    t->mPriority = in.readInt();
    // 0 or less: a tile without alternatives.
    int32_t count = in.readCountOrNone("tile alternative count");
    for (int32_t i = 0; i < count; ++i) t->mDrawables.push_back(drawable::DrawableInputStream::readDrawable(in));
    return t;
}

// A null alternative throws only after the name, priority and count are written, which leaves the
// stream partly written.
void Tile::write(util::DataOutputStream& out) const {
    out.writeUTF(mName);
    out.writeInt(mPriority);
    out.writeInt(int32_t(mDrawables.size()));
    for (const auto& d : mDrawables) {
        if (!d) throw NullError("Tile \"" + mName + "\" has a missing alternative");
        d->write(out);
    }
}

void Tile::checkIndex(int index) const {
    // The negative test comes before the size_t cast, which would turn -1 into a huge index.
    if (index < 0 || size_t(index) >= mDrawables.size())
        throw IndexError("Tile \"" + mName + "\" has no alternative " + std::to_string(index) + " (it has " +
                         std::to_string(mDrawables.size()) + ")");
}

Tile::DrawablePtr Tile::getDrawable(int index) const {
    checkIndex(index);
    return mDrawables[size_t(index)];
}

void Tile::setDrawable(int index, DrawablePtr d) {
    checkIndex(index);
    mDrawables[size_t(index)] = std::move(d);
}

void Tile::removeDrawable(int index) {
    checkIndex(index);
    mDrawables.erase(mDrawables.begin() + index);
}

void Tile::appendTextureNames(std::vector<std::string>& names) const {
    for (const auto& d : mDrawables)
        if (d) d->appendTextureNames(names);
}

bool Tile::operator==(const Tile& o) const {
    return mName == o.mName && mPriority == o.mPriority && mDrawables == o.mDrawables;
}

int32_t Tile::hashCode() const {
    uint32_t list = 1;
    // Hashes each drawable's address, matching operator==. An empty list leaves 1, so priority 2
    // gives 37 * (74 + name) + 1, wrapping in unsigned arithmetic.
    for (const auto& d : mDrawables) list = 31u * list + uint32_t(std::hash<const void*>()(d.get()));
    uint32_t name = uint32_t(std::hash<std::string>()(mName));
    return int32_t(37u * (37u * uint32_t(mPriority) + name) + list);
}

}  // namespace quorvel::tessara
