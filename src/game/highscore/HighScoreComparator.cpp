#include "game/highscore/HighScoreComparator.h"

#include <algorithm>
#include <limits>

namespace quorvel::game::highscore {

namespace {

// The difference in 64 bits, clamped: a plain 32-bit subtraction would wrap for far-apart
// values and put the worse score first.
int difference(int32_t better, int32_t worse) {
    const int64_t d = int64_t{better} - int64_t{worse};
    return static_cast<int>(
        std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int HighScoreComparator::compare(const HighScore& a, const HighScore& b) const {
    switch (mCompareMetric) {
        case METRIC_TOTAL_SCORE:
            return difference(b.getTotalScore(), a.getTotalScore());
        case METRIC_HIGHEST_LEVEL:
            return difference(b.getHighestLevel(), a.getHighestLevel());
        default:
            return 0;
    }
}

}  // namespace quorvel::game::highscore
