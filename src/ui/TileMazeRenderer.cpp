/*
 * Draws a maze as tiles with an animated hero sprite through a tile-map renderer. Construction
 * reads the sprite set and the first tile set. setupMaze builds a tile map sized to the maze, and
 * update turns each changed cell's state (floor, exit, flood, walls) into tile instances on it.
 * Each frame runs prepareFrame, then render and paintMaze, which draws the map shifted back by the
 * renderer's screen offsets. Pixel and map positions convert through the renderer's tile size and
 * pre-steps. Path tiles are held back: the newest one waits until the next step is added.
 */
#include "ui/TileMazeRenderer.h"

#include <GL/gl.h>

#include <utility>

#include "maze/Maze.h"
#include "maze/MazeCell.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/TextureRef.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/drawable/Window.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/FloatToInt.h"
#include "ui/SoundManager.h"
#include "ui/TileNames.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::ui {

using tessara::Point;
using tessara::TessaraConstants;
using tessara::TileInstance;

namespace {

// Every tile a cell may get, with the alternatives the view chooses from.
struct RequiredTile {
    const char *name;
    // The fewest pictures the tile must carry; cells pick among them by index.
    int alternatives;
};
// checkTileSet refuses a merged set that lacks any of these tiles or gives one fewer pictures than
// listed.
constexpr RequiredTile kRequiredTiles[] = {
    {"floor", TileNames::NUM_FLOOR_TILES},
    {"exit", 1},
    {"exit_type", 19},
    {"flood", 63},
    {"flooded", TileNames::NUM_FLOODED_TILES},
    {"wall_north", 1},
    {"wall_east", 1},
    {"wall_south", 1},
    {"wall_west", 1},
    {"path_enter_north", 1},
    {"path_enter_east", 1},
    {"path_enter_south", 1},
    {"path_enter_west", 1},
    {"path_exit_north", 1},
    {"path_exit_east", 1},
    {"path_exit_south", 1},
    {"path_exit_west", 1},
};

// The shimmer overlay is optional: without it flooded cells simply do not
// shimmer.
constexpr RequiredTile kOptionalTiles[] = {{"flooded_overlay", 1}};

// Opens the resource at path and runs reader on its stream; a missing resource is an IOError, and
// reading goes through readNamed with the path.
template <class T>
T readResource(const std::string &path, T (*reader)(tessara::util::DataInputStream &)) {
    auto in = TileMazeRenderer::getResource(path);
    if (!in) throw IOError("Resource not found: " + path);
    return util::readNamed(path, [&] {
        tessara::util::DataInputStream data(*in);
        return reader(data);
    });
}

// Division rounding toward negative infinity rather than toward zero, with b nonzero: floorDiv(-1,
// 16) is -1, not 0, so a pixel just left of the map falls in column -1.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Whether every picture of the tile is an uploaded texture with no transparent texel.
bool isOpaque(const tessara::Tile &tile) {
    for (int i = 0; i < tile.numDrawables(); ++i) {
        // Any picture that is not a texture reference makes the tile count as not opaque.
        const auto *ref = dynamic_cast<const tessara::drawable::TextureRef *>(tile.getDrawable(i).get());
        if (!ref) return false;
        const auto texture = tessara::drawable::TextureManager::getTexture(ref->getName());
        if (!texture || !texture->isOpaque()) return false;
    }
    // A tile with no pictures counts as not opaque.
    return tile.numDrawables() > 0;
}

// Every cell tile is a plain tile instance; index picks which of the tile's pictures it shows.
std::shared_ptr<TileInstance> makeTile(const std::string &name, int index) {
    return std::make_shared<TileInstance>(name, index, TileInstance::TYPE_TILE);
}

}  // namespace

TileMazeRenderer::TileMazeRenderer(Window *window, Font *font)
    : AbstractMazeRenderer(window, font), mRenderer(std::make_unique<tessara::BasicTileRenderer>(0, 0, nullptr)) {
    // Any sprite-set failure, including a missing hero or animation, surfaces as one
    // IllegalStateError beginning with "Could not load sprite set".
    try {
        mSpriteSet = readResource(kSpriteSet, &tessara::SpriteSet::read);
        try {
            checkSpriteSet(*mSpriteSet);
        } catch (Error &e) {
            // Names the sprite-set path before the error is wrapped below.
            e.prependContext(kSpriteSet);
            throw;
        }
        mAvatar = std::make_shared<tessara::SpriteInstance>(kSpriteName);
        mAvatar->createAnimationInstance(*mSpriteSet);
        mAvatar->setDrawableKey(kAnimationIdle);
        mNextPath.reset();
        mNextPathPoint.setLocation(0, 0);
    } catch (const std::exception &e) {
        throw IllegalStateError("Could not load sprite set: " + describe(e));
    }
    // Outside the guard above: its own failure carries its own prefix once.
    loadTileSet(0);
    // A maze is a few thousand tile rectangles: drawn from one picture of them, a frame
    // costs the software renderer a fraction.
    mRenderer->setTileCacheEnabled(true);
}

