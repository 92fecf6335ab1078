/*
 * Keeps a column-major grid of cells, each holding its tile instances sorted by the tile set's
 * priority and a sprite list, and draws, animates and edits them by (x, y). Every edit that
 * changes a cell stamps it with a fresh revision from a counter shared by all maps. animateTiles
 * uses those stamps to rescan only changed cells. Drawing a cell walks its tiles in list order;
 * with transitions enabled, each tile is followed by the overlays that strictly higher-priority
 * neighbours cast onto it. Replacing the tile set re-sorts every cell and stamps them all.
 */
#include "tessara/TileMap.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "tessara/TessaraConstants.h"
#include "util/Errors.h"

namespace quorvel::tessara {

namespace {
// The comparator holds the set pointer, so a list built here sorts by that set's priorities until
// setTileSet rebuilds it.
TileMap::TileList makeTileList(const TileSet* set) {
    TilePriorityComparator c(set, true);
    return TileMap::TileList([c](const TileMap::InstancePtr& a, const TileMap::InstancePtr& b) { return c(a, b); });
}

// A plain list: every new sprite goes to the end.
TileMap::SpriteList makeSpriteList() {
    return TileMap::SpriteList([](const TileMap::SpritePtr&, const TileMap::SpritePtr&) { return 1; });
}
}  // namespace

// Priorities are subtracted as unsigned values and the result is read back as int32_t; for example
// pa 5, pb 3 gives 2 ascending and -2 descending. On equal priority an edge overlay a gives -1,
// two corners give 0, and a corner before an edge gives 1.
int TileMap::TransitionComparator::compare(const TransitionWrapper& a, const TransitionWrapper& b) const {
    uint32_t pa = uint32_t(a.tile->getPriority());
    uint32_t pb = uint32_t(b.tile->getPriority());
    if (pa != pb) return int32_t(mAscending ? pa - pb : pb - pa);
    if (!a.corner) return -1;
    return b.corner ? 0 : 1;
}

TileMap::MapSection::MapSection(const TileSet* set) : mTiles(makeTileList(set)), mSprites(makeSpriteList()) {}

// The same null check as in TileMap::addTile, so a cell reached directly never holds a null
// instance for the comparator to reject.
void TileMap::MapSection::addTile(InstancePtr t) {
    if (!t) throw NullError("A map cell cannot hold a missing tile instance");
    mTiles.add(std::move(t));
}

bool TileMap::MapSection::removeTile(const TileInstance& t) {
    for (auto it = mTiles.begin(); it != mTiles.end(); ++it) {
        if ((*it)->equals(t)) {
            mTiles.erase(it);
            return true;
        }
    }
    return false;
}

// erase returns the following element, so consecutive matches are all removed and none is skipped.
bool TileMap::MapSection::removeAllTiles(const std::string& name) {
    bool any = false;
    for (auto it = mTiles.begin(); it != mTiles.end();) {
        if ((*it)->getName() == name) {
            it = mTiles.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

bool TileMap::MapSection::hasTile(const TileInstance& t) const {
    for (const auto& i : mTiles)
        if (i->equals(t)) return true;
    return false;
}

bool TileMap::MapSection::hasTile(const std::string& name) const {
    for (const auto& i : mTiles)
        if (i->getName() == name) return true;
    return false;
}

// A fresh list is needed because the old one's comparator still points at the previous set.
// Re-adding sorts by the new priorities, and the comparator's NullError may surface here when the
// new set lacks a primary of some name.
void TileMap::MapSection::setTileSet(const TileSet* set) {
    TileList sorted = makeTileList(set);
    for (const auto& i : mTiles) sorted.add(i);
    mTiles = std::move(sorted);
}

// Sizes are checked before anything is allocated, with the product taken in 64 bits. For example,
// 5000 x 5000 is 25,000,000, above kMaxCells (16,777,216), so it is refused. Because of the cap,
// width * height in the loop fits an int. Every cell starts at the map's initial revision.
TileMap::TileMap(std::shared_ptr<TileSet> set, std::shared_ptr<SpriteSet> sprites, int width, int height)
    : mTileSet(std::move(set)), mSpriteSet(std::move(sprites)), mWidth(width), mHeight(height) {
    if (!mTileSet) throw NullError("A tile map needs a tile set");
    if (width < 0 || height < 0 || int64_t(width) * int64_t(height) > kMaxCells)
        throw IllegalArgumentError("Impossible map size " + std::to_string(width) + " x " + std::to_string(height));
    mMapSections.reserve(size_t(width) * size_t(height));
    for (int i = 0; i < width * height; ++i) mMapSections.emplace_back(mTileSet.get());
    mCellRevision.assign(mMapSections.size(), mRevision);
}

namespace {
// The product is formed in 64 bits before the range check. For example, 1,000,000 columns of
// 4096-pixel tiles measure 4,096,000,000 pixels, which is past INT32_MAX, so an ArithmeticError is
// thrown.
int32_t measure(int32_t cells, int32_t side, const char* rows, const char* extent) {
    const int64_t pixels = int64_t(cells) * side;
    if (pixels > TileMap::kMaxPixels || pixels < -TileMap::kMaxPixels)
        throw ArithmeticError("A map of " + std::to_string(cells) + " " + rows + " of tiles " + std::to_string(side) +
                              " pixels " + extent + " measures " + std::to_string(pixels) + " pixels, more than the " +
                              std::to_string(TileMap::kMaxPixels) + " a map may measure");
    return int32_t(pixels);
}
}  // namespace

int TileMap::getPreferredWidth() const { return measure(mWidth, mTileSet->getDefaultTileWidth(), "columns", "wide"); }

int TileMap::getPreferredHeight() const { return measure(mHeight, mTileSet->getDefaultTileHeight(), "rows", "high"); }

size_t TileMap::index(int x, int y) const {
    if (!isLegalSpace(x, y))
        throw IndexError("Cell (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a map of " +
                         std::to_string(mWidth) + " x " + std::to_string(mHeight));
    // Column-major. On a 3 x 4 map, cell (2, 1) is at 2 * 4 + 1 = 9.
    return size_t(x) * size_t(mHeight) + size_t(y);
}

TileMap::MapSection& TileMap::section(int x, int y) { return mMapSections[index(x, y)]; }

void TileMap::touchAll() {
    // One new revision is shared by every cell, so each of them counts as changed since any
    // earlier look.
    mRevision = ++sRevisions;
    mCellRevision.assign(mCellRevision.size(), mRevision);
}

// Reuses the non-const lookup. The cell is only read through the const reference returned.
const TileMap::MapSection& TileMap::section(int x, int y) const { return const_cast<TileMap*>(this)->section(x, y); }

void TileMap::addTile(int x, int y, InstancePtr t) {
    // The index is taken first, so a bad position raises IndexError before a null instance is
    // reported.
    const size_t cell = index(x, y);
    if (!t) throw NullError("A map cell cannot hold a missing tile instance");
    // Animation instances are built before the tile enters the cell, and the touch after it lets
    // animateTiles pick up the new tile.
    t->buildAnimationInstances(*mTileSet);
    mMapSections[cell].addTile(std::move(t));
    touch(cell);
}

void TileMap::setTile(int x, int y, InstancePtr t) {
    // Clearing stamps the cell only when it held something. The following addTile stamps it again.
    if (section(x, y).clearTiles()) touch(index(x, y));
    addTile(x, y, std::move(t));
}

void TileMap::removeTile(int x, int y, const TileInstance& t) {
    if (section(x, y).removeTile(t)) touch(index(x, y));
}

void TileMap::removeAllTiles(int x, int y, const std::string& name) {
    if (section(x, y).removeAllTiles(name)) touch(index(x, y));
}

void TileMap::removeAllTilesInMap(const std::string& name) {
    for (size_t i = 0; i < mMapSections.size(); ++i)
        if (mMapSections[i].removeAllTiles(name)) touch(i);
}

void TileMap::clearTiles(int x, int y) {
    if (section(x, y).clearTiles()) touch(index(x, y));
}

void TileMap::clearAllTiles() {
    for (size_t i = 0; i < mMapSections.size(); ++i)
        if (mMapSections[i].clearTiles()) touch(i);
}

bool TileMap::hasTile(int x, int y, const std::string& name) const { return section(x, y).hasTile(name); }
bool TileMap::hasTile(int x, int y, const TileInstance& t) const { return section(x, y).hasTile(t); }
int TileMap::numTiles(int x, int y) const { return section(x, y).numTiles(); }
const TileMap::TileList& TileMap::getTiles(int x, int y) const { return section(x, y).getTiles(); }

bool TileMap::hasPriority(int x, int y, int priority) const {
    // Positions off the map count as false rather than raising IndexError, so cells on the map's
    // border can query all neighbours. Instances whose name is not a primary in the set never
    // match.
    if (!isLegalSpace(x, y)) return false;
    for (const auto& i : section(x, y).getTiles()) {
        auto tile = mTileSet->getPrimary(i->getName());
        if (tile && tile->getPriority() == priority) return true;
    }
    return false;
}

void TileMap::computeTransition(Point& out, int x, int y, int p, bool corners) const {
    // Stays at (INT_MIN, INT_MIN) when no neighbour of priority p is found; drawTransitions tests
    // x against INT_MIN.
    out.setLocation(INT_MIN, INT_MIN);
    int mask = 0;
    // Corner mode looks only at the four diagonal neighbours, edge mode only at the four
    // orthogonal ones.
    if (corners) {
        if (hasPriority(x - 1, y - 1, p)) mask += TessaraConstants::NW_CORNER;
        if (hasPriority(x + 1, y - 1, p)) mask += TessaraConstants::NE_CORNER;
        if (hasPriority(x - 1, y + 1, p)) mask += TessaraConstants::SW_CORNER;
        if (hasPriority(x + 1, y + 1, p)) mask += TessaraConstants::SE_CORNER;
        if (mask > 0) out.setLocation(TessaraConstants::CORNERS, mask);
    } else {
        if (hasPriority(x, y - 1, p)) mask += TessaraConstants::NORTH_EDGE;
        if (hasPriority(x, y + 1, p)) mask += TessaraConstants::SOUTH_EDGE;
        if (hasPriority(x - 1, y, p)) mask += TessaraConstants::WEST_EDGE;
        if (hasPriority(x + 1, y, p)) mask += TessaraConstants::EAST_EDGE;
        if (mask > 0) out.setLocation(TessaraConstants::EDGES, mask);
    }
}

void TileMap::drawTiles(int ww, int wh, int x, int y, int px, int py, float scale) {
    // SIZE_MAX as last means every tile of the cell is drawn.
    drawTiles(ww, wh, x, y, px, py, scale, 0, SIZE_MAX);
}

void TileMap::drawTiles(int ww, int wh, int x, int y, int px, int py, float scale, size_t first, size_t last) {
    // i counts every tile in list order, including skipped ones. For example, first 1 and last 3
    // draw the second and third tiles only.
    size_t i = 0;
    for (const auto& t : section(x, y).getTiles()) {
        if (i >= last) break;
        if (i++ < first) continue;
        // A running animation takes the place of the static drawable. An instance whose name is
        // not a primary in the set is skipped.
        if (auto* a = t->getAnimationInstance()) {
            if (scale == 1.0f)
                a->draw(ww, wh, px, py);
            else
                a->draw(ww, wh, px, py, scale);
        } else if (auto tile = mTileSet->getPrimary(t->getName())) {
            mTileSet->drawTile(ww, wh, *tile, px, py, t->getIndex(), scale);
        }
        // Overlays are drawn right after their base tile, so the cell's next tile is drawn over
        // them.
        if (mTransitionsEnabled) drawTransitions(ww, wh, *t, x, y, px, py, scale);
    }
}

void TileMap::drawTransitions(int ww, int wh, const TileInstance& base, int x, int y, int px, int py, float scale) {
    auto b = mTileSet->getPrimary(base.getName());
    if (!b) return;
    // mTransitions is shared scratch, emptied before collecting and after drawing so no overlay
    // carries over to another cell.
    mTransitions.clear();
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx == 0 && dy == 0) || !isLegalSpace(x + dx, y + dy)) continue;
            // Orthogonal neighbours have |dx + dy| = 1. Diagonals give 0 or ±2, for example (1,
            // -1) gives 0 and (1, 1) gives 2.
            bool corner = std::abs(dx + dy) != 1;
            for (const auto& t : section(x + dx, y + dy).getTiles()) {
                auto n = mTileSet->getPrimary(t->getName());
                // Only neighbours of strictly higher priority than the base tile cast an overlay
                // onto it.
                if (!n || n->getPriority() <= b->getPriority()) continue;
                // The pattern is computed around the drawn cell (x, y) for the neighbour's
                // priority, so it covers every neighbour of that priority, not just this one.
                computeTransition(mTransitionsPoint, x, y, n->getPriority(), corner);
                if (mTransitionsPoint.x == INT_MIN) continue;
                auto tile = mTileSet->getTransition(n->getName(), mTransitionsPoint);
                if (!tile) continue;
                TransitionWrapper w(tile);
                // Flattens (type, mask) into the instance's transition slot. For example, type 1
                // with mask 3 gives 15 + 3 - 1 = 17.
                w.transition = 15 * mTransitionsPoint.x + mTransitionsPoint.y - 1;
                w.index = t->getTransitionIndex(w.transition);
                w.corner = corner;
                w.animation = t->getTransitionAnimationInstance(w.transition);
                mTransitions.add(w);
            }
        }
    }
    // Drawn in the order the TransitionComparator sorted them, preferring the neighbour's running
    // animation over the static drawable.
    for (const auto& w : mTransitions) {
        if (w.animation) {
            if (scale == 1.0f)
                w.animation->draw(ww, wh, px, py);
            else
                w.animation->draw(ww, wh, px, py, scale);
        } else {
            mTileSet->drawTile(ww, wh, *w.tile, px, py, w.index, scale);
        }
    }
    mTransitions.clear();
}

