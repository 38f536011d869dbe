/*
 * Pins the numeric behaviour of the static maths helpers: distances, angles, directions, damping,
 * random points, text widths, bit operations and colours. Most checks call a helper directly with
 * hand-worked values. The damping and random tests also depend on process-wide state, the frame
 * time and the random seed, so they set it themselves before each group of calls. A last test
 * looks the operations up through the class information that scripts use.
 */
#include "core/math/MathX.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Random.h"
#include "engine/object/Time.h"

using Pellor::Vector2;
using Pellor::Vector3;
using Varnix::MathX;

namespace {

// Compares each component with an absolute tolerance, for results that pass through sines, cosines
// or square roots and so carry rounding. Exact results use EXPECT_EQ instead.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(MathXTest, DistancesAndPointsOnTheWay) {
    EXPECT_FLOAT_EQ(MathX::VX_Distance({0, 0, 0}, {3, 4, 0}), 5);
    EXPECT_FLOAT_EQ(MathX::VX_DistanceSquare({0, 0, 0}, {3, 4, 0}), 25);
    // The vertical distance is the size of the y difference alone, |1 - (-2)| = 3. The horizontal
    // one leaves y out: 3 and 4 give 5, whatever the 7.
    EXPECT_FLOAT_EQ(MathX::VX_DistanceOfVertical({0, 1, 0}, {5, -2, 9}), 3);
    EXPECT_FLOAT_EQ(MathX::VX_DistanceOfHorizontal({0, 0, 0}, {3, 7, 4}), 5);

    // The result lies the given distance from the second point towards the first, and no further
    // than the first: 3 of 10 gives x = 3, while 20 of 10 stops at x = 10. VX_DirectPoint measures
    // the same way but has no such stop.
    ExpectNear(MathX::VX_InterPoint({10, 0, 0}, {0, 0, 0}, 3), {3, 0, 0});
    ExpectNear(MathX::VX_InterPoint({10, 0, 0}, {0, 0, 0}, 20), {10, 0, 0});
    ExpectNear(MathX::VX_DirectPoint({0, 0, 10}, {0, 0, 0}, 4), {0, 0, 4});
    ExpectNear(MathX::VX_DirectPoint({0, 0, 1}, {0, 0, 0}, 4), {0, 0, 4});  // beyond the source
    ExpectNear(MathX::VX_Foward({1, 1, 1}, {1, 1, 5}), {0, 0, 1});
    // Directions of length 0.00001 or less are zero.
    EXPECT_EQ(MathX::VX_Foward({1, 1, 1}, {1, 1, 1.000001f}), Vector3::zero());
    // Two equal points have no direction between them, so the result is the second point itself,
    // not NaN from dividing by a zero length.
    EXPECT_EQ(MathX::VX_DirectPoint({0, 0, 0}, {0, 0, 0}, 4), Vector3::zero());
}

TEST(MathXTest, AnglesStayBelow360) {
    struct Case {
        float in, normalize, normal;
    } cases[] = {
        {-30, 330, 330},
        {370, 10, 10},
        {720, 0, 0},
        {360, 0, 0},
        {0, 0, 0},
        {0.0000005f, 0.0000005f, 0},
        // A tiny negative angle plus 360 rounds to 360 in float: it comes out as 0.
        {-1e-6f, 0, 0},
        {-0.00001f, 0, 0},
        {-720.00001f, 0, 0},
    };
    // The two functions differ for tiny positive angles: 0.0000005 is kept by VX_NormalizeAngle
    // and becomes 0 in VX_NormalAngle. The range checks matter because 360 itself would be a
    // second name for 0.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathX::VX_NormalizeAngle(c.in), c.normalize) << c.in;
        EXPECT_FLOAT_EQ(MathX::VX_NormalAngle(c.in), c.normal) << c.in;
        EXPECT_LT(MathX::VX_NormalizeAngle(c.in), 360.0f);
        EXPECT_GE(MathX::VX_NormalizeAngle(c.in), 0.0f);
    }
    EXPECT_FLOAT_EQ(MathX::VX_ClampNormalAngle(10, 350), 340);  // not the shorter way round
    EXPECT_FLOAT_EQ(MathX::VX_EulerGap({350, 0, 0}, {10, 0, 0}), 340);
    // The sum is signed, so axes can cancel: x gives 10 - 20 = -10, y gives 180, as -90 brought to
    // 270 less 90 does, and z gives 5, in total 175.
    EXPECT_FLOAT_EQ(MathX::VX_EulerGap({10, -90, 5}, {20, 90, 0}), -10 + 180 + 5);
}