TileMazeRenderer::~TileMazeRenderer() = default;

// Returns null rather than throwing for a missing resource; readResource turns that into an
// IOError.
std::unique_ptr<std::istream> TileMazeRenderer::getResource(const std::string &path) {
    auto location = util::ResourceArchive::locate(path);
    if (!location) return nullptr;
    return location->open();
}

void TileMazeRenderer::checkTileSet(const tessara::TileSet &merged, const tessara::TileSet &generic,
                                    const std::string &localePath) {
    // A missing required tile names both files; too few alternatives blames the generic set when
    // it has the tile, otherwise the locale set.
    auto check = [&](const RequiredTile &r, bool required) {
        auto tile = merged.getPrimary(r.name);
        if (!tile) {
            if (required)
                throw IllegalStateError("neither " + localePath + " nor " + kGenericTileSet + " has a tile \"" +
                                        r.name + "\"");
            return;
        }
        if (tile->numDrawables() < r.alternatives)
            throw IllegalStateError((generic.hasTile(r.name) ? std::string(kGenericTileSet) : localePath) +
                                    ": The tile \"" + r.name + "\" has " + std::to_string(tile->numDrawables()) +
                                    " alternatives, " + std::to_string(r.alternatives) + " needed");
    };
    for (const auto &r : kRequiredTiles) check(r, true);
    for (const auto &r : kOptionalTiles) check(r, false);
}

void TileMazeRenderer::checkSpriteSet(const tessara::SpriteSet &set) {
    auto hero = set.getSprite(kSpriteName);
    if (!hero) throw IllegalStateError(std::string("The sprite set has no sprite \"") + kSpriteName + "\"");
    // All four hero animations must exist, since the hero switches among them by key later.
    for (const char *look : {kAnimationIdle, kAnimationWalk, kAnimationDeath, kAnimationWin})
        if (!hero->hasDrawable(look))
            throw IllegalStateError(std::string("The sprite \"") + kSpriteName + "\" has no drawable \"" + look + "\"");
}

void TileMazeRenderer::loadTileSet(int32_t locale) {
    // Cleared first so that a failed load leaves the floor counted as not opaque.
    mFloorOpaque = false;
    try {
        loadTileSetUnguarded(locale);
    } catch (const std::exception &e) {
        // The previous set's textures may be gone already: nothing counts as
        // loaded.
        mCurrentTileSet = -1;
        throw IllegalStateError("Could not load tileset: " + describe(e));
    }
}

void TileMazeRenderer::loadTileSetUnguarded(int32_t locale) {
    // The old set's textures go before anything is read, so after any failure below nothing
    // drawable remains, which is why loadTileSet then marks no set as loaded.
    if (mTileSet) mTileSet->unload();
    auto generic = readResource(kGenericTileSet, &tessara::TileSet::read);
    if (locale < 0 || locale >= int32_t(kTileSets.size()))
        throw IndexError("Index " + std::to_string(locale) + " out of bounds for length " +
                         std::to_string(kTileSets.size()));
    const std::string localePath = kTileSets[size_t(locale)];
    mTileSet = readResource(localePath, &tessara::TileSet::read);
    // Refused when the two sets differ in tile size or view; either file may be the odd one.
    if (!mTileSet->add(*generic)) {
        const auto tiles = [](const tessara::TileSet &s) {
            return std::to_string(s.getDefaultTileWidth()) + " x " + std::to_string(s.getDefaultTileHeight()) +
                   (s.isIsometric() ? " isometric" : "");
        };
        throw IllegalStateError(localePath + " with " + kGenericTileSet +
                                ": Could not compile tilesets! Their tiles are " + tiles(*mTileSet) + " and " +
                                tiles(*generic));
    }
    checkTileSet(*mTileSet, *generic, localePath);
    // The tiles are drawn together: one atlas texture lets a frame draw the maze in few calls.
    tessara::drawable::TextureManager::buildAtlas(mTileSet->getTextureNames());
    tessara::drawable::TextureManager::buildTextures();
    // Read after the atlas and the upload, since isOpaque asks the registry for each texture of
    // the floor tile.
    mFloorOpaque = isOpaque(*mTileSet->getPrimary(TileNames::FLOOR_NAME));
    // Recorded only once every step succeeded; setupMaze compares against it to skip reloading the
    // same locale.
    mCurrentTileSet = locale;
    SoundManager::loadTileSetSounds(locale);
}

