#include "core/math/LerpBase.h"

#include <gtest/gtest.h>

#include <cmath>

using Varnix::LerpNumber;
using Varnix::LerpPoint;
using Varnix::LerpVector;

// The step that passes the duration gives false and keeps the value of the step before:
// motions stop just short of their target unless a step lands on the duration exactly.
TEST(LerpBaseTest, TheStepPastTheDurationStopsShort) {
    LerpNumber n;
    n.Reset(0, 10, 1);
    EXPECT_TRUE(n.VX_Run(0.5f));
    EXPECT_FLOAT_EQ(n.current(), 5);
    EXPECT_TRUE(n.VX_Run(0.5f));
    EXPECT_FLOAT_EQ(n.current(), 10);
    EXPECT_FALSE(n.VX_Run(0.5f));
    EXPECT_FLOAT_EQ(n.progress(), 1);
    EXPECT_FLOAT_EQ(n.current(), 10);

    n.Reset(0, 10, 1);
    EXPECT_TRUE(n.VX_Run(0.6f));
    EXPECT_FLOAT_EQ(n.current(), 6);
    EXPECT_FALSE(n.VX_Run(0.6f));
    EXPECT_FLOAT_EQ(n.progress(), 1);
    EXPECT_FLOAT_EQ(n.current(), 6);

    // Reset() restarts the clock only; the path stays.
    n.Reset();
    EXPECT_TRUE(n.VX_Run(0.25f));
    EXPECT_FLOAT_EQ(n.current(), 2.5f);
    n.setTarget(20);
    EXPECT_TRUE(n.VX_Run(0.25f));
    EXPECT_FLOAT_EQ(n.current(), 10);
}

TEST(LerpBaseTest, AClockWithoutDurationNeverRuns) {
    for (float d : {0.0f, 0.0001f, -1.0f, NAN}) {
        LerpNumber n;
        n.Reset(3, 10, d);
        EXPECT_FALSE(n.VX_Run(0.5f)) << d;
        EXPECT_EQ(n.progress(), 0) << d;
        EXPECT_EQ(n.current(), 3) << d;
    }
}

TEST(LerpBaseTest, PointsAndVectorsMovePerComponent) {
    LerpPoint p;
    p.Reset({0, 0}, {4, -8}, 2);
    EXPECT_TRUE(p.VX_Run(0.5f));
    EXPECT_EQ(p.current(), Pellor::Vector2(1, -2));

    LerpVector v;
    v.Reset({1, 1, 1}, {1, 3, 5}, 0.1f);
    EXPECT_EQ(v.current(), Pellor::Vector3(1, 1, 1));
    EXPECT_TRUE(v.VX_Run(0.05f));
    EXPECT_FLOAT_EQ(v.current().y, 2);
    EXPECT_FLOAT_EQ(v.current().z, 3);
    EXPECT_FLOAT_EQ(v.duration(), 0.1f);
    EXPECT_EQ(v.source(), Pellor::Vector3(1, 1, 1));
    EXPECT_EQ(v.target(), Pellor::Vector3(1, 3, 5));
}
