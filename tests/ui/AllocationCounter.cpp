/*
 * Replaces the global operator new and delete forms for the whole test program. Every allocation
 * goes through malloc and free and moves one atomic count up or down, which liveAllocations reads.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic, so allocations from several threads keep the count right.
std::atomic<int64_t> gLive{0};

void* allocate(std::size_t n) {
    // malloc(0) may return null, so asking for at least one byte keeps a zero-size new non-null.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    ++gLive;
    return p;
}

void release(void* p) noexcept {
    // Deleting null does nothing and leaves the count alone.
    if (!p) return;
    --gLive;
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The sized forms ignore the size and free like the others.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The library's temporary buffers (std::stable_sort) come from the nothrow forms: they must come
// from the same heap as the deletes above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // allocate throws on failure, and the nothrow form turns that into nullptr.
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace quorvel::test {
int64_t liveAllocations() { return gLive.load(); }
}  // namespace quorvel::test