void TileMazeRenderer::setupMaze(maze::Maze &maze, int32_t locale) {
    // The maze is only referenced, not owned: it must stay alive while this renderer draws it.
    mMaze = &maze;
    if (locale != mCurrentTileSet) loadTileSet(locale);
    // Measured before the view takes the map: a maze whose pixels an int cannot hold is refused
    // with the map's own error.
    auto map = std::make_shared<tessara::TileMap>(mTileSet, mSpriteSet, maze.getColumns(), maze.getRows());
    const int32_t preferredWidth = map->getPreferredWidth(), preferredHeight = map->getPreferredHeight();
    mMap = std::move(map);
    mRenderer->setMap(mMap);
    if (!mRenderer->hasSprite(mAvatar)) mRenderer->addSprite(mAvatar);
    // The hero keeps its last cell on the new map.
    mRenderer->moveSprite(mAvatar, mAvatarLocation.x, mAvatarLocation.y);
    mPreferredMazeWidth = preferredWidth;
    mPreferredMazeHeight = preferredHeight;
    // Scaled sizes truncate: a preferred width of 810 gives 405 at scale 0.5 and 269 at 0.333.
    mMazeWidth = tessara::util::truncateToInt(float(mPreferredMazeWidth) * mScale);
    mMazeHeight = tessara::util::truncateToInt(float(mPreferredMazeHeight) * mScale);
    mRenderer->setViewableSize(mMazeWidth, mMazeHeight);
    mRenderer->setMap(mMap);
    mRenderer->center();
    mRenderer->updateMap();
    mNextPath.reset();
    mNextPathPoint.setLocation(0, 0);
    // Every cell is rebuilt, dirty or not, because the map is new and holds no tiles yet.
    update(false);
}

// Example: preferred width 800 for 25 columns of 32-pixel tiles and 500 pixels available gives k =
// trunc(500 / 800 x 32) = 20 and a scale of 20 x 25 / 800 = 0.625, so tiles draw exactly 20 pixels
// wide.
float TileMazeRenderer::calcBestScale(int32_t available) const {
    // Nothing to fit before the first level.
    if (mPreferredMazeWidth <= 0 || !mMaze) return mScale;
    const float w = float(mPreferredMazeWidth);
    // k is the whole-pixel tile width that fits, so k columns stay within the area.
    const int64_t k = tessara::util::truncateToInt(float(available) / w * float(mTileSet->getDefaultTileWidth()));
    return float(k * mMaze->getColumns()) / w;
}

void TileMazeRenderer::setScale(float scale) {
    mScale = scale;
    mRenderer->setScale(scale);
    // Same truncation as setupMaze, so the view size matches the one a new maze would get at this
    // scale.
    mMazeWidth = tessara::util::truncateToInt(scale * float(mPreferredMazeWidth));
    mMazeHeight = tessara::util::truncateToInt(scale * float(mPreferredMazeHeight));
    mRenderer->setViewableSize(mMazeWidth, mMazeHeight);
    // The hero's pixel offsets within its cell follow the tile size.
    if (mMap && mRenderer->hasSprite(mAvatar)) mRenderer->moveSprite(mAvatar, mAvatarLocation.x, mAvatarLocation.y);
}

// Only cells marked dirty are rebuilt here; refresh and setupMaze rebuild them all.
void TileMazeRenderer::update() {
    AbstractMazeRenderer::update();
    update(true);
}

// Each rebuilt cell's dirty flag is cleared, so a cell is rebuilt once per change.
void TileMazeRenderer::update(bool dirtyOnly) {
    if (!mMaze || !mMap) return;
    const int32_t columns = mMaze->getColumns(), rows = mMaze->getRows();
    for (int32_t x = 0; x < columns; ++x)
        for (int32_t y = 0; y < rows; ++y) {
            maze::MazeCell *cell = mMaze->getCell(x, y);
            if (!cell || (dirtyOnly && !cell->isDirty())) continue;
            update(*cell);
            cell->setDirty(false);
        }
    // At most one random cell per pass toggles its shimmer, once the clock passes kShimmerStart;
    // toggleFloodAnimation ignores cells not fully flooded.
    if (mShowFlood && mTileSet->hasTile(TileNames::FLOODED_OVERLAY_NAME) &&
        TessaraConstants::currentTimeMillis() > kShimmerStart)
        toggleFloodAnimation(TessaraConstants::getRandom(0, columns - 1), TessaraConstants::getRandom(0, rows - 1));
    updateHero();
}

