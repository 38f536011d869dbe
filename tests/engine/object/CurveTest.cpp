#include "engine/object/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Pellor {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CurveTest, DefaultIsTheUnclampedStraightLine) {
    FloatCurve line;
    for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 0.8f, 1.0f, 2.5f}) EXPECT_FLOAT_EQ(line.Evaluate(t), t) << t;
}

TEST(CurveTest, HermiteSegmentsFollowTheirTangents) {
    // Flat tangents: the smooth step.
    FloatCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.75f), 0.84375f);
    // A bump: level ends, rising out of the first key, falling into the second.
    FloatCurve bump({{0, 0, 0, 4}, {2, 0, -4, 0}});
    EXPECT_FLOAT_EQ(bump.Evaluate(1), 2);  // h10 * dt * m0 + h11 * dt * m1 = 0.125*2*4 + (-0.125)*2*(-4)
    // Three keys: each segment uses its own pair.
    FloatCurve three({{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 0, 0, 0}});
    EXPECT_FLOAT_EQ(three.Evaluate(1), 10);
    EXPECT_FLOAT_EQ(three.Evaluate(2), 5);
}

TEST(CurveTest, EndsExtendAlongTheirTangentsOrHold) {
    FloatCurve c({{1, 2, 3, 0}, {2, 4, 0, -1}});
    EXPECT_FLOAT_EQ(c.Evaluate(0), -1);  // 2 + (0 - 1) * 3
    EXPECT_FLOAT_EQ(c.Evaluate(5), 1);   // 4 + (5 - 2) * -1
    FloatCurve flat({{0, 1, 0, 0}, {1, 3, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(-10), 1);
    EXPECT_FLOAT_EQ(flat.Evaluate(10), 3);
    // An infinite tangent is a step: the segment and the end hold.
    FloatCurve step({{0, 1, 0, kInf}, {1, 5, kInf, kInf}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 5);
    EXPECT_FLOAT_EQ(step.Evaluate(9), 5);
    FloatCurve single({{2, 7, 1, 1}});
    EXPECT_FLOAT_EQ(single.Evaluate(3), 8);
    EXPECT_FLOAT_EQ(single.Evaluate(1), 6);
}

TEST(CurveTest, EmptyCurvesAndNaNTimesGiveZero) {
    FloatCurve empty(std::vector<Keyframe>{});
    EXPECT_EQ(empty.Evaluate(0.5f), 0);
    EXPECT_EQ(FloatCurve().Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
    // A key without a time is dropped rather than breaking the order.
    FloatCurve c({{std::numeric_limits<float>::quiet_NaN(), 9, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, 1}});
    EXPECT_EQ(c.keys().size(), 2u);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
}

TEST(CurveTest, AuthoredAsAListOfKeysInAnyOrder) {
    Value authored(ValueList{
        Value(ValueTable{{"time", 1}, {"value", 1}}),
        Value(ValueTable{{"time", 0}, {"value", 0}, {"outTangent", 0}}),
    });
    FloatCurve c = Traits<FloatCurve>::FromValue(authored);
    ASSERT_EQ(c.keys().size(), 2u);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.15625f);  // missing tangents are flat
    FloatCurve again = Traits<FloatCurve>::FromValue(Traits<FloatCurve>::ToValue(c));
    EXPECT_FLOAT_EQ(again.Evaluate(0.75f), c.Evaluate(0.75f));
    // An empty list is a curve without keys; an absent one the default line.
    EXPECT_EQ(Traits<FloatCurve>::FromValue(Value(ValueList{})).keys().size(), 0u);
    EXPECT_FLOAT_EQ(Traits<FloatCurve>::FromValue(Value()).Evaluate(0.3f), 0.3f);
}

}  // namespace
}  // namespace Pellor
