// The collection pools ListPool<T>, DictionaryPool<K,V> and QueuePool<T>: process-wide
// ObjectPools of empty lists, maps and queues, for code that needs a scratch collection
// it may keep a little longer than one call (UI labels, grids, projectiles). A collection
// is emptied the moment it comes back, even while its former borrower still refers to it.
// Each instantiation has its own pool, kept for the life of the process. Main thread only.
//
//     auto* hits = ListPool<Pellor::SceneObject*>::Get();
//     ...
//     ListPool<Pellor::SceneObject*>::Release(hits);
#pragma once

#include <queue>
#include <unordered_map>
#include <vector>

#include "core/collections/ObjectPool.h"

namespace Varnix {

template <typename C>
class CollectionPool {
public:
    static C* Get() { return s_ListPool().Get(); }
    static void Release(C* toRelease) {
        if (!toRelease) return;
        if constexpr (requires { toRelease->clear(); })
            toRelease->clear();
        else
            *toRelease = C{};
        s_ListPool().Release(toRelease);
    }
    // The idle collections waiting.
    static int Count() { return s_ListPool().countInactive(); }

private:
    // Never destroyed, so that a release from another static's destructor stays safe.
    static ObjectPool<C>& s_ListPool() {
        static auto* pool = new ObjectPool<C>();
        return *pool;
    }
};

template <typename T>
using ListPool = CollectionPool<std::vector<T>>;
template <typename K, typename V>
using DictionaryPool = CollectionPool<std::unordered_map<K, V>>;
template <typename T>
using QueuePool = CollectionPool<std::queue<T>>;

}  // namespace Varnix