void TileMap::drawSprite(int ww, int wh, int px, int py, SpriteInstance& s, float scale) {
    if (!mSpriteSet) throw NullError("The tile map has no sprite set");
    if (scale == 1.0f)
        s.draw(*mSpriteSet, ww, wh, px, py);
    else
        s.draw(*mSpriteSet, ww, wh, px, py, scale);
}

void TileMap::animateTile(int x, int y) {
    for (const auto& t : section(x, y).getTiles())
        if (t->hasAnimation()) t->animate();
}

void TileMap::animateTiles() {
    // The animated tiles are looked for again only in the cells changed since the last look, or
    // everywhere after a change to an instance in place.
    const bool all = mAnimatedAt != TileInstance::changes();
    if (all || mAnimatedRevision != mRevision) {
        auto changed = [&](size_t cell) { return all || mCellRevision[cell] > mAnimatedRevision; };
        // Entries of changed cells are dropped before the rescan, so tiles removed or re-sorted
        // there are no longer animated through the old pointers. For example, if the last look was
        // at revision 10 and only cell 7 is now at 12, only cell 7 is rescanned.
        std::erase_if(mAnimated, [&](const auto& entry) { return changed(entry.first); });
        for (size_t cell = 0; cell < mMapSections.size(); ++cell) {
            if (!changed(cell)) continue;
            for (const auto& t : mMapSections[cell].getTiles())
                if (t->hasAnimation()) mAnimated.emplace_back(cell, t.get());
        }
        mAnimatedAt = TileInstance::changes();
        mAnimatedRevision = mRevision;
    }
    for (const auto& entry : mAnimated) entry.second->animate();
}

