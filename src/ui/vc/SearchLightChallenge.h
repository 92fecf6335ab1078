#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Spotlight.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// Lights the dark maze with wandering discs that bounce off the edges of the maze rectangle as
// it was when they were made.
class SearchLightChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 9;
    static inline const char* const KEY = "SearchLightChallengeKey";
    // Inclusive integer draw; the game state's seeded generator by default, so that the lights
    // draw from the same sequence as the maze.
    using IntDraw = std::function<int32_t(int32_t, int32_t)>;

    SearchLightChallenge() : SearchLightChallenge(10, 50, 100, 10) {}
    // IllegalArgumentError for a negative number of lights.
    SearchLightChallenge(int32_t numLights, int32_t minRadius, int32_t maxRadius, int32_t speed);

    void remove(AbstractMazeRenderer& view) override;
    int32_t getSortOrder() const override { return kSortOrder; }
    int64_t getApplyRate() const override { return 100; }
    void doApply(AbstractMazeRenderer& view) override;

    // The key of light i.
    static std::string keyOf(int32_t i) { return KEY + std::to_string(i); }
    void setIntDraw(IntDraw draw);
    int32_t getNumLights() const { return mNumLights; }
    const std::vector<std::shared_ptr<Spotlight>>& getLights() const { return mLights; }
    int32_t getDeltaX(int32_t i) const { return mDeltaX.at(size_t(i)); }
    int32_t getDeltaY(int32_t i) const { return mDeltaY.at(size_t(i)); }
    void setDeltas(int32_t i, int32_t dx, int32_t dy);

private:
    void init(AbstractMazeRenderer& view);

    std::vector<std::shared_ptr<Spotlight>> mLights;
    int32_t mNumLights;
    int32_t mMinRadius;
    int32_t mMaxRadius;
    int32_t mSpeed;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<int32_t> mDeltaX;
    std::vector<int32_t> mDeltaY;
    IntDraw mDraw;
};

}  // namespace quorvel::ui::vc
