/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * add each request to a process-wide atomic total and a per-thread one, the array forms forwarding
 * so that an array counts once.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace Bench {
std::atomic<size_t> g_Allocations{0};
thread_local size_t t_Allocations = 0;
size_t ThisThreadAllocations() { return t_Allocations + Pellor::ObjectHeap::ThisThreadAllocations(); }
}  // namespace Bench

void* operator new(std::size_t n) {
    Bench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    ++Bench::t_Allocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    Bench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    ++Bench::t_Allocations;
    size_t al = static_cast<size_t>(a);
    // The size is rounded up to a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 =
    // 32. Plain free releases such a block too.
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
