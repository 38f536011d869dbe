/*
 * Exercises a linked list that adds at the head and draws its nodes from a free list shared by the
 * lists of one element type. The free node count tells the tests whether a node was given back or
 * reused. Much of the work goes into walks: the predicate answers true to keep a value and false
 * to drop it, and it may change the list it is walking. Results are compared as strings of letters
 * read from the head.
 */
#include "core/collections/NList.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>

namespace Varnix {
namespace {

using Str = char;

// Reads from the head, so a list filled with "abc" gives "cba".
std::string Contents(const NList<Str>& l) {
    std::string out;
    for (int i = 0; i < l.Count(); ++i) out += l.VX_Find(i);
    return out;
}

NList<Str>& Fill(NList<Str>& l, const std::string& letters) {
    for (char c : letters) l.VX_Add(c);
    return l;
}

class NListTest : public testing::Test {
protected:
    // The free list belongs to the type and outlives a single list. Without this, nodes left by
    // one test would upset the exact counts in the next.
    void SetUp() override { NCollector<Str>::VX_ClearBuffer(); }
    void TearDown() override { NCollector<Str>::VX_ClearBuffer(); }
};

TEST_F(NListTest, TheValueAddedLastIsTheHead) {
    NList<Str> l;
    Fill(l, "abc");
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.VX_Find(0), 'c');
    // An index below zero gives the head, while one past the end gives the default value.
    EXPECT_EQ(l.VX_Find(-4), 'c');
    EXPECT_EQ(l[2], 'a');
    EXPECT_EQ(l.VX_Find(3), '\0');
    EXPECT_TRUE(l.VX_Exist('b'));
    EXPECT_EQ(l.VX_Pop(), 'c');
    EXPECT_EQ(Contents(l), "ba");
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 1);
    l.VX_Add('d');
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 0) << "the node is reused";

    NList<Str> empty;
    EXPECT_EQ(empty.VX_Pop(), '\0');
    empty.VX_Remove('a');
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(NListTest, RemoveTakesOutEveryEqualValue) {
    NList<Str> l;
    Fill(l, "abcab");
    l.VX_Remove('b');
    EXPECT_EQ(Contents(l), "aca");
    l.VX_Remove('a');
    EXPECT_EQ(Contents(l), "c");
    // Two nodes from the b values and two from the a values.
    EXPECT_EQ(l.BufferCount(), 4);
}

TEST_F(NListTest, AKeepPredicateWalkRemovesTheRejected) {
    NList<Str> l;
    Fill(l, "abcde");
    std::string seen;
    // The rejected letters cover two positions: e is the head and b lies in the middle. Both are
    // still passed to the predicate.
    l.VX_NForeach([&](Str v) {
        seen += v;
        return v != 'b' && v != 'e';
    });
    EXPECT_EQ(seen, "edcba");
    EXPECT_EQ(Contents(l), "dca");
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 2);

    // The three values left join the two nodes already free, which makes 5.
    l.VX_NForeach([](Str) { return false; });
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 5);
    l.VX_NForeach(nullptr);
}

