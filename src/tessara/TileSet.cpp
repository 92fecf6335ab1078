/*
 * Holds a tile set's primaries by name and its transition tiles keyed by (primary name, type,
 * mask). It reads and writes them as a binary stream in one fixed order: sides, isometric flag,
 * primaries, transitions, textures. It merges compatible sets, with priorities renumbered after
 * the existing primaries. It draws a tile's alternative bottom-aligned to the default tile height.
 */
#include "tessara/TileSet.h"

#include <functional>

#include "tessara/drawable/TextureManager.h"
#include "tessara/util/FloatToInt.h"
#include "util/Errors.h"

namespace quorvel::tessara {

int32_t TileSet::TransitionInfo::hashCode() const {
    uint32_t name = uint32_t(std::hash<std::string>()(mPrimary));
    // Hashes the name, then folds in type and mask with multiplier 37 in unsigned arithmetic, so
    // overflow wraps instead of being undefined.
    return int32_t(37u * (37u * name + uint32_t(mTransX)) + uint32_t(mTransY));
}

void TileSet::TransitionInfo::write(util::DataOutputStream& out) const {
    // Writes primary name, type and mask in the order read() reads them before each transition
    // tile.
    out.writeUTF(mPrimary);
    out.writeInt(mTransX);
    out.writeInt(mTransY);
}

TileSet::TileSet(int defaultTileWidth, int defaultTileHeight)
    : mDefaultTileWidth(defaultTileWidth), mDefaultTileHeight(defaultTileHeight) {}

namespace {
// A side of 0 is as damaged as a negative one.
int32_t readTileSide(util::DataInputStream& in, const std::string& side, const char* extent) {
    int32_t v = in.readCount("tile " + side);
    if (v < TileSet::kMinTileSide)
        throw FormatError("The tile " + side + " is " + std::to_string(v) + "; a tile is at least " +
                          std::to_string(TileSet::kMinTileSide) + " pixel " + extent);
    return v;
}
}  // namespace

std::shared_ptr<TileSet> TileSet::read(util::DataInputStream& in) {
    int32_t w = readTileSide(in, "width", "wide");
    int32_t h = readTileSide(in, "height", "high");
    auto set = std::make_shared<TileSet>(w, h);
    set->mIsometric = in.readBoolean();
    // A section whose count is 0 or less is empty.
    int32_t p = in.readCountOrNone("primary tile count");
    // Tiles are added in file order, and a repeated primary name replaces the earlier tile.
    for (int32_t i = 0; i < p; ++i) set->addPrimary(Tile::read(in));
    int32_t t = in.readCountOrNone("transition tile count");
    for (int32_t i = 0; i < t; ++i) {
        std::string primary = in.readUTF();
        int32_t type = in.readInt();
        int32_t mask = in.readInt();
        set->addTransition(primary, Tile::read(in), type, mask);
    }
    int32_t m = in.readCountOrNone("texture count");
    // Texture entries are handed to the TextureManager, not kept in the set.
    for (int32_t i = 0; i < m; ++i) drawable::TextureManager::readEntry(in);
    return set;
}

void TileSet::write(util::DataOutputStream& out) const {
    // Never a file that the reader would refuse.
    for (int32_t side : {mDefaultTileWidth, mDefaultTileHeight})
        if (side < kMinTileSide)
            throw IllegalArgumentError("Cannot write a tile set of " + std::to_string(mDefaultTileWidth) + " x " +
                                       std::to_string(mDefaultTileHeight) + " tiles: a side is at least " +
                                       std::to_string(kMinTileSide) + " pixel");
    out.writeInt(mDefaultTileWidth);
    out.writeInt(mDefaultTileHeight);
    out.writeBoolean(mIsometric);
    // Texture names are gathered while tiles are written, then written after the transitions,
    // where read() expects the texture count.
    std::vector<std::string> names;
    out.writeInt(int32_t(mPrimaries.size()));
    for (const auto& [name, tile] : mPrimaries) {
        tile->appendTextureNames(names);
        tile->write(out);
    }
    out.writeInt(int32_t(mTransitions.size()));
    for (const auto& [key, tile] : mTransitions) {
        key.write(out);
        tile->appendTextureNames(names);
        tile->write(out);
    }
    out.writeInt(int32_t(names.size()));
    for (const auto& n : names) drawable::TextureManager::writeEntry(n, out);
}

bool TileSet::add(const TileSet& other) {
    // Sets of other geometry or projection are refused with false and nothing is merged.
    if (other.mIsometric != mIsometric || other.mDefaultTileWidth != mDefaultTileWidth ||
        other.mDefaultTileHeight != mDefaultTileHeight)
        return false;
    // Copy the order first: merging a set into itself must not walk a map that it changes.
    std::vector<TilePtr> primaries;
    for (const auto& [name, tile] : other.mPrimaries) primaries.push_back(tile);
    for (const auto& tile : primaries) {
        // Priorities are taken from the running count, so other's primaries rank after the
        // existing ones. For example, with 3 primaries the next new name gets 3, then 4.
        tile->setPriority(numPrimaries());
        mPrimaries.put(tile->getName(), tile);
        // Transitions are looked up for types 0 and 1 with masks 0 to 15 only, each given its
        // primary's new priority.
        for (int type = 0; type <= 1; ++type) {
            for (int mask = 0; mask <= 15; ++mask) {
                TilePtr u = other.getTransition(tile->getName(), type, mask);
                if (!u) continue;
                u->setPriority(tile->getPriority());
                mTransitions.put(TransitionInfo(tile->getName(), type, mask), u);
            }
        }
    }
    return true;
}

std::vector<std::string> TileSet::getTextureNames() const {
    std::vector<std::string> names;
    for (const auto& [name, tile] : mPrimaries) tile->appendTextureNames(names);
    for (const auto& [key, tile] : mTransitions) tile->appendTextureNames(names);
    return names;
}

// Removes the textures of every primary and transition tile from the TextureManager.
void TileSet::unload() { drawable::TextureManager::removeAllTextures(getTextureNames()); }

void TileSet::addPrimary(TilePtr tile) {
    if (!tile) throw NullError("A tile set cannot hold a missing tile");
    std::string name = tile->getName();
    mPrimaries.put(name, std::move(tile));
}

TileSet::TilePtr TileSet::getPrimary(const std::string& name) const {
    const TilePtr* t = mPrimaries.find(name);
    return t ? *t : nullptr;
}

bool TileSet::isPrimary(const Tile& tile) const {
    for (const auto& [name, t] : mPrimaries)
        if (*t == tile) return true;
    return false;
}

std::vector<std::string> TileSet::getAllTileNames() const {
    std::vector<std::string> names;
    for (const auto& [name, t] : mPrimaries) names.push_back(name);
    return names;
}

void TileSet::addTransition(const std::string& primary, TilePtr tile, const Point& transition) {
    addTransition(primary, std::move(tile), transition.x, transition.y);
}

void TileSet::addTransition(const std::string& primary, TilePtr tile, int type, int mask) {
    if (!tile) throw NullError("A tile set cannot hold a missing tile");
    mTransitions.put(TransitionInfo(primary, type, mask), std::move(tile));
}

void TileSet::removeTransition(const std::string& primary, const Point& transition) {
    removeTransition(primary, transition.x, transition.y);
}

void TileSet::removeTransition(const std::string& primary, int type, int mask) {
    mTransitions.remove(TransitionInfo(primary, type, mask));
}

TileSet::TilePtr TileSet::getTransition(const TransitionInfo& key) const {
    const TilePtr* t = mTransitions.find(key);
    return t ? *t : nullptr;
}

TileSet::TilePtr TileSet::getTransition(const std::string& primary, int type, int mask) const {
    // Returns early on an empty map. Otherwise the scratch key mTransInfo is refilled instead of
    // building a new key for each lookup.
    if (mTransitions.empty()) return nullptr;
    mTransInfo.set(primary, type, mask);
    return getTransition(mTransInfo);
}

TileSet::TilePtr TileSet::getTransition(const std::string& primary, const Point& transition) const {
    return getTransition(primary, transition.x, transition.y);
}

bool TileSet::hasTransition(const std::string& primary, int type, int mask) const {
    return getTransition(primary, type, mask) != nullptr;
}

bool TileSet::hasTransition(const std::string& primary, const Point& transition) const {
    return hasTransition(primary, transition.x, transition.y);
}

bool TileSet::isTransition(const Tile& tile) const {
    for (const auto& [key, t] : mTransitions)
        if (*t == tile) return true;
    return false;
}

void TileSet::drawTile(int ww, int wh, const Tile& tile, int x, int y, int index, float scale) const {
    auto d = tile.getDrawable(index);
    // A missing alternative throws here, while the instance overload below silently skips a name
    // with no primary.
    if (!d) throw NullError("Tile \"" + tile.getName() + "\" has no alternative " + std::to_string(index));
    // Sizes scaled past the int range stop at its ends; the sum wraps as 32-bit arithmetic does.
    int top = int32_t(uint32_t(y) - uint32_t(util::truncateToInt(scale * float(d->getHeight()))) +
                      uint32_t(util::truncateToInt(scale * float(mDefaultTileHeight))));
    if (scale == 1.0f)
        d->draw(ww, wh, x, top);
    else
        d->draw(ww, wh, x, top, scale);
}

void TileSet::drawTile(int ww, int wh, const TileInstance& instance, int x, int y, float scale) const {
    auto tile = getPrimary(instance.getName());
    if (!tile) return;
    drawTile(ww, wh, *tile, x, y, instance.getIndex(), scale);
}

}  // namespace quorvel::tessara
