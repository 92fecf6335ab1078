/*
 * Declares the torch challenge, which keeps the spotlight it placed and its radius. It asks to run
 * every millisecond, so the light follows the hero.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "ui/Spotlight.h"
#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// Darkens the maze except for a disc of light that follows the hero.
class TorchChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 8;
    static inline const char* const KEY = "TorchChallengeKey";

    TorchChallenge() : TorchChallenge(200) {}
    explicit TorchChallenge(int32_t radius) : mRadius(radius) {}

    void remove(AbstractMazeRenderer& view) override;
    int32_t getSortOrder() const override { return kSortOrder; }
    int64_t getApplyRate() const override { return 1; }
    void doApply(AbstractMazeRenderer& view) override;

    int32_t getRadius() const { return mRadius; }
    const std::shared_ptr<Spotlight>& getSpotlight() const { return mSpotlight; }

private:
    // Empty before the first application and after remove; while empty, the next application
    // places a new light.
    std::shared_ptr<Spotlight> mSpotlight;
    int32_t mRadius;
};

}  // namespace quorvel::ui::vc