TEST(MathXTest, EulerAnglesOfDirections) {
    struct Case {
        Vector3 forward, euler;
    } cases[] =
        {
            {{0, 0, 1}, {0, 0, 0}},      {{1, 0, 0}, {0, 90, 0}},  {{0, 0, -1}, {0, 180, 0}},
            {{-1, 0, 0}, {0, 270, 0}},   {{0, -1, 1}, {45, 0, 0}}, {{0, 1, 1}, {315, 0, 0}},
            {{0, -5, 0}, {90, 0, 0}},    {{0, 0, 0}, {0, 0, 0}},   {{0, 0, 1e-6f}, {0, 0, 0}},
            {{-1e-7f, 0, 1}, {0, 0, 0}},  // just left of +z: a heading of -0.0000057 is 0, never 360
        };
    // Each case is checked in three ways: the expected angles, the range from 0 up to but not
    // including 360, and the round trip through VX_RotateForward. The round trip is left out for
    // directions too short to normalise, such as 1e-6.
    for (const Case& c : cases) {
        Vector3 e = MathX::VX_EulerAngle(c.forward);
        ExpectNear(e, c.euler);
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Turning +z by these angles gives the direction back.
        if (c.forward.sqrMagnitude() > 1e-10f)
            ExpectNear(MathX::VX_RotateForward({0, 0, 1}, e), c.forward.normalized());
    }
    // With two points the direction runs from the first to the second, here +x, which is a heading
    // of 90.
    ExpectNear(MathX::VX_EulerAngle({1, 1, 1}, {2, 1, 1}), {0, 90, 0});

    // This heading comes out as zero or negative: +x and -x both give -90, so a caller cannot tell
    // the two sides apart by it. Height is ignored, so a target straight above gives 0.
    ExpectNear(MathX::VX_HorizontalEular({0, 0, 0}, {1, 0, 0}), {0, -90, 0});
    ExpectNear(MathX::VX_HorizontalEular({0, 0, 0}, {-1, 0, 0}), {0, -90, 0});
    ExpectNear(MathX::VX_HorizontalEular({0, 0, 0}, {0, 0, -1}), {0, -180, 0});
    ExpectNear(MathX::VX_HorizontalEular({0, 0, 0}, {0, 5, 0}), {0, 0, 0});
}

TEST(MathXTest, IncludedAngleIsClampedForNearlyEqualDirections) {
    EXPECT_FLOAT_EQ(MathX::VX_IncludedAngle({1, 0, 0}, {0, 0, 1}), 90);
    EXPECT_FLOAT_EQ(MathX::VX_IncludedAngle({1, 0, 0}, {-1, 0, 0}), 180);
    // The rounded cosine of these exceeds 1; the arc cosine of it must still be a number.
    Vector3 a{0.57735026f, 0.57735026f, 0.57735026f};
    // The tolerance is wide because the arc cosine is steep near 1: a cosine one float step below
    // 1, about 6e-8 less, already gives an angle of about 0.02 degrees. The negated vector tests
    // the other end, where the cosine may fall below -1.
    for (Vector3 b : {a, a * 3.0f, Vector3{0.1f, 0.2f, 0.3f}}) {
        float angle = MathX::VX_IncludedAngle(b, b);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, 0, 0.05f);
        EXPECT_FALSE(std::isnan(MathX::VX_IncludedAngle(b, -b)));
    }
    // A zero vector has no angle to anything; the answer is 0 and not NaN.
    EXPECT_EQ(MathX::VX_IncludedAngle({0, 0, 0}, {1, 0, 0}), 0);
}

TEST(MathXTest, TurnsAboutTheVerticalAxis) {
    ExpectNear(MathX::VX_RotateForward(Vector3{0, 0, 1}, 90.0f), {1, 0, 0});               // +z towards +x
    ExpectNear(MathX::VX_DegForward({0, 0, 2}, -90), {-2, 0, 0});                          // length kept
    ExpectNear(MathX::VX_RotateForward(Vector3{0, 0, 2}, Vector3{0, 90, 0}), {1, 0, 0});   // unit length
    ExpectNear(MathX::VX_RotateForward(Vector3{0, 0, 1}, Vector3{90, 0, 0}), {0, -1, 0});  // pitches down
    EXPECT_EQ(MathX::VX_RotateForward(Vector3{0, 0, 0}, Vector3{0, 90, 0}), Vector3::zero());
}