TileMap::SpriteList& TileMap::getSpriteList(int x, int y) { return section(x, y).getSpriteList(); }

void TileMap::setSpriteList(int x, int y, SpriteList list) { section(x, y).setSpriteList(std::move(list)); }

void TileMap::clearSpriteLists() {
    for (auto& s : mMapSections) s.clearSpriteList();
}

void TileMap::seedSpriteLists(const std::vector<SpritePtr>& sprites) {
    // Every cell is emptied first. A null sprite throws after earlier sprites have already been
    // placed.
    clearSpriteLists();
    for (const auto& s : sprites) {
        if (!s) throw NullError("A map cell cannot hold a missing sprite instance");
        // Sprite coordinates divided by 16 pick the cell. A sprite beyond the map makes section
        // throw IndexError.
        section(s->getX() / 16, s->getY() / 16).addSprite(s);
    }
}

std::shared_ptr<Sprite> TileMap::getSprite(const SpriteInstance& s) const {
    return mSpriteSet ? mSpriteSet->getSprite(s.getSpriteKey()) : nullptr;
}

void TileMap::setTileSet(std::shared_ptr<TileSet> set) {
    // The null check comes before the old set is dropped, so a failed call leaves the map
    // unchanged.
    if (!set) throw NullError("A tile map needs a tile set");
    mTileSet = std::move(set);
    for (auto& s : mMapSections) s.setTileSet(mTileSet.get());
    // Re-sorting may change every cell's order, so all cells are stamped and the next animateTiles
    // rescans them all.
    touchAll();
}

}  // namespace quorvel::tessara
