#pragma once
#include <cstdint>
#include <functional>

namespace quorvel::platform {

// The high-resolution clock. Ticks are the raw counter minus an offset; setting the tick
// value moves the offset, so the clock can be set back (time in popups never counts).
class Timer {
public:
    static int64_t getTime();        // never 0: 0 means "no popup" to the shell
    static int64_t getResolution();  // ticks per second
    static void setTime(int64_t ticks);

    // Test seam: replaces the raw counter and its frequency; the offset is reset to 0.
    static void setSource(std::function<int64_t()> counter, int64_t frequency);
    static void resetSource();
};

}  // namespace quorvel::platform
