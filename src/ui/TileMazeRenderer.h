#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "tessara/BasicTileRenderer.h"
#include "tessara/SpriteInstance.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileInstance.h"
#include "tessara/TileMap.h"
#include "tessara/TileSet.h"
#include "tessara/util/Point.h"
#include "ui/AbstractMazeRenderer.h"

namespace quorvel::maze {
class MazeCell;
}

namespace quorvel::ui {

// The game's maze view, drawn with the tile engine: the locale's tile set merged with the generic
// one, a stack of named tiles per cell (floor, exit, flood, walls) in a tile map, the hero's trail
// laid behind the hero, the hero sprite and its animations, shimmering flooded cells, and a
// whole-pixel tile size that fits the maze area.
//
// Textures are uploaded when a locale's tile set is loaded, never while drawing; per frame only
// the cells the engine or the trail marked dirty are rebuilt.
class TileMazeRenderer : public AbstractMazeRenderer {
public:
    static constexpr const char* kSpriteSet = "media/quorvel.spr";
    static constexpr const char* kGenericTileSet = "media/tiles/generic.tls";
    static constexpr std::array<const char*, 5> kTileSets = {"media/tiles/jungle.tls", "media/tiles/tiki.tls",
                                                             "media/tiles/mountains.tls", "media/tiles/temple.tls",
                                                             "media/tiles/prison.tls"};
    static constexpr const char* kSpriteName = "hero";
    static constexpr const char* kAnimationIdle = "idle";
    static constexpr const char* kAnimationWalk = "run";
    static constexpr const char* kAnimationDeath = "sink";
    static constexpr const char* kAnimationWin = "win";
    // The clock time before which flooded cells do not shimmer.
    static constexpr int64_t kShimmerStart = 5000;

    // Reads the sprite set and the tile sets of locale 0 and uploads their textures. A failure is
    // an IllegalStateError "Could not load sprite set: " or "Could not load tileset: " and the
    // cause.
    TileMazeRenderer(Window* window, Font* font);
    ~TileMazeRenderer() override;

    using AbstractMazeRenderer::render;

    tessara::BasicTileRenderer& getTileMapRenderer() { return *mRenderer; }
    const std::shared_ptr<tessara::TileMap>& getTileMap() const { return mMap; }
    const std::shared_ptr<tessara::SpriteSet>& getSpriteSet() const { return mSpriteSet; }
    const std::shared_ptr<tessara::TileSet>& getTileSet() const { return mTileSet; }
    const std::shared_ptr<tessara::SpriteInstance>& getAvatar() const { return mAvatar; }
    int32_t getCurrentTileSet() const { return mCurrentTileSet; }
    bool isAvatarMoving() const { return mAvatarMoving; }

    // The resource at path (a file in the working directory wins over the built-in copy), or
    // null when there is none.
    static std::unique_ptr<std::istream> getResource(const std::string& path);

    // Replaces the tile set by the locale's (0 to 4) merged with the generic set and uploads
    // every texture not yet uploaded. Failures: IllegalStateError "Could not load tileset: ...";
    // afterwards no locale counts as loaded, so the next level loads again.
    void loadTileSet(int32_t locale);

    using AbstractMazeRenderer::update;
    // The flood-sound step, then the dirty cells, the shimmer and the hero.
    void update() override;
    // Every cell (or only the dirty ones) gets its tiles again; one random flooded cell shimmers.
    void update(bool dirtyOnly);
    // The tiles of one cell from its maze state.
    void update(maze::MazeCell& cell);
    // Switches the shimmer overlay of a fully flooded cell on or off.
    void toggleFloodAnimation(int32_t x, int32_t y);
    // Queues a trail piece for cell (x, y); the piece queued before it goes onto the map.
    void addPath(int32_t x, int32_t y, int32_t direction, bool enter);

    void setPopupDisplaying(bool shown) override;
    void setupMaze(maze::Maze& maze, int32_t locale) override;
    void setScale(float scale) override;
    void setAvatarStatus(int32_t status) override;
    void setAvatarMoving(bool moving) override;
    void setAvatarDirection(int32_t direction) override;
    void resetAvatar() override;
    void refresh() override;
    void paintMaze(Window& window) override;
    float getScale() const override { return mScale; }
    // A maze position in pixels of the maze area (top left (0, 0)), where the hero is drawn.
    void getPixelLocation(int32_t x, int32_t y, tessara::Point& out) const override;
    int32_t getMazeWidth() const override { return mMazeWidth; }
    int32_t getMazePreferredWidth() const override { return mPreferredMazeWidth; }
    int32_t getMazePreferredHeight() const override { return mPreferredMazeHeight; }
    int32_t getMazeHeight() const override { return mMazeHeight; }
    void getMapLocationFromPixels(int32_t x, int32_t y, tessara::Point& out) const override;
    float calcBestScale(int32_t available) const override;
    void addToPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;

    // The pending trail piece and its cell (tests look at the one-move delay).
    const std::shared_ptr<tessara::TileInstance>& getNextPath() const { return mNextPath; }
    const tessara::Point& getNextPathPoint() const { return mNextPathPoint; }

    // Fails unless the merged set holds every tile the view draws with enough alternatives; the
    // error names the file a short tile came from (the generic set's tiles replace the locale's),
    // or both files for a tile that neither has.
    static void checkTileSet(const tessara::TileSet& merged, const tessara::TileSet& generic,
                             const std::string& localePath);
    // Fails unless the set holds the hero with its four animations.
    static void checkSpriteSet(const tessara::SpriteSet& set);

    // Moves the animations on and brings the maze's cached picture up to date (render() does it
    // when the frame did not).
    void prepareFrame() override;
    // Every picture of the tile set's floor is opaque (worked out when the set loads).
    bool isFloorOpaque() const override { return mFloorOpaque; }
    // Known where the map's picture holds its tiles (each lies exactly over its cell): its
    // sprites are all that may reach outside the floor.
    bool getDrawnOutsideFloor(int32_t left, int32_t top, Rectangle& out) const override;

protected:
    void render(Window& window) override;

private:
    void loadTileSetUnguarded(int32_t locale);
    void updateHero();

    bool mAvatarMoving = false;
    bool mPrepared = false;  // prepareFrame ran since the last render
    std::unique_ptr<tessara::BasicTileRenderer> mRenderer;
    int64_t mLastIdle = 0;
    std::shared_ptr<tessara::TileMap> mMap;
    std::shared_ptr<tessara::TileSet> mTileSet;
    int32_t mCurrentTileSet = 0;
    bool mFloorOpaque = false;
    std::shared_ptr<tessara::SpriteSet> mSpriteSet;
    std::shared_ptr<tessara::SpriteInstance> mAvatar;
    int32_t mMazeWidth = 0;
    int32_t mMazeHeight = 0;
    int32_t mPreferredMazeWidth = 0;
    int32_t mPreferredMazeHeight = 0;
    float mScale = 1.0f;
    int32_t mIdleDelay = 0;
    std::shared_ptr<tessara::TileInstance> mNextPath;
    tessara::Point mNextPathPoint;
};

}  // namespace quorvel::ui