// A finished death animation removes the hero. The idle animation restarts after a random 3000 to
// 5000 ms, drawn afresh each time, and any other animation keeps the idle timer at now so that
// idling counts from its start.
void TileMazeRenderer::updateHero() {
    if (!mRenderer->hasSprite(mAvatar)) return;
    mRenderer->moveSprite(mAvatar, mAvatarLocation.x, mAvatarLocation.y);
    if (mAvatar->getDrawableKey() == kAnimationDeath) {
        auto *a = mAvatar->getAnimationInstance();
        if (a && a->isDone()) {
            mRenderer->removeSprite(mAvatar);
            return;
        }
    }
    const int64_t now = TessaraConstants::currentTimeMillis();
    if (mAvatar->getDrawableKey() == kAnimationIdle) {
        if (now - mLastIdle > mIdleDelay) {
            if (auto *a = mAvatar->getAnimationInstance()) a->reset();
            mLastIdle = now;
            mIdleDelay = TessaraConstants::getRandom(3000, 5000);
        }
    } else {
        mLastIdle = now;
    }
}

// Floor and flooded pictures are picked at random once and then kept, as they are added only when
// absent; the flood tile is removed and re-added every time so that its picture follows the flood
// degree.
void TileMazeRenderer::update(maze::MazeCell &cell) {
    if (!mMap) return;
    const int32_t x = cell.getColumn(), y = cell.getRow();
    tessara::TileMap &map = *mMap;
    if (!map.hasTile(x, y, TileNames::FLOOR_NAME))
        map.addTile(x, y,
                    makeTile(TileNames::FLOOR_NAME, TessaraConstants::getRandom(0, TileNames::NUM_FLOOR_TILES - 1)));
    // Exit and exit type are added together, so checking the exit alone tells whether both are
    // there.
    if (cell.isEnd()) {
        if (!map.hasTile(x, y, TileNames::EXIT_NAME)) {
            map.addTile(x, y, makeTile(TileNames::EXIT_NAME, 0));
            map.addTile(x, y, makeTile(TileNames::EXIT_TYPE_NAME, cell.getExitType()));
        }
    } else {
        map.removeAllTiles(x, y, TileNames::EXIT_NAME);
        map.removeAllTiles(x, y, TileNames::EXIT_TYPE_NAME);
    }
    map.removeAllTiles(x, y, TileNames::FLOOD_NAME);
    if (mShowFlood && cell.isFlooded()) {
        // Degrees below 15 show rising water, picked by origin and degree; from 15 on the cell
        // counts as fully flooded, the same threshold toggleFloodAnimation uses.
        if (cell.getFloodDegree() < 15) {
            map.addTile(x, y,
                        makeTile(TileNames::FLOOD_NAME,
                                 TileNames::getWaterIndex(cell.getFloodOrigination(), cell.getFloodDegree())));
        } else if (!map.hasTile(x, y, TileNames::FLOODED_NAME)) {
            map.addTile(
                x, y,
                makeTile(TileNames::FLOODED_NAME, TessaraConstants::getRandom(0, TileNames::NUM_FLOODED_TILES - 1)));
        }
    } else {
        // A dry cell, or any cell while flooding is hidden, loses both the flooded picture and its
        // shimmer.
        map.removeAllTiles(x, y, TileNames::FLOODED_NAME);
        map.removeAllTiles(x, y, TileNames::FLOODED_OVERLAY_NAME);
    }
    // Directions as addToPath numbers them (0 north, 1 east, 2 south, 3 west), visited north,
    // west, east, south; missing walls are added in that order.
    for (int32_t direction : {0, 3, 1, 2}) {
        const std::string name = TileNames::getWallName(direction);
        if (cell.hasWall(direction)) {
            if (!map.hasTile(x, y, name)) map.addTile(x, y, makeTile(name, 0));
        } else if (map.hasTile(x, y, name)) {
            map.removeAllTiles(x, y, name);
        }
    }
}

