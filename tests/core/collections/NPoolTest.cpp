/*
 * Exercises a map from keys to chains of values, where each chain behaves like a small list with
 * the newest value first. The pool keeps a total count, a count per key and a count of keys, and
 * KeepHashKey decides whether a key outlives its last value. Chains take their nodes from the same
 * free list as NList, so the tests follow the free node count across both containers. Walks may
 * run over one key or over the whole map, and their predicate may alter the pool.
 */
#include "core/collections/NPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/collections/NList.h"

namespace Varnix {
namespace {

using Str = char;
using Pool = NPool<std::string, Str>;

// The key's chain, head first, read through a walk that keeps everything.
std::string Chain(Pool& p, const std::string& key) {
    std::string out;
    p.NForeach(key, [&](Str v) {
        out += v;
        return true;
    });
    return out;
}

class NPoolTest : public testing::Test {
protected:
    // Nodes left in the type's shared free list by another test would falsify the counts below.
    void SetUp() override { NCollector<Str>::VX_ClearBuffer(); }
    void TearDown() override { NCollector<Str>::VX_ClearBuffer(); }
};

TEST_F(NPoolTest, EachKeyHasAChainWithTheValueAddedLastFirst) {
    Pool p;
    p.VX_Add("key", 'a');
    p.VX_Add("key", 'b');
    p.VX_Add("other", 'c');
    EXPECT_EQ(p.Count(), 3);
    EXPECT_EQ(p.KeyCount(), 2);
    EXPECT_EQ(p.VX_GetCount("key"), 2);
    EXPECT_EQ(p.VX_GetCount("none"), 0);
    EXPECT_EQ(p.VX_Get("key"), 'b');
    EXPECT_EQ(p.VX_Get("none"), '\0');
    EXPECT_EQ(Chain(p, "key"), "ba");
    EXPECT_EQ(p.VX_Select("key", [](Str v) { return v == 'a'; }), 'a');
    EXPECT_EQ(p.VX_Select("key", [](Str) { return false; }), '\0');
    EXPECT_EQ(p.VX_Select("none", [](Str) { return true; }), '\0');
    EXPECT_EQ(p.VX_Select("key", nullptr), '\0');

    // Drops the whole chain: both values under the key go, two nodes become free, and the one
    // value under the other key remains.
    p.VX_Remove("key");
    EXPECT_EQ(p.Count(), 1);
    EXPECT_EQ(p.KeyCount(), 1);
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 2);
}

// However a chain empties, KeepHashKey decides whether its key stays.
TEST_F(NPoolTest, AnEmptiedChainKeepsItsKeyOnlyWithKeepHashKey) {
    // Each entry takes the single value a out from under "key" by a different route. The walk over
    // the whole map rejects just a, so that b under "other" survives and the total is 1 in every
    // case.
    const std::pair<const char*, std::function<void(Pool&)>> ways[] = {
        {"pop", [](Pool& p) { p.VX_Pop("key"); }},
        {"remove value", [](Pool& p) { p.VX_Remove("key", 'a'); }},
        {"remove key", [](Pool& p) { p.VX_Remove("key"); }},
        {"walk", [](Pool& p) { p.NForeach("key", [](Str) { return false; }); }},
        {"walk all", [](Pool& p) { p.VX_NForeach([](Str v) { return v != 'a'; }); }},
    };
    for (bool keep : {true, false}) {
        for (const auto& [name, empty] : ways) {
            Pool p(keep);
            EXPECT_EQ(p.KeepHashKey(), keep);
            p.VX_Add("key", 'a');
            p.VX_Add("other", 'b');
            empty(p);
            // Two keys were added, so a kept empty key leaves 2 and a dropped one leaves 1.
            EXPECT_EQ(p.KeyCount(), keep ? 2 : 1) << name << " keep=" << keep;
            EXPECT_EQ(p.VX_Get("key"), '\0') << name;
            EXPECT_EQ(p.VX_GetCount("key"), 0) << name;
            EXPECT_EQ(p.Count(), 1) << name;
            p.VX_Add("key", 'c');  // a kept key takes values again
            EXPECT_EQ(p.VX_Get("key"), 'c') << name;
        }
    }
}

TEST_F(NPoolTest, RemoveAndPopWithinAChain) {
    Pool p;
    // From the head the chain reads "caba". Removing a takes both copies and leaves "cb".
    for (char v : {'a', 'b', 'a', 'c'}) p.VX_Add("key", v);
    p.VX_Remove("key", 'a');
    EXPECT_EQ(Chain(p, "key"), "cb");
    EXPECT_EQ(p.VX_Pop("key"), 'c');
    EXPECT_EQ(p.VX_Get("key"), 'b');
    EXPECT_EQ(p.VX_Pop("none"), '\0');
    p.VX_Remove("none", 'a');
    p.VX_Remove("none");
    EXPECT_EQ(p.Count(), 1);
}

TEST_F(NPoolTest, AWalkOverEveryKeyToleratesChangesToTheMap) {
    Pool p;
    p.VX_Add("k1", 'a');
    p.VX_Add("k2", 'b');
    p.VX_Add("k3", 'c');
    p.VX_Add("k1", 'd');
    std::string seen;
    // The walk starts with k1, whose chain is d then a. At d the key k9 is added, and at a the key
    // k2 is removed, so b is not seen. In k3 the value y goes in ahead of c, behind the walk.
    p.VX_NForeach([&](Str v) {
        seen += v;
        if (v == 'd') p.VX_Add("k9", 'x');  // a new key waits for the next walk
        if (v == 'a') p.VX_Remove("k2");    // a key further on goes before its turn
        if (v == 'c') p.VX_Add("k3", 'y');  // a new value in the chain being walked
        return v != 'a';
    });
    EXPECT_EQ(seen, "dac") << "keys in the order they were added, each chain from its head";
    EXPECT_EQ(Chain(p, "k1"), "d");
    EXPECT_EQ(Chain(p, "k3"), "yc");
    EXPECT_EQ(Chain(p, "k9"), "x");
    EXPECT_EQ(p.KeyCount(), 3);
    // The values left are d, y, c and x.
    EXPECT_EQ(p.Count(), 4);

    // The snapshot of keys comes from the per-thread list cache and goes back to it.
    auto* cached = ListCache<std::string>::Acquire();
    ListCache<std::string>::Release(cached);
    p.VX_NForeach([](Str) { return true; });
    auto* again = ListCache<std::string>::Acquire();
    // Getting the same address back shows that the walk returned the list it borrowed. Had it kept
    // the list, the slot would have had to supply another one.
    EXPECT_EQ(again, cached);
    EXPECT_TRUE(again->empty());
    ListCache<std::string>::Release(again);
}

TEST_F(NPoolTest, ForeachClearVisitsEverythingAndDropsEveryKey) {
    // The pool is told to keep its keys, which makes the key count of 0 below meaningful.
    Pool p(true);
    p.VX_Add("key", 'a');
    p.VX_Add("other", 'b');
    std::string seen;
    p.VX_NForeachClear([&](Str v) {
        seen += v;
        // The answer makes no difference to what remains: the walk still reaches both values and
        // the pool ends up empty.
        return false;
    });
    EXPECT_EQ(seen, "ab");
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.KeyCount(), 0) << "whatever KeepHashKey says";
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 2);
}

TEST_F(NPoolTest, SharesTheFreeListWithListsOfTheSameType) {
    NList<Str> active;
    Pool idle(true);
    active.VX_Add('1');
    active.VX_Add('2');
    // The entity system's frame walk: released entities move from the list to the pool.
    active.VX_NForeach([&](Str e) {
        idle.VX_Add("hero", e);
        return false;
    });
    EXPECT_EQ(active.Count(), 0);
    EXPECT_EQ(idle.VX_GetCount("hero"), 2);
    // Shows that the list's nodes are held back until the walk ends. If the first had been freed
    // at once, the second add to the pool would have reused it and just 1 would be free.
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 2);
    idle.VX_Pop("hero");
    active.VX_Add('3');
    // The pop raises the free count to 3, and the list's add takes one of those nodes, which
    // brings it back to 2.
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 2);

    idle.Dispose();
    // Disposing the pool empties the shared free list, but the node holding 3 is in use by the
    // other list and stays.
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 0);
    EXPECT_EQ(idle.KeyCount(), 0);
    EXPECT_EQ(active.VX_Find(0), '3');
}

}  // namespace
}  // namespace Varnix
