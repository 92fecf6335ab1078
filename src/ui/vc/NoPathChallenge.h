/*
 * Reapplies the hidden trail at an apply rate of 5000 and sorts at order 7 among the visual
 * challenges.
 */
#pragma once
#include <cstdint>

#include "ui/vc/VisualChallenge.h"

namespace quorvel::ui::vc {

// The hero leaves no trail.
class NoPathChallenge : public VisualChallenge {
public:
    static constexpr int32_t kSortOrder = 7;

    void remove(AbstractMazeRenderer& view) override;
    int32_t getSortOrder() const override { return kSortOrder; }
    int64_t getApplyRate() const override { return 5000; }
    void doApply(AbstractMazeRenderer& view) override;
};

}  // namespace quorvel::ui::vc
