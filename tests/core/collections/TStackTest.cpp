/*
 * Exercises a stack with a fixed amount of storage that refuses a push when full and warns about
 * it. Besides push and pop, it can remove or raise an element, cut itself down to one, and walk a
 * cursor from the top. Results are compared as strings from the bottom up, and the helper also
 * checks that vacated slots are cleared. Out of range calls are checked through their result, the
 * unchanged contents and the captured log.
 */
#include "core/collections/TStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/collections/LogCapture.h"

namespace Varnix {
// Lies outside the unnamed namespace so that the warning shows the name as Varnix.StackProbe.
struct StackProbe {};

namespace {

using Testing::LogCapture;

// The stack's elements from the bottom up, and that every slot above Count is empty.
std::string Contents(const TStack<std::string>& s) {
    std::string out;
    int i = 0;
    for (const std::string& e : s.Elements()) {
        // Elements spans the whole storage, not just the part in use. The index has already moved
        // on here, which is why the message subtracts 1.
        if (i++ < s.Count())
            out += e;
        else
            EXPECT_EQ(e, "") << "slot " << i - 1 << " above the top is not cleared";
    }
    return out;
}

void Fill(TStack<std::string>& s, const std::string& letters) {
    for (char c : letters) s.Push(std::string(1, c));
}

TEST(TStackTest, AFullStackRefusesAndWarnsWithTheElementTypesFullName) {
    LogCapture log;
    TStack<StackProbe*> s(3);
    StackProbe a, b, c, d;
    EXPECT_TRUE(s.Push(&a));
    EXPECT_TRUE(s.Push(&b));
    EXPECT_TRUE(s.Push(&c));
    EXPECT_FALSE(s.Push(&d));
    EXPECT_EQ(s.Count(), 3);
    EXPECT_NE(log.Warnings().find("TStack<Varnix.StackProbe> is Full[3]"), std::string::npos) << log.Warnings();

    // A refused value stays with the caller.
    TStack<std::unique_ptr<int>> owned(1);
    owned.Push(std::make_unique<int>(1));
    auto keep = std::make_unique<int>(2);
    // std::move is just a cast. The refused push must leave the pointer untouched, so keep still
    // owns its 2.
    EXPECT_FALSE(owned.Push(std::move(keep)));
    ASSERT_TRUE(keep);
    EXPECT_EQ(*keep, 2);
}

TEST(TStackTest, PopAndTopOfAnEmptyStackGiveTheDefault) {
    TStack<std::string> s(2);
    EXPECT_EQ(s.Pop(), "");
    EXPECT_EQ(s.GetTop(), "");
    EXPECT_EQ(s.Count(), 0);
    s.Push("a");
    s.Push("b");
    EXPECT_EQ(s.Peek(), "b");
    EXPECT_EQ(s.Pop(), "b");
    EXPECT_EQ(Contents(s), "a");
}

TEST(TStackTest, RemoveAtCountsFromEitherEnd) {
    // Positive positions count from the bottom starting at 1, negative ones from the top starting
    // at -1. In "abcde" 3 removes c, -1 removes e, and both 1 and -5 remove a. Position 0 names no
    // element and gets its own warning.
    struct Case {
        int index;
        bool result;
        const char* left;
        const char* warning;
    };
    const Case cases[] = {
        {1, true, "bcde", nullptr},
        {-1, true, "abcd", nullptr},
        {-5, true, "bcde", nullptr},
        {3, true, "abde", nullptr},
        {5, true, "abcd", nullptr},
        {6, false, "abcde", "TStack.RemoveAt(6) out of range,TotalCount[5]"},
        {-6, false, "abcde", "TStack.RemoveAt(-6) out of range,TotalCount[5]"},
        {0, false, "abcde", "TStack.RemoveAt(0) is Invalid"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TStack<std::string> s(8);
        Fill(s, "abcde");
        EXPECT_EQ(s.RemoveAt(c.index), c.result) << c.index;
        EXPECT_EQ(Contents(s), c.left) << c.index;
        if (c.warning) {
            EXPECT_NE(log.Warnings().find(c.warning), std::string::npos) << log.Warnings();
        }
    }
}

TEST(TStackTest, SetTopAtCutsTheStackDown) {
    // The element at the index becomes the top and whatever lay above it goes: -2 names d and
    // leaves "abcd". Unlike RemoveAt, 0 is accepted and acts like 1, leaving "a".
    struct Case {
        int index;
        bool result;
        const char* left;
    };
    const Case cases[] = {
        {2, true, "ab"},    {4, true, "abcd"}, {5, true, "abcde"}, {-1, true, "abcde"},
        {-2, true, "abcd"}, {-5, true, "a"},   {0, true, "a"},     {6, false, "abcde"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TStack<std::string> s(8);
        Fill(s, "abcde");
        EXPECT_EQ(s.SetTopAt(c.index), c.result) << c.index;
        EXPECT_EQ(Contents(s), c.left) << c.index;
        if (!c.result) {
            EXPECT_NE(log.Warnings().find("TStack.SetTopAt(6) out of range, TotalCount[5]"), std::string::npos);
        }
    }
    TStack<std::string> empty(3);
    // The leniency towards 0 needs an element to stand on, so an empty stack refuses it.
    EXPECT_FALSE(empty.SetTopAt(0));
    EXPECT_EQ(empty.Count(), 0);
}

TEST(TStackTest, MovingAndRemovingByValue) {
    TStack<std::string> s(8);
    Fill(s, "abc");
    // Raising a closes the gap it leaves, so "abc" becomes "bca". Doing it again changes nothing
    // but still succeeds.
    EXPECT_TRUE(s.SetTop("a"));
    EXPECT_EQ(Contents(s), "bca");
    EXPECT_TRUE(s.SetTop("a"));
    EXPECT_EQ(Contents(s), "bca");
    EXPECT_FALSE(s.SetTop("z"));

    EXPECT_TRUE(s.Remove("c"));
    EXPECT_EQ(Contents(s), "ba");
    EXPECT_FALSE(s.Remove("c"));
    EXPECT_TRUE(s.ContainsValue("a"));
    EXPECT_FALSE(s.CheckInStack("c"));

    TStack<std::string> t(8);
    Fill(t, "abcd");
    // The overload that takes a value cuts like the one that takes an index: b becomes the top,
    // and c and d go.
    EXPECT_TRUE(t.SetTopAt(std::string("b")));
    EXPECT_EQ(Contents(t), "ab");
    EXPECT_FALSE(t.SetTopAt(std::string("z")));

    TStack<StackProbe*> p(2);
    StackProbe x;
    p.Push(&x);
    // A null pointer is looked up like another value and is not found, so the stack keeps its
    // element.
    EXPECT_FALSE(p.SetTopAt(static_cast<StackProbe*>(nullptr)));
    EXPECT_TRUE(p.SetTopAt(&x));
}

TEST(TStackTest, TheCursorWalksFromTheTopDown) {
    TStack<std::string> s(8);
    Fill(s, "abcde");
    std::string seen;
    s.Seek(0);
    // Seek(0) already stands on the top element, so it must be read before the first move.
    // Otherwise e would be skipped.
    do seen += s.Current();
    while (s.MoveNext());
    EXPECT_EQ(seen, "edcba");

    // The cursor position counts down from the top, so 2 in "abcde" is c. Positions beyond either
    // end stop at the nearest element.
    s.Seek(2);
    EXPECT_EQ(s.Current(), "c");
    s.Seek(99);
    EXPECT_EQ(s.Current(), "a");
    s.Seek(-4);
    EXPECT_EQ(s.Current(), "e");

    LogCapture log;
    TStack<std::string> empty(4);
    empty.Seek(0);
    EXPECT_EQ(empty.Current(), "");
    EXPECT_NE(log.Errors().find("StackIdxPrr is out of Index"), std::string::npos);

    TStack<std::string> none(0);  // no storage at all: the cursor must not reach into it
    EXPECT_EQ(none.Current(), "");
}

TEST(TStackTest, EnumerationCoversEverySlotAndMaxCountStaysWithinTheStorage) {
    TStack<std::string> s(4);
    Fill(s, "a");
    // Iteration runs over the four slots of the storage, although just one is in use.
    std::vector<std::string> slots(s.begin(), s.end());
    EXPECT_EQ(slots, (std::vector<std::string>{"a", "", "", ""}));

    // The limit may shrink and grow within the 4 slots allocated, but not beyond them, and a
    // negative limit becomes 0. With a limit of 2, b still fits beside a and c is refused.
    s.setMaxCount(10);
    EXPECT_EQ(s.MaxCount(), 4);
    s.setMaxCount(2);
    EXPECT_TRUE(s.Push("b"));
    EXPECT_FALSE(s.Push("c"));
    s.setMaxCount(-1);
    EXPECT_EQ(s.MaxCount(), 0);

    s.Clear();
    // The helper also checks that the slots which held a and b are now empty.
    EXPECT_EQ(Contents(s), "");
}

}  // namespace
}  // namespace Varnix
