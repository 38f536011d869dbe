/*
 * Checks the per-thread slot from which a list or a string builder is lent. A released instance
 * goes into the slot, and the next acquire on the same thread takes it out again, emptied. The
 * tests compare addresses to tell reuse from a new allocation, and they release what they still
 * hold at the end.
 */
#include "core/collections/Caches.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Varnix {
namespace {

using Cache = ListCache<int>;

TEST(CachesTest, TheSlotLendsOneInstanceAndKeepsTheOneReleasedLast) {
    std::vector<int>* a = Cache::Acquire();
    std::vector<int>* b = Cache::Acquire();
    EXPECT_NE(a, b) << "the slot is empty while the first is out";
    a->push_back(1);
    b->push_back(2);
    Cache::Release(a);
    Cache::Release(b);  // replaces and frees a
    std::vector<int>* c = Cache::Acquire();
    EXPECT_EQ(c, b);
    EXPECT_TRUE(c->empty()) << "emptied on the way out, not on the way in";
    Cache::Release(c);
    Cache::Release(c);  // the same instance again: the slot keeps it, nothing is freed
    std::vector<int>* d = Cache::Acquire();
    EXPECT_EQ(d, c);
    d->push_back(3);
    Cache::Release(d);
}

TEST(CachesTest, BuildersKeepTheirCapacity) {
    std::string* sb = StrBuilderCache::Acquire(8);
    // The 1000 characters exceed both the 8 asked for first and the 512 asked for later, so an
    // unchanged capacity shows that the grown buffer came back.
    sb->assign(1000, 'x');
    size_t capacity = sb->capacity();
    StrBuilderCache::Release(sb);
    std::string* again = StrBuilderCache::Acquire(512);
    EXPECT_EQ(again, sb);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), capacity);
    again->append("done");
    EXPECT_EQ(StrBuilderCache::GetStringAndRelease(again), "done");
    EXPECT_EQ(StrBuilderCache::Acquire(16), again) << "given back by GetStringAndRelease";
    StrBuilderCache::Release(again);
    EXPECT_EQ(StrBuilderCache::GetStringAndRelease(nullptr), "");
}

TEST(CachesTest, ThreadedEachThreadHasItsOwnSlot) {
    std::vector<int>* mine = Cache::Acquire();
    Cache::Release(mine);
    std::vector<int>* theirs = nullptr;
    std::vector<int>* theirsAgain = nullptr;
    std::thread worker([&] {
        theirs = Cache::Acquire();
        Cache::Release(theirs);
        theirsAgain = Cache::Acquire();
        Cache::Release(theirsAgain);
    });
    worker.join();
    // This thread's slot still holds its instance while the worker allocates, so the two addresses
    // cannot coincide by chance.
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirsAgain, theirs);
    EXPECT_EQ(Cache::Acquire(), mine);
    Cache::Release(mine);
}

}  // namespace
}  // namespace Varnix
