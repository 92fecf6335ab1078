/*
 * Sets the creature up lazily on the first doApply, taking its sprite from the TileMazeRenderer's
 * sprite set and building the first crossing. Each later doApply moves it one pixel per whole
 * mSpeed interval toward mPath[mIndex], starts a new crossing once the last waypoint is passed,
 * and keeps its sound going. postApply animates it and draws it at mLocation.
 */
#include "ui/vc/MouseOverlayChallenge.h"

#include "tessara/TessaraConstants.h"
#include "tessara/drawable/Window.h"
#include "ui/SoundManager.h"
#include "ui/TileMazeRenderer.h"
#include "ui/vc/ChallengeSupport.h"
#include "util/Errors.h"

namespace quorvel::ui::vc {

using tessara::Point;
using tessara::TessaraConstants;

MouseOverlayChallenge::MouseOverlayChallenge(int64_t speed) : mSpeed(speed) {
    // A zero speed would divide by zero in the step count in doApply.
    if (speed <= 0)
        throw IllegalArgumentError("The creature needs a positive time per step, not " + std::to_string(speed));
}

// Any throw here leaves mSprite null, so the next doApply tries again.
void MouseOverlayChallenge::initSprite(AbstractMazeRenderer& view) {
    auto* tiles = dynamic_cast<TileMazeRenderer*>(&view);
    if (!tiles) throw IllegalArgumentError("The creature crosses only a tile maze view");
    mSpriteSet = tiles->getSpriteSet();
    if (!mSpriteSet) throw NullError("The maze view has no sprite set");
    auto sprite = mSpriteSet->getSprite(kSpriteName);
    if (!sprite) throw NullError(std::string("The sprite set holds no sprite \"") + kSpriteName + "\"");
    mWidth = sprite->getWidth();
    mHeight = sprite->getHeight();
    mSprite = std::make_unique<tessara::SpriteInstance>(kSpriteName, "default");
    mSprite->createAnimationInstance(*mSpriteSet);
    mLocation.setLocation(0, 0);
    createPath(view);
    SoundManager::loadSound(SoundManager::SOUND_TIKI);
}

void MouseOverlayChallenge::getEdgeLocation(int32_t side, Point& out, int32_t maxX, int32_t maxY,
                                            const AbstractMazeRenderer& view) const {
    // Each start lies outside the view: one sprite size past the left or top edge, or at the
    // view's bottom. There is no right side.
    switch (side) {
        case 0:  // left
            out.setLocation(-mWidth, nearestRandom(maxY));
            break;
        case 1:  // top
            out.setLocation(nearestRandom(maxX), -mHeight);
            break;
        default:  // bottom
            out.setLocation(nearestRandom(maxX), view.getHeight());
            break;
    }
}

void MouseOverlayChallenge::createPath(AbstractMazeRenderer& view) {
    // Side 1, the top, is twice as likely as either other side. The crossing has 6 +
    // nearestRandom(6.0) waypoints, from 6 to 12.
    const int32_t startSide = nearestRandom(2.0);
    const int32_t endSide = nearestRandom(2.0);
    const int32_t n = nearestRandom(6.0) + 6;
    // Keeps the sprite inside the maze. Example: maze x 20, width 400 and sprite width 32 give a
    // maxX of 388.
    const int32_t maxX = view.getMazeX() + view.getMazeWidth() - mWidth;
    const int32_t maxY = view.getMazeY() + view.getMazeHeight() - mHeight;
    std::vector<Point> path(static_cast<size_t>(n));
    getEdgeLocation(startSide, path.front(), maxX, maxY, view);
    getEdgeLocation(endSide, path.back(), maxX, maxY, view);
    for (size_t i = 1; i + 1 < path.size(); ++i)
        path[i].setLocation(TessaraConstants::getRandom(0, maxX), TessaraConstants::getRandom(0, maxY));
    setPath(std::move(path));
}

void MouseOverlayChallenge::setPath(std::vector<Point> path) {
    if (path.size() < 2) throw IllegalArgumentError("A crossing needs at least two waypoints");
    mPath = std::move(path);
    mLocation = mPath.front();
    mIndex = 1;
    setDeltas();
}

// Each axis moves by the sign of its distance, so the creature goes diagonally until one axis
// matches, then straight.
void MouseOverlayChallenge::setDeltas() {
    const Point& target = mPath[size_t(mIndex)];
    mDeltaX = target.x > mLocation.x ? 1 : (target.x < mLocation.x ? -1 : 0);
    mDeltaY = target.y > mLocation.y ? 1 : (target.y < mLocation.y ? -1 : 0);
}

bool MouseOverlayChallenge::destinationReached() const {
    const Point& target = mPath[size_t(mIndex)];
    // An axis with delta 0 counts as done. Example: from (5,5) toward (7,5), the waypoint is
    // reached at x = 7.
    const bool xDone = mDeltaX > 0 ? mLocation.x >= target.x : mLocation.x <= target.x;
    const bool yDone = mDeltaY > 0 ? mLocation.y >= target.y : mLocation.y <= target.y;
    return xDone && yDone;
}

void MouseOverlayChallenge::doApply(AbstractMazeRenderer& view) {
    if (!mSprite) initSprite(view);
    const int64_t now = TessaraConstants::currentTimeMillis();
    // Nothing moves while mLastApply is 0 or the clock has not advanced. Example: speed 10 and 35
    // ms elapsed give 3 steps.
    if (mLastApply != 0 && now - mLastApply > 0) {
        // Whole steps only: the rest of the time is dropped with mLastApply moving to now.
        const int64_t steps = (now - mLastApply) / mSpeed;
        for (int64_t s = 0; s < steps; ++s) {
            if (destinationReached()) ++mIndex;
            if (size_t(mIndex) < mPath.size()) {
                setDeltas();
                mLocation.setLocation(mLocation.x + mDeltaX, mLocation.y + mDeltaY);
            } else {
                // Passing the last waypoint starts a new crossing, and that step moves nothing.
                createPath(view);
            }
        }
    }
    // The sound starts again whenever its key is no longer listed, for example after update has
    // dropped an ended play.
    if (!soundListed(kSoundKey) && soundLoaded(SoundManager::SOUND_TIKI))
        SoundManager::playSound(SoundManager::SOUND_TIKI, kSoundKey);
}

void MouseOverlayChallenge::postApply(AbstractMazeRenderer& view) {
    // Nothing is drawn before the sprite exists or while the view has no window.
    if (!mSprite || !mSpriteSet || !view.getWindow()) return;
    mSprite->animate();
    mSprite->drawAbsolute(*mSpriteSet, *view.getWindow(), mLocation.x, mLocation.y);
}

void MouseOverlayChallenge::remove(AbstractMazeRenderer&) {
    stopLoop(kSoundKey);
    SoundManager::unloadSound(SoundManager::SOUND_TIKI);
}

}  // namespace quorvel::ui::vc
