#pragma once
#include <cstdint>

#include "game/highscore/HighScore.h"

namespace quorvel::game::highscore {

// Orders scores best first, by total score or by highest level.
class HighScoreComparator {
public:
    static constexpr int32_t METRIC_TOTAL_SCORE = 0;
    static constexpr int32_t METRIC_HIGHEST_LEVEL = 1;

    HighScoreComparator() = default;
    explicit HighScoreComparator(int32_t metric) : mCompareMetric(metric) {}

    int32_t getCompareMetric() const { return mCompareMetric; }
    void setCompareMetric(int32_t metric) { mCompareMetric = metric; }

    // b's value minus a's (negative: a comes first); 0 for an unknown metric.
    int compare(const HighScore& a, const HighScore& b) const;
    int operator()(const HighScore& a, const HighScore& b) const { return compare(a, b); }

private:
    int32_t mCompareMetric = METRIC_TOTAL_SCORE;
};

}  // namespace quorvel::game::highscore
