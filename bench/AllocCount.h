// AllocCount: counts the heap allocations of the benchmark program, so that a benchmark can
// report how many allocations one operation makes (the "allocs/op" counter). The program's
// operator new counts; nothing else changes.
#pragma once

#include <cstdint>

namespace VarnixBench {

// Allocations made by any thread since the program started.
uint64_t AllocationCount();

}  // namespace VarnixBench