TEST(MathXTest, SmoothDampApproachesAndStopsAtTheTarget) {
    // No engine frame runs here, so the frame time is set by hand. The 120 steps make 2 seconds,
    // ten times the smooth time of 0.2. The velocity must be the same variable on each call, since
    // the function reads it and writes it back.
    Pellor::Time::deltaTime = 1.0f / 60;
    Vector3 pos{0, 0, 0}, vel{0, 0, 0};
    Vector3 target{10, -10, 0};
    for (int i = 0; i < 120; ++i) {
        Vector3 next = MathX::VX_SmoothDamp3(pos, target, vel, 0.2f);
        EXPECT_LE(next.x, 10.0f);  // never overshoots
        EXPECT_GE(next.x, pos.x);
        pos = next;
    }
    ExpectNear(pos, target, 1e-3f);
    // A step that would pass the target stops on it, at rest.
    Vector3 fast{100, -100, 0};
    // At 100 per second a frame of 1/60 covers about 1.67, more than the distance of 1 left on
    // each axis, so the stop at the target has to act. Clearing the velocity keeps the next step
    // from leaving the target again.
    EXPECT_EQ(MathX::VX_SmoothDamp3({0, 0, 5}, {1, -1, 5}, fast, 0.2f), Vector3(1, -1, 5));
    EXPECT_EQ(fast, Vector3::zero());

    // A paused frame moves nothing and keeps every number finite, even a tiny smooth time.
    Pellor::Time::deltaTime = 0;
    Vector3 v{3, 0, 0};
    // Smooth time and frame time are both zero, so an unguarded division by either would give
    // infinity or NaN. The position is compared exactly: floats near 1e8 are 8 apart, and
    // rebuilding it from differences could shift it.
    Vector3 still = MathX::VX_SmoothDamp3({1e8f, 1, 2}, {1, 1, 0}, v, 0);
    EXPECT_EQ(still, Vector3(1e8f, 1, 2));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));

    // Angles go the short way: from 350 to 10 rises through 360.
    Pellor::Time::deltaTime = 1.0f / 60;
    Vector3 angVel{0, 0, 0};
    Vector3 a = MathX::VX_SmoothAngleDamp3({350, 0, 0}, {10, 0, 0}, angVel, 0.1f);
    EXPECT_GT(a.x, 350.0f);
    EXPECT_GT(angVel.x, 0.0f);
    // The frame time is shared by the whole process, so it does not stay at 1/60 for tests that
    // run later.
    Pellor::Time::deltaTime = 0;
}

TEST(MathXTest, RandomPointsLieInTheSector) {
    // A fixed seed makes the 500 draws the same on each run, so a failure can be repeated.
    Pellor::Random::InitState(42);
    Vector3 origin{1, 0, 1};
    for (int i = 0; i < 500; ++i) {
        // The angle is the full width of the sector, so 90 allows 45 to either side. The outer
        // radius comes before the inner one, and the forward vector's length of 3 does not scale
        // the result.
        Vector3 p = MathX::VX_RandPointInRad(origin, {0, 0, 3}, 90, 5, 2);
        Vector3 d = p - origin;
        EXPECT_NEAR(d.y, 0, 1e-5f);
        float r = d.magnitude();
        EXPECT_GE(r, 2 - 1e-4f);
        EXPECT_LE(r, 5 + 1e-4f);
        EXPECT_LE(MathX::VX_IncludedAngle(d, {0, 0, 1}), 45 + 1e-2f);
    }
    // The same seed gives the same points: distance first, angle second.
    Pellor::Random::InitState(7);
    Vector3 first = MathX::VX_RandPointInRad(origin, {0, 0, 1}, 60, 4, 1);
    Pellor::Random::InitState(7);
    float d = Pellor::Random::Range(1.0f, 4.0f);
    float angle = Pellor::Random::Range(-30.0f, 30.0f);
    // Rebuilds the point from the two draws: +z is turned by the angle, scaled by the distance and
    // moved to the origin. Swapping the draws would change what a given seed produces.
    ExpectNear(first, origin + MathX::VX_RotateForward(Vector3{0, 0, 1}, angle) * d, 1e-5f);
}

