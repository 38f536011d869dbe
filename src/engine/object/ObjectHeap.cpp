#include "engine/object/ObjectHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PELLOR_OBJECT_HEAP_OFF 1  // the sanitizer must see each object's own allocation
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOR_OBJECT_HEAP_OFF 1
#endif
#endif

namespace Pellor::ObjectHeap {

#ifndef PELLOR_OBJECT_HEAP_OFF
namespace {
// Each size (in steps of kGrain) has its own slabs of equal slots. A slab is found from any
// slot's address by rounding down, as slabs are aligned to their size; a bit per slot says
// whether it is taken. A new object takes the lowest free slot of the earliest of its size's
// slabs, so that objects made in a row lie in a row even after others have come and gone.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kSlabsPerRegion = 32;  // slabs are taken from the general heap this many at once
constexpr size_t kMaxSlots = kSlab / kGrain;
constexpr size_t kWords = kMaxSlots / 64;

struct Slab {
    uint32_t cls;
    uint32_t slots;
    uint32_t used;
    uint32_t index;     // in its size's list
    uint32_t freeWord;  // no free slot lies in an earlier word of `bits`
    uint64_t bits[kWords];
};
constexpr size_t kHeader = (sizeof(Slab) + kGrain - 1) / kGrain * kGrain;

char* SlotsOf(Slab* s) { return reinterpret_cast<char*>(s) + kHeader; }

struct SizeClass {
    std::vector<Slab*> slabs;
    size_t firstFree = 0;  // every slab before this one is full
};

struct State {
    std::mutex mutex;
    SizeClass classes[kClasses];
    std::vector<Slab*> spare;  // emptied or never used, for any size
    size_t reserved = 0;
};

State& Heap() {
    static State* s = new State;  // never destroyed: objects may be freed during exit
    return *s;
}

Slab* TakeSlab(State& h, uint32_t cls) {
    if (h.spare.empty()) {
        auto* region = static_cast<char*>(::operator new (kSlab* kSlabsPerRegion, std::align_val_t{kSlab}));
        h.reserved += kSlab * kSlabsPerRegion;
        for (size_t i = kSlabsPerRegion; i-- > 0;) h.spare.push_back(reinterpret_cast<Slab*>(region + i * kSlab));
    }
    Slab* s = h.spare.back();
    h.spare.pop_back();
    s->cls = cls;
    s->slots = static_cast<uint32_t>((kSlab - kHeader) / ((cls + 1) * kGrain));
    s->used = 0;
    s->freeWord = 0;
    std::fill(std::begin(s->bits), std::end(s->bits), 0);
    // Slots past the end are marked taken, so that the search never hands them out.
    for (size_t i = s->slots; i < kWords * 64; ++i) s->bits[i / 64] |= uint64_t{1} << (i % 64);
    SizeClass& c = h.classes[cls];
    s->index = static_cast<uint32_t>(c.slabs.size());
    c.slabs.push_back(s);
    return s;
}

void* TakeSlot(Slab* s) {
    uint32_t w = s->freeWord;
    while (s->bits[w] == ~uint64_t{0}) ++w;
    s->freeWord = w;
    unsigned bit = static_cast<unsigned>(__builtin_ctzll(~s->bits[w]));
    s->bits[w] |= uint64_t{1} << bit;
    ++s->used;
    return SlotsOf(s) + (size_t{w} * 64 + bit) * (s->cls + 1) * kGrain;
}

std::atomic<size_t> g_Allocations{0};
thread_local size_t t_Allocations = 0;

uint32_t ClassOf(size_t size) { return static_cast<uint32_t>((size + kGrain - 1) / kGrain - 1); }
}  // namespace
#endif

void* Allocate(size_t size) {
#ifdef PELLOR_OBJECT_HEAP_OFF
    return ::operator new(size);
#else
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_Allocations;
    uint32_t cls = ClassOf(size);
    State& h = Heap();
    std::lock_guard lock(h.mutex);
    SizeClass& c = h.classes[cls];
    while (c.firstFree < c.slabs.size() && c.slabs[c.firstFree]->used == c.slabs[c.firstFree]->slots) ++c.firstFree;
    Slab* s = c.firstFree < c.slabs.size() ? c.slabs[c.firstFree] : TakeSlab(h, cls);
    return TakeSlot(s);
#endif
}

void Free(void* p, size_t size) noexcept {
    if (!p) return;
#ifdef PELLOR_OBJECT_HEAP_OFF
    ::operator delete(p);
#else
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    auto* s = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kSlab - 1});
    State& h = Heap();
    std::lock_guard lock(h.mutex);
    size_t slot = static_cast<size_t>(static_cast<char*>(p) - SlotsOf(s)) / ((s->cls + 1) * kGrain);
    uint32_t w = static_cast<uint32_t>(slot / 64);
    s->bits[w] &= ~(uint64_t{1} << (slot % 64));
    --s->used;
    s->freeWord = std::min(s->freeWord, w);
    SizeClass& c = h.classes[s->cls];
    c.firstFree = std::min<size_t>(c.firstFree, s->index);
    if (s->used == 0 && c.slabs.size() > 1) {
        // An empty slab goes back for any size; the slabs after it move up one.
        c.slabs.erase(c.slabs.begin() + s->index);
        for (size_t i = s->index; i < c.slabs.size(); ++i) c.slabs[i]->index = static_cast<uint32_t>(i);
        h.spare.push_back(s);
    }
#endif
}

size_t Allocations() {
#ifdef PELLOR_OBJECT_HEAP_OFF
    return 0;
#else
    return g_Allocations.load(std::memory_order_relaxed);
#endif
}

size_t ThisThreadAllocations() {
#ifdef PELLOR_OBJECT_HEAP_OFF
    return 0;
#else
    return t_Allocations;
#endif
}

size_t Reserved() {
#ifdef PELLOR_OBJECT_HEAP_OFF
    return 0;
#else
    State& h = Heap();
    std::lock_guard lock(h.mutex);
    return h.reserved;
#endif
}

}  // namespace Pellor::ObjectHeap
