#include "engine/object/ObjectHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Object.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

namespace Pellor {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
uintptr_t At(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Sizes no engine class has, so that these tests have the slabs of their sizes to themselves.
constexpr size_t kOdd = 1776, kOther = 1904;

// Objects of one size made in a row lie in a row, on 16-byte boundaries; the lowest freed
// slots are taken again first, so that a new row still runs in order.
TEST(ObjectHeap, LaysARowOutInOrderAndRefillsTheLowestSlotsFirst) {
    std::vector<void*> row;
    for (int i = 0; i < 40; ++i) row.push_back(ObjectHeap::Allocate(kOdd - 5));
    for (size_t i = 1; i < row.size(); ++i) {
        EXPECT_EQ(At(row[i]) % 16, 0u);
        // Within a slab the next slot follows; a new slab may lie anywhere.
        if (At(row[i]) / ObjectHeap::kSlab == At(row[i - 1]) / ObjectHeap::kSlab) {
            EXPECT_EQ(At(row[i]) - At(row[i - 1]), kOdd);
        }
    }
    void* lo = row[3];
    void* hi = row[9];
    ObjectHeap::Free(hi, kOdd);
    ObjectHeap::Free(lo, kOdd);
    EXPECT_EQ(ObjectHeap::Allocate(kOdd), lo);
    EXPECT_EQ(ObjectHeap::Allocate(kOdd), hi);
    for (void* p : row) ObjectHeap::Free(p, kOdd);

    // Emptied slabs serve other sizes: as many objects again of another size need no more memory.
    size_t reserved = ObjectHeap::Reserved();
    std::vector<void*> other;
    for (int i = 0; i < 40; ++i) other.push_back(ObjectHeap::Allocate(kOther));
    EXPECT_EQ(ObjectHeap::Reserved(), reserved);
    for (void* p : other) ObjectHeap::Free(p, kOther);

    size_t before = ObjectHeap::Allocations();
    void* large = ObjectHeap::Allocate(ObjectHeap::kLargest + 1);
    EXPECT_EQ(ObjectHeap::Allocations(), before);  // counted by the general heap instead
    ObjectHeap::Free(large, ObjectHeap::kLargest + 1);
}

// Scene objects and their components come from it; one made after another is destroyed
// takes the place the other had.
TEST(ObjectHeap, SceneObjectsAreMadeInIt) {
    Scene& scene = Scene::Get();
    size_t before = ObjectHeap::Allocations();
    SceneObject* o = scene.CreateObject("heap");
    EXPECT_GE(ObjectHeap::Allocations(), before + 2);  // the object and its transform
    const void* was = o;
    scene.Destroy(o);
    Engine::Get().Frame(0);
    SceneObject* again = scene.CreateObject("heap");
    EXPECT_EQ(static_cast<const void*>(again), was);
    scene.Destroy(again);
    Engine::Get().Frame(0);
}

// Threads making and freeing objects at once get distinct, whole spaces.
TEST(ObjectHeap, ThreadsShareIt) {
    std::vector<std::thread> threads;
    std::vector<std::vector<void*>> kept(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &kept] {
            for (int i = 0; i < 5000; ++i) {
                auto* p = static_cast<uint32_t*>(ObjectHeap::Allocate(64));
                p[0] = static_cast<uint32_t>(t);
                p[15] = static_cast<uint32_t>(i);
                if (i % 2)
                    ObjectHeap::Free(p, 64);
                else
                    kept[static_cast<size_t>(t)].push_back(p);
            }
        });
    for (auto& th : threads) th.join();
    std::set<void*> seen;
    for (size_t t = 0; t < kept.size(); ++t)
        for (void* p : kept[t]) {
            EXPECT_TRUE(seen.insert(p).second);
            EXPECT_EQ(static_cast<uint32_t*>(p)[0], t);
        }
    for (auto& v : kept)
        for (void* p : v) ObjectHeap::Free(p, 64);
}
#endif

}  // namespace
}  // namespace Pellor
