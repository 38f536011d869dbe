// Counts heap allocations made by the benchmark process, so that benchmarks can report
// allocations per iteration beside their times.
#pragma once

#include <atomic>
#include <cstddef>

namespace Bench {
extern std::atomic<size_t> g_Allocations;
inline size_t Allocations() { return g_Allocations.load(std::memory_order_relaxed); }
}  // namespace Bench
