#include "core/log/StackSymbols.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace Varnix;

long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * 4;
}

__attribute__((noinline)) std::string StackHere() {
    std::string s = StackSymbols::Describe(0);
    asm volatile("" ::: "memory");
    return s;
}

TEST(StackSymbols, NamesAndLinesComeFromAChildAndAreKeptPerAddress) {
    long before = ResidentKb();
    int lookups = StackSymbols::ChildLookups();
    std::string stacks[2];
    int asked[2];
    for (int i = 0; i < 2; ++i) {
        stacks[i] = StackHere();
        asked[i] = StackSymbols::ChildLookups() - lookups;
    }
    const std::string& first = stacks[0];
    // The innermost frame is the caller's, with its line.
    std::string inner = first.substr(0, first.find('\n'));
    ASSERT_NE(inner.find(".StackHere:"), std::string::npos) << first;
    EXPECT_EQ(inner.substr(inner.size() - 3), ":20") << "its line";
    EXPECT_NE(first.find("\t.main:"), std::string::npos) << "the walk reaches main";
    EXPECT_EQ(first.back(), '\n');
    // Reading the debug information happened in a child: this process did not take on its
    // tables (tens of megabytes when read here).
    EXPECT_LT(ResidentKb() - before, 4096);
    // The same call site again needs no child, and reads the same.
    EXPECT_EQ(asked[0], 1);
    EXPECT_EQ(asked[1], 1);
    EXPECT_EQ(stacks[1], first);
}

TEST(StackSymbols, TheSkipDropsInnerFrames) {
    std::string all = StackSymbols::Describe(0);
    std::string fewer = StackSymbols::Describe(1);
    ASSERT_FALSE(fewer.empty());
    // The one dropped is this test's own frame; the rest is the same walk.
    EXPECT_EQ(all.rfind("\t.TestBody:", 0), 0u) << all;
    EXPECT_EQ(fewer.find(".TestBody:"), std::string::npos) << fewer;
    EXPECT_EQ(all.substr(all.find('\n') + 1), fewer);
}

}  // namespace