void TileMazeRenderer::toggleFloodAnimation(int32_t x, int32_t y) {
    if (!mMaze || !mMap) return;
    maze::MazeCell *cell = mMaze->getCell(x, y);
    if (!cell || cell->getFloodDegree() < 15) return;
    if (mMap->hasTile(x, y, TileNames::FLOODED_OVERLAY_NAME))
        mMap->removeAllTiles(x, y, TileNames::FLOODED_OVERLAY_NAME);
    else
        mMap->addTile(x, y, makeTile(TileNames::FLOODED_OVERLAY_NAME, 0));
}

// Only the first differing axis counts, in the order x then y: a step from (1, 1) to (2, 2) is
// taken as eastward, and a step to the same cell throws.
void TileMazeRenderer::addToPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t exitDirection, enterDirection;
    if (x1 < x2) {
        exitDirection = 1;
        enterDirection = 3;
    } else if (x2 < x1) {
        exitDirection = 3;
        enterDirection = 1;
    } else if (y1 < y2) {
        exitDirection = 2;
        enterDirection = 0;
    } else if (y2 < y1) {
        exitDirection = 0;
        enterDirection = 2;
    } else {
        throw IllegalStateError("Cannot update path moving from (" + std::to_string(x1) + ", " + std::to_string(y1) +
                                ") to (" + std::to_string(x2) + ", " + std::to_string(y2) + ").");
    }
    // Afterwards the old cell shows both its entry and its exit tile, while the new cell's entry
    // tile waits in mNextPath until the next move.
    addPath(x1, y1, exitDirection, false);
    addPath(x2, y2, enterDirection, true);
}

void TileMazeRenderer::addPath(int32_t x, int32_t y, int32_t direction, bool enter) {
    // A pending tile for a place outside the map is dropped. Its cell is marked dirty so that the
    // next update pass visits it.
    if (mNextPath && mMap && mMap->isLegalSpace(mNextPathPoint.x, mNextPathPoint.y)) {
        mMap->addTile(mNextPathPoint.x, mNextPathPoint.y, mNextPath);
        if (mMaze)
            if (maze::MazeCell *cell = mMaze->getCell(mNextPathPoint.x, mNextPathPoint.y)) cell->setDirty(true);
    }
    mNextPath = makeTile(TileNames::getPathName(direction, enter), 0);
    mNextPathPoint.setLocation(x, y);
}

void TileMazeRenderer::setAvatarStatus(int32_t status) {
    // Status 2 plays the win animation and 3 the death animation, from the start; any other status
    // leaves the hero as it is.
    const char *key = status == 2 ? kAnimationWin : status == 3 ? kAnimationDeath : nullptr;
    if (!key) return;
    mAvatar->setDrawableKey(key);
    if (auto *a = mAvatar->getAnimationInstance()) a->reset();
}

void TileMazeRenderer::setAvatarMoving(bool moving) {
    // Only a change of moving state switches the animation key; repeated calls with the same value
    // leave it.
    if (moving && !mAvatarMoving)
        mAvatar->setDrawableKey(kAnimationWalk);
    else if (!moving && mAvatarMoving)
        mAvatar->setDrawableKey(kAnimationIdle);
    mAvatarMoving = moving;
}

void TileMazeRenderer::setAvatarDirection(int32_t direction) {
    // Direction 4 means stopping: the facing stays and the hero goes idle. Any other value outside
    // 0 to 3 keeps the facing but counts as moving.
    if (direction >= 0 && direction <= 3) mAvatar->setDirection(direction);
    setAvatarMoving(direction != 4);
}

void TileMazeRenderer::resetAvatar() {
    // Re-added only when a map exists, since a finished death animation removed it; direction 2
    // faces south.
    if (mMap && !mRenderer->hasSprite(mAvatar)) mRenderer->addSprite(mAvatar);
    mAvatar->setDrawableKey(kAnimationIdle);
    mAvatar->setDirection(2);
    mAvatarMoving = false;
    mNextPath.reset();
    mNextPathPoint.setLocation(0, 0);
}

void TileMazeRenderer::setPopupDisplaying(bool shown) {
    AbstractMazeRenderer::setPopupDisplaying(shown);
    // Closing a popup restarts the hero's animation from its first frame.
    if (!shown)
        if (auto *a = mAvatar->getAnimationInstance()) a->reset();
}

