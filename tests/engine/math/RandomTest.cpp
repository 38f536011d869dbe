/*
 * Checks the shared static generator behind Random: repeatable sequences for a seed, the bounds
 * and spread of its draws, and use from two threads. Tests that depend on a sequence seed it
 * first, since draws made elsewhere move the same state on.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

using Pellor::Random;

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random::InitState(1234);
    std::vector<float> first;
    // Mixing both kinds of draw checks that they repeat together; the second loop must call them
    // in the same order.
    for (int i = 0; i < 20; ++i) first.push_back(i % 2 ? Random::value() : static_cast<float>(Random::Range(0, 100)));
    Random::InitState(1234);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(i % 2 ? Random::value() : static_cast<float>(Random::Range(0, 100)), first[i]);
    Random::InitState(1235);
    EXPECT_NE(Random::value(), first[1]);
}

TEST(RandomTest, WholeNumbersAreHalfOpenAndEven) {
    Random::InitState(99);
    int counts[6] = {};
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        int v = Random::Range(1, 7);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 7);
        ++counts[v - 1];
    }
    // Each of the six values is expected 10000 times, give or take 1000.
    for (int c : counts) EXPECT_NEAR(c, draws / 6, draws / 60);  // within 10%

    // An empty or reversed whole-number range gives its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, more than an int can hold.
        int v = Random::Range(INT_MIN, INT_MAX);  // the widest span does not overflow
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatsIncludeBothEnds) {
    Random::InitState(5);
    // Each starts at the opposite end, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        // Unlike whole numbers, reversed float bounds still span the range.
        float s = Random::Range(3.0f, -2.0f);  // either order
        ASSERT_GE(s, -2.0f);
        ASSERT_LE(s, 3.0f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, ThreadedDrawsAreSafe) {
    auto draw = [] {
        for (int i = 0; i < 20000; ++i) {
            int v = Random::Range(0, 10);
            if (v < 0 || v >= 10) std::abort();
        }
    };
    std::thread a(draw), b(draw);
    a.join();
    b.join();
}
