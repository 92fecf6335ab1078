#pragma once
#include <cstdint>

#include "util/Timer.h"

namespace quorvel::test {

// The game's millisecond clock, moved by hand while it lives; it never reads 0.
class ManualClock {
public:
    explicit ManualClock(int64_t startMillis = 5'000'000) : mNow(startMillis) {
        util::Timer::setSource([this] { return mNow; }, 1000);
    }
    ~ManualClock() { util::Timer::resetSource(); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    int64_t now() const { return mNow; }
    void advance(int64_t millis) { mNow += millis; }
    void set(int64_t millis) { mNow = millis; }

private:
    int64_t mNow;
};

}  // namespace quorvel::test
