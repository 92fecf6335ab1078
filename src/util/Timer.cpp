#include "util/Timer.h"

#include <chrono>

#include "util/Errors.h"

namespace quorvel::util {

namespace {

int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t wallNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The clock starts at the wall-clock time so that the log's time stamps read as dates of today;
// from then on it runs on the monotonic counter and only moves when the game sets it.
struct TimerState {
    std::function<int64_t()> counter = steadyNanos;
    int64_t frequency = 1000000000;
    int64_t offset = steadyNanos() - wallNanos();
};

TimerState& state() {
    static TimerState s;
    return s;
}

}  // namespace

int64_t Timer::getTime() {
    int64_t t = state().counter() - state().offset;
    return t == 0 ? 1 : t;
}

int64_t Timer::getResolution() { return state().frequency; }

void Timer::setTime(int64_t ticks) { state().offset = state().counter() - ticks; }

namespace {

int64_t ticksPerMilli() {
    int64_t perMilli = Timer::getResolution() / 1000;
    if (perMilli <= 0) throw ArithmeticError("timer resolution below one tick per millisecond");
    return perMilli;
}

}  // namespace

int64_t Timer::currentTimeMillis() { return getTime() / ticksPerMilli(); }

int64_t Timer::uptimeMillis() { return state().counter() / ticksPerMilli(); }

void Timer::setSource(std::function<int64_t()> counter, int64_t frequency) {
    state().counter = std::move(counter);
    state().frequency = frequency;
    state().offset = 0;
}

void Timer::resetSource() { state() = TimerState{}; }

}  // namespace quorvel::util
