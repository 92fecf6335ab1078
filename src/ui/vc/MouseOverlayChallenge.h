#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tessara/SpriteInstance.h"
#include "tessara/SpriteSet.h"
#include "tessara/util/Point.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// A creature (the sprite "tiki") crosses the view again and again, one pixel per step along a
// path of random waypoints, from the left, top or bottom edge to one of them, drawn over the maze
// and its darkness while its sound loops.
class MouseOverlayChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 10;
    static inline const char* const kSpriteName = "tiki";
    static inline const char* const kSoundKey = "tiki_playing";

    MouseOverlayChallenge() : MouseOverlayChallenge(10) {}
    // Milliseconds per one-pixel step; IllegalArgumentError unless positive.
    explicit MouseOverlayChallenge(int64_t speed);

    // Stops and unloads the creature's sound.
    void remove(AbstractMazeRenderer& view) override;
    void postApply(AbstractMazeRenderer& view) override;
    bool needsPostApply() const override { return true; }
    int32_t getSortOrder() const override { return kSortOrder; }
    int64_t getApplyRate() const override { return mSpeed; }
    // The view must be a TileMazeRenderer (IllegalArgumentError otherwise): the creature comes
    // from its sprite set.
    void doApply(AbstractMazeRenderer& view) override;

    const tessara::Point& getLocation() const { return mLocation; }
    const std::vector<tessara::Point>& getPath() const { return mPath; }
    int32_t getIndex() const { return mIndex; }
    int32_t getDeltaX() const { return mDeltaX; }
    int32_t getDeltaY() const { return mDeltaY; }
    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    // A new crossing.
    void createPath(AbstractMazeRenderer& view);
    // Replaces the crossing (tests steer the creature with it).
    void setPath(std::vector<tessara::Point> path);
    bool destinationReached() const;

private:
    void initSprite(AbstractMazeRenderer& view);
    void getEdgeLocation(int32_t side, tessara::Point& out, int32_t maxX, int32_t maxY,
                         const AbstractMazeRenderer& view) const;
    void setDeltas();

    int64_t mSpeed;
    std::unique_ptr<tessara::SpriteInstance> mSprite;
    std::shared_ptr<tessara::SpriteSet> mSpriteSet;
    tessara::Point mLocation;
    std::vector<tessara::Point> mPath;
    int32_t mIndex = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mDeltaX = 0;
    int32_t mDeltaY = 0;
};

}  // namespace quorvel::ui::vc
