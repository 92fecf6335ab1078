#pragma once
#include <cstdint>
#include <functional>

namespace quorvel::util {

// The high-resolution clock. Ticks are the raw counter minus an offset; setting the tick
// value moves the offset, so the clock can be set back (time in popups never counts).
class Timer {
public:
    static int64_t getTime();        // never 0: 0 means "no popup" to the shell
    static int64_t getResolution();  // ticks per second
    static void setTime(int64_t ticks);
    // Milliseconds: ticks / (ticks per second / 1000); an ArithmeticError when the clock has
    // fewer than 1000 ticks a second. The game's clock (logging, the engine, the game state).
    static int64_t currentTimeMillis();
    // Milliseconds of the raw counter, which nothing sets back (unlike the game's clock, which a
    // popup sets back on closing): when input happened and when a picture reached the screen.
    static int64_t uptimeMillis();

    // Test seam: replaces the raw counter and its frequency; the offset is reset to 0.
    static void setSource(std::function<int64_t()> counter, int64_t frequency);
    static void resetSource();
};

}  // namespace quorvel::util
