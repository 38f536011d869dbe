/*
 * Exercises the pools that hand out objects and take them back for reuse: the general object pool,
 * the pools for standard collections and the handle pool. An object moves between active and idle,
 * and the counts follow it. The tests watch addresses to see reuse, a live instance counter to see
 * what is freed, and the captured log to see refused releases. The collection and handle pools are
 * reached through static calls, so their contents can carry over from one test to another.
 */
#include "core/collections/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/collections/ListPool.h"
#include "core/collections/LogCapture.h"
#include "core/collections/PoolHandle.h"

namespace Varnix {

// Counts its live instances, so that a test sees which objects a pool frees.
struct PooledThing {
    static inline int s_Live = 0;
    PooledThing() { ++s_Live; }
    ~PooledThing() { --s_Live; }
    int value = 0;
};

// Declared outside the unnamed namespace so that the type name in the pool's report is plainly
// Varnix.RichProbe.
struct RichProbe {};

namespace {

using Testing::LogCapture;

TEST(ObjectPoolTest, GetMakesOrReusesAndTheCountsFollow) {
    ObjectPool<PooledThing> pool;
    PooledThing* a = pool.Get();
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    pool.Release(a);
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.countAll(), 1);
    // Null is ignored here. The idle count stays 0 because a is still out.
    pool.Release(nullptr);
    EXPECT_EQ(pool.countInactive(), 0);
    pool.Release(a);
}

TEST(ObjectPoolTest, AnObjectReleasedTwiceIsLoggedAndNotHandedOutTwice) {
    LogCapture log;
    ObjectPool<PooledThing> pool;
    PooledThing* a = pool.Get();
    PooledThing* b = pool.Get();
    pool.Release(a);
    pool.Release(a);  // on top of the idle stack
    pool.Release(b);
    pool.Release(a);  // idle, though no longer on top
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_NE(log.Errors().find("Object released to its pool twice."), std::string::npos);
    // a and b are idle once each, although a was released three times. A second entry for a would
    // let two callers hold the same object.
    EXPECT_EQ(pool.countInactive(), 2);
    PooledThing* x = pool.Get();
    PooledThing* y = pool.Get();
    EXPECT_NE(x, y);
    pool.Release(x);
    pool.Release(y);
}

TEST(ObjectPoolTest, AFullPoolLetsTheObjectGo) {
    // The counter is static, so the checks work relative to its value on entry.
    int before = PooledThing::s_Live;
    {
        LogCapture log;
        ObjectPool<PooledThing> pool;
        std::vector<PooledThing*> out;
        for (int i = 0; i < 257; ++i) out.push_back(pool.Get());
        for (PooledThing* p : out) pool.Release(p);
        EXPECT_EQ(pool.countInactive(), 256);
        // countAll still includes the object that was freed because the pool was full.
        EXPECT_EQ(pool.countAll(), 257);
        EXPECT_EQ(PooledThing::s_Live, before + 256) << "the 257th is freed";
        EXPECT_NE(log.Warnings().find("TStack<Varnix.PooledThing> is Full[256]"), std::string::npos);

        ObjectPool<PooledThing> small(2);
        // The pool takes over objects it did not create. With room for 2, the third has to be
        // freed, or the live count after the block would be off by one.
        for (int i = 0; i < 3; ++i) small.Release(new PooledThing());
        EXPECT_EQ(small.countInactive(), 2);
        // A larger request is cut to 256, so 44 of the 300 objects released here are not kept.
        ObjectPool<PooledThing> large(1000);
        for (int i = 0; i < 300; ++i) large.Release(new PooledThing());
        EXPECT_EQ(large.countInactive(), 256);
    }
    EXPECT_EQ(PooledThing::s_Live, before) << "a pool frees its idle objects";
}

TEST(ObjectPoolTest, CollectionPoolsEmptyWhatComesBack) {
    std::vector<int>* list = ListPool<int>::Get();
    list->assign({1, 2, 3});
    std::vector<int>* borrower = list;
    // Taken after Get, so the release must raise it by exactly one, whatever the shared pool held
    // before.
    int idle = ListPool<int>::Count();
    ListPool<int>::Release(list);
    EXPECT_TRUE(borrower->empty()) << "emptied at once, even while still referred to";
    EXPECT_EQ(ListPool<int>::Count(), idle + 1);
    ListPool<int>::Release(nullptr);
    EXPECT_EQ(ListPool<int>::Count(), idle + 1);
    EXPECT_EQ(ListPool<int>::Get(), borrower);

    auto* map = DictionaryPool<std::string, std::string>::Get();
    (*map)["a"] = "b";
    DictionaryPool<std::string, std::string>::Release(map);
    EXPECT_TRUE(map->empty());
    auto* queue = QueuePool<int>::Get();
    queue->push(4);
    QueuePool<int>::Release(queue);
    EXPECT_TRUE(queue->empty());
    EXPECT_EQ(QueuePool<int>::Get(), queue);
    QueuePool<int>::Release(queue);
    ListPool<int>::Release(borrower);
}

TEST(ObjectPoolTest, PoolHandleReportsItsIdleHandles) {
    // The handle pool is shared by the whole type, so it must start empty for the exact counts
    // below.
    PoolHandle<RichProbe>::VX_Clear();
    RichProbe* a = PoolHandle<RichProbe>::Create("label");
    RichProbe* b = PoolHandle<RichProbe>::Create("label");
    RichProbe* c = PoolHandle<RichProbe>::Create("label");
    PoolHandle<RichProbe>::VX_Recover(a);
    PoolHandle<RichProbe>::VX_Recover(b);
    PoolHandle<RichProbe>::VX_Recover(c);
    EXPECT_EQ(PoolHandle<RichProbe>::VX_ToInformation(), "RichTextHandle[Varnix.RichProbe] PoolCount:3");
    RichProbe* again = PoolHandle<RichProbe>::Create("label");
    // The handle recovered last is handed out first.
    EXPECT_EQ(again, c);
    // Unlike the object pool, this one stores the null as an entry. The next Create meets it on
    // top and makes a new handle.
    PoolHandle<RichProbe>::VX_Recover(nullptr);
    RichProbe* fresh = PoolHandle<RichProbe>::Create("label");
    EXPECT_NE(fresh, nullptr) << "a null entry gives a new handle";
    PoolHandle<RichProbe>::VX_Recover(fresh);
    PoolHandle<RichProbe>::VX_Recover(again);
    PoolHandle<RichProbe>::VX_Recover(again);  // already idle: not taken twice
    // a and b were still idle, and fresh and again join them. The repeated recovery of again adds
    // nothing.
    EXPECT_EQ(PoolHandle<RichProbe>::Count(), 4);
    PoolHandle<RichProbe>::VX_Clear();
    EXPECT_EQ(PoolHandle<RichProbe>::Count(), 0);
}

}  // namespace
}  // namespace Varnix