void TileMazeRenderer::prepareFrame() {
    AbstractMazeRenderer::prepareFrame();
    mRenderer->animateSprites();
    if (mMap) mMap->animateTiles();
    mRenderer->updateMap();
    // The tile cache is rebuilt only while no popup shows; mPrepared lets render skip a second
    // preparation in the same frame.
    if (!getPopupDisplaying()) mRenderer->prepareTileCache();
    mPrepared = true;
}

bool TileMazeRenderer::getDrawnOutsideFloor(int32_t left, int32_t top, Rectangle &out) const {
    // False means no answer: no map, cache not ready, or bounds too far out. True with an empty
    // rectangle when the renderer reports no sprite bounds.
    if (!mMap || !mRenderer->isTileCacheReady()) return false;
    out = Rectangle();
    int64_t l, t, r, b;
    if (!mRenderer->getSpriteBounds(l, t, r, b)) return true;
    // paintMaze draws the map shifted back by the renderer's offsets, at the maze's corner.
    const int64_t dx = int64_t(left) - mRenderer->getScreenXOffset(), dy = int64_t(top) - mRenderer->getScreenYOffset();
    l += dx;
    r += dx;
    t += dy;
    b += dy;
    // Bounds kept within half the int range keep r - l and b - t within an int as well.
    if (l < INT32_MIN / 2 || t < INT32_MIN / 2 || r > INT32_MAX / 2 || b > INT32_MAX / 2) return false;
    out = Rectangle(int32_t(l), int32_t(t), int32_t(r - l), int32_t(b - t));
    return true;
}

void TileMazeRenderer::render(Window &window) {
    // Prepares the frame itself when prepareFrame has not run since the last render, and clears
    // the flag so the next frame prepares again.
    if (!mPrepared) prepareFrame();
    mPrepared = false;
    AbstractMazeRenderer::render(window);
}

void TileMazeRenderer::paintMaze(Window &window) {
    // The map renderer shifts a map with an odd number of columns (rows) half a tile right
    // (down) inside its view; drawn back by that much, the map fills the maze area exactly.
    const int sx = mRenderer->getScreenXOffset(), sy = mRenderer->getScreenYOffset();
    mRenderer->setBlackBeneath(mFloorOverBlack);
    if (sx == 0 && sy == 0) {
        mRenderer->drawMap(window);
        return;
    }
    glPushMatrix();
    // x moves left by the offset; the positive y translation moves up when GL rows count upward,
    // as in Spotlight's conversion.
    glTranslatef(float(-sx), float(sy), 0.0f);
    mRenderer->drawMap(window);
    glPopMatrix();
}

void TileMazeRenderer::refresh() {
    if (!mMap) return;
    // Rebuilds every cell's tiles regardless of dirty flags before rendering.
    update(false);
    AbstractScreen::render();
}

void TileMazeRenderer::getPixelLocation(int32_t x, int32_t y, Point &out) const {
    // Without a map, out is left unchanged; the same holds for getMapLocationFromPixels.
    if (!mMap) return;
    mRenderer->getPixelLocationFromCoords(out, x, y);
}

void TileMazeRenderer::getMapLocationFromPixels(int32_t x, int32_t y, Point &out) const {
    if (!mMap) return;
    // Sixteenths of the cell under the pixel, whatever the tile size: the map renderer's own
    // mapping counts one sixteenth per tw / 16 whole pixels, which runs past the cell's edge for
    // tiles that are no multiple of 16 pixels (a click on the right of a 30-pixel cell landed in
    // the next cell). Pixels are those of the maze area, where paintMaze puts the map.
    // In 64 bits: sixteen times a place within a cell of a large tile exceeds an int; the result
    // wraps as the other positions of the view do.
    const int64_t tw = mRenderer->tileWidth(), th = mRenderer->tileHeight();
    // Example with 30-pixel tiles, no pre-step and top left (0, 0): x = 29 gives 0 x 16 + 29 x 16
    // / 30 = 15, still cell 0; x = 30 gives 16, the first sixteenth of cell 1; x = -1 gives column
    // -1 and -16 + 15 = -1.
    const int64_t lx = int64_t(x) + mRenderer->getPrestepX(), ly = int64_t(y) + mRenderer->getPrestepY();
    const int64_t column = floorDiv(lx, tw), row = floorDiv(ly, th);
    const Point &topLeft = mRenderer->getTopLeft();
    out.setLocation(int32_t((topLeft.x + column) * 16 + (lx - column * tw) * 16 / tw),
                    int32_t((topLeft.y + row) * 16 + (ly - row * th) * 16 / th));
}

}  // namespace quorvel::ui
