// Per-thread scratch caches: each keeps at most one instance per thread (and element
// type), lent for the length of one operation, so code that runs every frame borrows its
// scratch lists, maps, sets and text builders instead of making new ones.
//
//     auto& keys = *ListCache<std::string>::Acquire();   // emptied, or new
//     ...                                                // same thread, same operation
//     ListCache<std::string>::Release(&keys);
//
// A borrowed instance is never kept past the operation or handed to another thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Varnix {

namespace detail {
// One slot per thread and per C. The thread that first uses the class finds an instance
// made for it; every other thread starts with an empty slot.
template <typename C>
struct CacheSlot {
    static inline std::atomic<bool> s_First{true};
    static std::unique_ptr<C>& Slot() {
        thread_local std::unique_ptr<C> m_Cache = s_First.exchange(false) ? std::make_unique<C>() : nullptr;
        return m_Cache;
    }
};
}  // namespace detail

template <typename C>
class ScratchCache {
public:
    // The thread's instance, emptied; a new one when the slot is empty.
    static C* Acquire() {
        auto& slot = detail::CacheSlot<C>::Slot();
        if (slot) {
            C* c = slot.release();
            c->clear();
            return c;
        }
        return new C();
    }
    // Keeps `c` in the thread's slot, replacing (and freeing) what was there; a null `c`
    // empties it. Releasing the instance the slot already holds changes nothing.
    static void Release(C* c) {
        auto& slot = detail::CacheSlot<C>::Slot();
        if (slot.get() != c) slot.reset(c);
    }
};

template <typename T>
using ListCache = ScratchCache<std::vector<T>>;
template <typename K, typename V>
using DictionaryCache = ScratchCache<std::unordered_map<K, V>>;
template <typename T>
using HashCache = ScratchCache<std::unordered_set<T>>;

class StrBuilderCache {
public:
    // `capacity` sizes a new builder only; a cached one keeps its own capacity.
    static std::string* Acquire(size_t capacity = 256);
    static void Release(std::string* sb);
    // The builder's text (empty for a null builder), then Release(sb).
    static std::string GetStringAndRelease(std::string* sb);
};

}  // namespace Varnix
