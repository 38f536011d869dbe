/*
 * Exercises a table that gives each stored value a growing number and finds it again by that
 * number. Numbers start at 1, which leaves 0 free to report a refused duplicate. Duplicates are
 * judged by identity, and a walk may change the table while it runs.
 */
#include "core/collections/OrderTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Varnix {
namespace {

using Blob = std::shared_ptr<std::vector<uint8_t>>;

Blob MakeBlob(uint8_t fill) { return std::make_shared<std::vector<uint8_t>>(3, fill); }

TEST(OrderTableTest, IdsGrowFromOneAndAreNeverReused) {
    OrderTable<Blob> t;
    Blob a = MakeBlob(1), b = MakeBlob(2), c = MakeBlob(3);
    EXPECT_EQ(t.VX_Add(a), 1u);
    EXPECT_EQ(t.VX_Add(a), 0u) << "the same value again";
    t.VX_Remove(1);
    EXPECT_FALSE(t.VX_Check(1));
    EXPECT_EQ(t.VX_Add(b), 2u);
    t.VX_Clear();
    // Clearing drops the values but not the counter, so the next number is 3 and an old number
    // cannot lead to a new value.
    EXPECT_EQ(t.VX_Add(c), 3u);
    EXPECT_EQ(t.VX_Get(3), c);
    EXPECT_EQ(t[3], c);
    EXPECT_EQ(t.VX_Get(2), nullptr);
    EXPECT_EQ(t.VX_Get(0), nullptr);
    t.VX_Remove(42);  // not stored: nothing changes
    EXPECT_TRUE(t.VX_Check(3));
}

TEST(OrderTableTest, ValuesCompareByIdentityNotByContent) {
    OrderTable<Blob> t;
    Blob x = MakeBlob(7), y = MakeBlob(7);
    ASSERT_EQ(*x, *y);
    EXPECT_EQ(t.VX_Add(x), 1u);
    EXPECT_EQ(t.VX_Add(y), 2u);
    // A copied shared_ptr points to the same vector, so it counts as the same value.
    EXPECT_EQ(t.VX_Add(Blob(x)), 0u);
}

TEST(OrderTableTest, PairVisitsTheValuesStoredWhenItBegins) {
    OrderTable<int*> t;
    int v[5] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) t.VX_Add(&v[i]);
    std::vector<int> seen;
    t.Pair([&](int* p) {
        seen.push_back(*p);
        // Numbers run one ahead of the values: 2 is stored under number 3, and 3 under number 4.
        if (*p == 0) t.VX_Remove(3);   // removes the value 2 before its turn
        if (*p == 1) t.VX_Add(&v[4]);  // waits for the next walk
        if (*p == 3) t.VX_Remove(4);   // removes itself
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3}));
    seen.clear();
    t.Pair([&](int* p) { seen.push_back(*p); });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 4}));
    t.Pair(nullptr);
}

}  // namespace
}  // namespace Varnix
