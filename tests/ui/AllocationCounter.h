#pragma once
#include <cstdint>

namespace quorvel::test {

// Objects made with operator new and not yet deleted, in this test program. The GL driver
// allocates with malloc and keeps its own pools, so this sees only the game's C++ objects.
int64_t liveAllocations();

}  // namespace quorvel::test
