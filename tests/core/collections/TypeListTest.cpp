/*
 * Exercises a keyed list that keeps its insertion order, so an entry can be reached by key, by
 * position or by value. The first test covers adding, lookups and writing through an index; the
 * second removes entries by each route and checks that the remaining keys still lead to their own
 * values.
 */
#include "core/collections/TypeList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Varnix {
namespace {

using List = TypeList<std::string, int>;

TEST(TypeListTest, AddReplacesUnderAKnownKeyAndTryAddRefuses) {
    List l;
    l.VX_Add("a", 1);
    l.VX_Add("b", 2);
    // The key is known, so its value is overwritten where it stands: the count stays 2 and index 0
    // turns from 1 to 10.
    l.VX_Add("a", 10);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0], 10);
    EXPECT_FALSE(l.VX_TryAdd("b", 20));
    EXPECT_TRUE(l.VX_TryAdd("c", 3));
    EXPECT_EQ(l.VX_GetBaseIndex(2), 3);
    EXPECT_EQ(l.VX_GetBaseType("b"), 2);
    EXPECT_EQ(l.VX_GetBaseType("zz"), 0);
    l[1] = 7;
    EXPECT_EQ(l.VX_GetBaseType("b"), 7);
    EXPECT_TRUE(l.VX_ContainsKey("c"));
    EXPECT_TRUE(l.VX_ContainsValue(7));
    EXPECT_FALSE(l.VX_ContainsValue(2));
}

// After any removal every remaining key still finds its own value.
TEST(TypeListTest, KeysFollowTheirValuesAcrossRemovals) {
    List l;
    for (int i = 0; i < 6; ++i) l.VX_Add(std::string(1, static_cast<char>('a' + i)), i * 10);
    l.VX_Remove(std::string("b"));  // by key
    l.VX_Remove(40);                // by value: "e"
    l.VX_RemoveAt(0);               // "a"
    l.VX_RemoveAt(-1);              // nothing
    EXPECT_EQ(l.Count(), 3);
    for (const char* k : {"c", "d", "f"}) EXPECT_EQ(l.VX_GetBaseType(k), (k[0] - 'a') * 10) << k;
    for (const char* k : {"a", "b", "e"}) EXPECT_FALSE(l.VX_ContainsKey(k)) << k;
    // Removing "d" moves "f" from position 2 to 1, and its key must follow.
    l.VX_Remove(std::string("d"));
    EXPECT_EQ(l.VX_GetBaseType("f"), 50);
    EXPECT_EQ(l[1], 50);
    l.VX_Add("g", 60);
    EXPECT_EQ(l.VX_GetBaseType("g"), 60);

    // With c, f and g left, index 3 is one past the end and throws, unlike the ignored -1.
    EXPECT_THROW(l.VX_RemoveAt(3), std::out_of_range);
    EXPECT_THROW(l.VX_GetBaseIndex(3), std::out_of_range);
    l.VX_Clear();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_FALSE(l.VX_ContainsKey("c"));
}

}  // namespace
}  // namespace Varnix
