/*
 * Places the lights on the first application after construction or removal, and reads the maze
 * rectangle only then. Each later application moves every light along its direction and bounces it
 * off the side it crossed. All positions and directions come from mDraw. remove deletes the lights
 * by key and empties the list, so the next application places them anew.
 */
#include "ui/vc/SearchLightChallenge.h"

#include "game/GameState.h"
#include "tessara/TessaraConstants.h"
#include "ui/AbstractMazeRenderer.h"
#include "ui/vc/ChallengeSupport.h"
#include "util/Errors.h"

namespace quorvel::ui::vc {

SearchLightChallenge::SearchLightChallenge(int32_t numLights, int32_t minRadius, int32_t maxRadius, int32_t speed)
    : mNumLights(numLights), mMinRadius(minRadius), mMaxRadius(maxRadius), mSpeed(speed) {
    if (numLights < 0)
        throw IllegalArgumentError("A search-light challenge cannot have " + std::to_string(numLights) + " lights");
    setIntDraw(nullptr);
}

void SearchLightChallenge::setIntDraw(IntDraw draw) {
    // An empty function brings back the default draw, so mDraw is never empty.
    mDraw = draw ? std::move(draw) : IntDraw([](int32_t lo, int32_t hi) { return game::GameState::getRandom(lo, hi); });
}

void SearchLightChallenge::setDeltas(int32_t i, int32_t dx, int32_t dy) {
    mDeltaX.at(size_t(i)) = dx;
    mDeltaY.at(size_t(i)) = dy;
}

void SearchLightChallenge::init(AbstractMazeRenderer& view) {
    mWidth = view.getMazeWidth();
    mHeight = view.getMazeHeight();
    mX = view.getMazeX();
    mY = view.getMazeY();
    mLights.assign(size_t(mNumLights), nullptr);
    mDeltaX.assign(size_t(mNumLights), 0);
    mDeltaY.assign(size_t(mNumLights), 0);
    for (size_t i = 0; i < size_t(mNumLights); ++i) {
        const int32_t radius = mMinRadius + nearestRandom(double(mMaxRadius) - mMinRadius);
        const int32_t x = mDraw(mX, mX + mWidth);
        const int32_t y = mDraw(mY, mY + mHeight);
        mLights[i] = view.setSpotlight(keyOf(int32_t(i)), x, y, radius);
        // A light that stands still would not search.
        do {
            mDeltaX[i] = mDraw(-1, 1);
            mDeltaY[i] = mDraw(-1, 1);
        } while (mDeltaX[i] == 0 && mDeltaY[i] == 0);
    }
}

void SearchLightChallenge::doApply(AbstractMazeRenderer& view) {
    // With zero lights requested the list stays empty and nothing is placed.
    if (mLights.empty() && mNumLights > 0) {
        init(view);
        return;
    }
    if (mLastApply == 0) return;
    const int64_t now = tessara::TessaraConstants::currentTimeMillis();
    // Whole steps only: the rest of the time since the last application is dropped.
    const int64_t step = ((now - mLastApply) / 100) * mSpeed;
    for (size_t i = 0; i < mLights.size(); ++i) {
        Spotlight& light = *mLights[i];
        const int64_t x = light.getX(), y = light.getY();
        int64_t nx = x + mDeltaX[i] * step;
        int64_t ny = y + mDeltaY[i] * step;
        // Only one axis bounces per step, with x checked first. The newly drawn direction on the
        // other axis may be zero, which slides the light along the edge.
        if (nx < mX || nx > int64_t(mX) + mWidth) {
            mDeltaX[i] = -mDeltaX[i];
            nx = x + mDeltaX[i] * step;
            mDeltaY[i] = mDraw(-1, 1);
        } else if (ny < mY || ny > int64_t(mY) + mHeight) {
            mDeltaY[i] = -mDeltaY[i];
            ny = y + mDeltaY[i] * step;
            mDeltaX[i] = mDraw(-1, 1);
        }
        light.setLocation(int32_t(nx), int32_t(ny));
    }
}

void SearchLightChallenge::remove(AbstractMazeRenderer& view) {
    // Keys are rebuilt from the count, so they match those init gave.
    for (int32_t i = 0; i < mNumLights; ++i) view.removeSpotlight(keyOf(i));
    mLights.clear();
}

}  // namespace quorvel::ui::vc
