#pragma once
#include <cstdint>

#include "util/Timer.h"

namespace quorvel::platform {

// When an input event happened, in milliseconds of the clock that nothing sets back
// (util::Timer::uptimeMillis). An event pushed without a time is dated when it is pushed.
inline constexpr int64_t kTimeOfPush = -1;

inline int64_t dateEvent(int64_t time) { return time >= 0 ? time : util::Timer::uptimeMillis(); }

}  // namespace quorvel::platform