TEST(MathXTest, ShapesVectorsAndProducts) {
    Pellor::Rect rect{0, 0, 10, 5};
    EXPECT_TRUE(MathX::VX_CheckInRect({5, 2}, rect));
    // Four of these points lie exactly on a side and one lies outside; the border does not belong
    // to the rectangle.
    for (Vector2 edge : {Vector2{0, 2}, Vector2{10, 2}, Vector2{5, 0}, Vector2{5, 5}, Vector2{11, 2}})
        EXPECT_FALSE(MathX::VX_CheckInRect(edge, rect));
    EXPECT_FALSE(MathX::VX_CheckInCube({0, 0, 0}, {-1, -1, -1}, {1, 1, 1}));
    EXPECT_TRUE(MathX::VX_VectorEquals(Vector2{1, 2}, Vector2{1, 2}));
    // The comparison has no tolerance: 3.0000005f is just two float steps above 3 and already
    // counts as different.
    EXPECT_FALSE(MathX::VX_VectorEquals(Vector3{1, 2, 3}, Vector3{1, 2, 3.0000005f}));
    EXPECT_FLOAT_EQ(MathX::VX_VectorScaleSize({1, 2, 3}), 2);
    EXPECT_EQ(MathX::VX_MulVector2({2, 3}, {4, 5}), Vector2(8, 15));
    EXPECT_EQ(MathX::VX_MulVector3({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(MathX::VX_MulVector4({1, 2, 3, 4}, {2, 2, 2, 2}), Pellor::Vector4(2, 4, 6, 8));
}

TEST(MathXTest, TextWidthsHashesBitsAndColours) {
    struct Width {
        const char* text;
        int width;
    } widths[] = {
        {"", 0}, {"ab", 2}, {"ab中文", 6}, {"é", 1}, {"😀", 4}, {"a\xFF", 3},
    };
    // The width is neither bytes nor characters: é takes two bytes but counts 1, each Chinese
    // character counts 2, the emoji 4 and a stray invalid byte 2. So "ab中文" is 2 + 2 * 2 = 6.
    for (const Width& w : widths) EXPECT_EQ(MathX::VX_GetStringByteLenUtf8(w.text), w.width) << w.text;

    // MD5("abc") begins 90 01 50 98.
    EXPECT_EQ(MathX::VX_GetHashCode("abc"), 0x98500190u);
    EXPECT_NE(MathX::VX_GetHashCode("abd"), MathX::VX_GetHashCode("abc"));

    EXPECT_EQ(MathX::VX_BitAdd(4, 1), 5);
    EXPECT_EQ(MathX::VX_BitSub(6, 2), 4);
    // When the values share a bit the result is their exclusive or, so bits found just in the
    // second are set: 1 and 3 give 2. Without a shared bit the first value is returned, as 4 and 2
    // show.
    EXPECT_EQ(MathX::VX_BitSub(1, 3), 2);
    EXPECT_EQ(MathX::VX_BitSub(4, 2), 4);
    int32_t sign = INT32_MIN;
    EXPECT_EQ(MathX::VX_BitSub(sign | 1, sign), sign | 1);  // the AND is negative: unchanged

    Pellor::Color red = MathX::VX_GetColor(int64_t{0xFF0000FF});  // as a script writes it
    EXPECT_EQ(red, Pellor::Color(1, 0, 0, 1));
    // The same 32 bits read as a signed number give -16776961 once widened. The colour must match,
    // so the upper half of the 64-bit value cannot count.
    EXPECT_EQ(MathX::VX_GetColor(int64_t{static_cast<int32_t>(0xFF0000FFu)}), red);
    EXPECT_EQ(MathX::VX_GetColor(std::string_view("FF0000")), red);
}

TEST(MathXTest, ScriptsSeeEveryOperationWithoutThePrefix) {
    const Pellor::ClassInfo& cls = MathX::StaticClass();
    EXPECT_EQ(cls.scriptModule(), "Varnix");
    // Scripts find operations by these names at run time, so a renamed or unregistered one shows
    // up here and not as a failed lookup in a script.
    for (const char* name : {"Distance", "EulerAngle", "RotateForward", "SmoothDamp3", "GetStringByteLenUtf8",
                             "GetHashCode", "BitSub", "GetColor", "VectorEquals"})
        EXPECT_NE(cls.FindMethod(name), nullptr) << name;
    EXPECT_NE(cls.FindMethod("RotateForward", 2), nullptr);
    EXPECT_EQ(cls.FindMethod("VX_Distance"), nullptr);
}
