// ObjectHeap: the memory that engine objects (scene objects, components, assets made with
// new) live in. Objects of one size sit in slabs of equal slots, and a new object takes the
// lowest free slot of the earliest slab of its size. Objects made one after another therefore
// lie one after another, even after other objects have come and gone, so that a frame
// walking a crowd's components in the order they were made reads memory in order rather
// than wherever the general heap had a hole. An emptied slab goes back for any size; slabs
// are kept for the process's life, so a scene that comes and goes again allocates nothing
// new. Objects larger than kLargest come from the general heap, as does everything under the
// address sanitizer. Thread-safe: loader threads make assets too.
#pragma once

#include <cstddef>

namespace Pellor::ObjectHeap {

inline constexpr size_t kLargest = 2048;
// Objects of one size share slabs of this many bytes, aligned to it.
inline constexpr size_t kSlab = 32 * 1024;

void* Allocate(size_t size);
// `size` is the one given to Allocate (a sized delete of the most derived class).
void Free(void* p, size_t size) noexcept;

// How many objects it has placed itself (not those passed on to
// the general heap, which counts its own); for allocation counts. All threads', and the
// calling thread's.
size_t Allocations();
size_t ThisThreadAllocations();
// Bytes taken from the general heap for slabs.
size_t Reserved();

}  // namespace Pellor::ObjectHeap
