// Counts heap allocations made by the benchmark process, so that benchmarks can report
// allocations per iteration beside their times.
#pragma once

#include <atomic>
#include <cstddef>

#include "engine/object/ObjectHeap.h"

namespace Bench {
extern std::atomic<size_t> g_Allocations;
// Every thread's, for work that other threads share (the network, the loader).
// Objects served by the engine's object heap count as allocations too.
inline size_t Allocations() {
    return g_Allocations.load(std::memory_order_relaxed) + Pellor::ObjectHeap::Allocations();
}
// The calling thread's only, for work done on it alone, whatever other threads do meanwhile.
size_t ThisThreadAllocations();
}  // namespace Bench