// Entities spawn and release entities from inside the walk's predicate.
TEST_F(NListTest, APredicateMayAddAndRemoveDuringTheWalk) {
    // Each case starts from "abc", so the walk meets c, b, a. The field seen holds the values
    // handed to the predicate, left the contents from the head afterwards.
    struct Case {
        const char* name;
        std::function<bool(NList<Str>&, const Str&)> predicate;
        const char* seen;
        const char* left;
        int count;
    };
    const Case cases[] = {
        {"adds while its head is rejected",
         [](NList<Str>& l, const Str& v) {
             // x goes in ahead of c, so c is no longer the head when it is rejected. Unlinking it
             // must leave x in place, and x is not visited.
             if (v == 'c') l.VX_Add('x');
             return v != 'c';
         },
         "cba", "xba", 3},
        {"adds while rejecting every value",
         [](NList<Str>& l, const Str& v) {
             // C, B and A are added at the head in turn, behind the walk. They are not visited,
             // and they end up as "ABC".
             l.VX_Add(static_cast<char>(v - 'a' + 'A'));
             return false;
         },
         "cba", "ABC", 3},
        {"removes the value after it",
         [](NList<Str>& l, const Str& v) {
             // b leaves before its turn, so the step after c must lead to a.
             if (v == 'c') l.VX_Remove('b');
             return true;
         },
         "ca", "ca", 2},
        {"removes itself and reuses its node",
         [](NList<Str>& l, const Str& v) {
             if (v == 'b') {
                 // b is already gone when the predicate rejects it. That late rejection must not
                 // take out y or a neighbour instead.
                 l.VX_Remove('b');
                 l.VX_Add('y');
             }
             return v != 'b';
         },
         "cba", "yca", 3},
        {"removes the kept value before it, then is rejected",
         [](NList<Str>& l, const Str& v) {
             // c was kept and is the node before b. Once it is removed, a remembered predecessor
             // would no longer be part of the list when b is unlinked.
             if (v == 'b') l.VX_Remove('c');
             return v != 'b';
         },
         "cba", "a", 1},
        {"clears the list",
         [](NList<Str>& l, const Str& v) {
             // Keeping the value afterwards must not bring it back, and the walk ends after c.
             l.VX_Clear();
             return true;
         },
         "c", "", 0},
        {"pops the head from the middle of the walk",
         [](NList<Str>& l, const Str& v) {
             // Pop removes c, which the walk has already passed. b becomes the head and then
             // precedes the rejected a.
             if (v == 'b') l.VX_Pop();
             return v != 'a';
         },
         "cba", "b", 1},
    };
    for (const Case& c : cases) {
        NCollector<Str>::VX_ClearBuffer();
        NList<Str> l;
        Fill(l, "abc");
        std::string seen;
        l.VX_NForeach([&](Str v) {
            seen += v;
            return c.predicate(l, v);
        });
        EXPECT_EQ(seen, c.seen) << c.name;
        EXPECT_EQ(Contents(l), c.left) << c.name;
        EXPECT_EQ(l.Count(), c.count) << c.name;
        // Once the walk is over the nodes that left are free; taking every free node and
        // more must leave the list as it was.
        NList<Str> other;
        for (int i = 0; i < NCollector<Str>::StaticBufferCount() + 2; ++i) other.VX_Add('n');
        EXPECT_EQ(Contents(l), c.left) << c.name << ": a recycled node is still in use";
    }
}

TEST_F(NListTest, WalksNestAndSurviveAThrowingPredicate) {
    NList<Str> l;
    Fill(l, "abc");
    std::string inner;
    // The inner walk runs in full while the outer one stands on c. It drops a, which the outer
    // walk has yet to reach.
    l.VX_NForeach([&](Str v) {
        if (v == 'c')
            l.VX_NForeach([&](Str w) {
                inner += w;
                return w != 'a';
            });
        return true;
    });
    EXPECT_EQ(inner, "cba");
    EXPECT_EQ(Contents(l), "cb");

    // c is removed before the throw, so the walk is left with a node to give back while the
    // exception passes through. With the node of a from the nested walk, that makes 2 free nodes.
    EXPECT_THROW(l.VX_NForeach([&](Str v) -> bool {
        l.VX_Remove('c');
        throw std::runtime_error("script error");
    }),
                 std::runtime_error);
    EXPECT_EQ(Contents(l), "b");
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 2) << "the removed node was given back on the way out";
}

TEST_F(NListTest, SelectAndForeachClear) {
    NList<Str> l;
    Fill(l, "abc");
    // The search runs from the head: c fails the test and b is the first match.
    EXPECT_EQ(l.VX_Select([](Str v) { return v < 'c'; }), 'b');
    EXPECT_EQ(l.VX_Select([](Str) { return false; }), '\0');
    EXPECT_EQ(l.VX_Select(nullptr), '\0');

    std::string seen;
    l.VX_NForeachClear([&](Str v) {
        seen += v;
        // True would keep the value in VX_NForeach, but here the list ends up empty all the same.
        return true;
    });
    EXPECT_EQ(seen, "cba");
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 3);
}

TEST_F(NListTest, DisposingOneListEmptiesTheFreeListOfTheWholeType) {
    NList<Str> a, b;
    Fill(a, "xyz");
    Fill(b, "pq");
    // Leaves one free node that came from b. Disposing a must drop it along with a's own nodes,
    // yet leave the node that b still uses.
    b.VX_Pop();
    a.Dispose();
    EXPECT_EQ(NCollector<Str>::StaticBufferCount(), 0);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(Contents(b), "p");
}

}  // namespace
}  // namespace Varnix
