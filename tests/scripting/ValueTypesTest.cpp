// The value-type scripts as the binding layer runs them: their maths against the engine's,
// their operators and properties, and engine values crossing into Lua and back.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "binding/BuiltinBytecode.h"
#include "binding/Convert.h"
#include "binding/ScriptState.h"
#include "core/math/MathX.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"

using namespace Pellor;
using Pellor::Script::ScriptState;

namespace {

// The binding layer's order.
constexpr const char* kScripts[] = {"Mathf",     "Vector3", "Quaternion", "Vector2",    "Vector4",
                                    "Color",     "Ray",     "Bounds",     "RaycastHit", "Touch",
                                    "LayerMask", "Plane",   "typeof",     "ValueType",  "BindingFlags"};

// These turn engine values into plain lists of doubles, so that one Distance can compare vectors,
// rotations and single numbers. The order x, y, z, w is the order in which Numbers reads the
// fields of a Lua table.
std::vector<double> Floats(Vector3 v) { return {v.x, v.y, v.z}; }
std::vector<double> Floats(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
std::vector<double> Floats(float f) { return {f}; }
std::vector<double> Floats(int32_t i) { return {static_cast<double>(i)}; }

// Loads the built-in value-type scripts into a new state for each test and offers several ways to
// read a Lua result. Push leaves it on the stack, Eval and Text convert it through the binding
// layer, and Numbers reads it directly, so the values keep Lua's double precision.
class ValueTypes : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kScripts) {
            std::string path = std::string(VARNIX_BUILTIN_DIR) + "/Lua/" + name + ".lua";
            // A script may leave results on the stack, so the height is restored after each load.
            // A failed load ends SetUp, and the test body is then skipped.
            int top = lua_gettop(L());
            ASSERT_EQ(state.LoadFile(path, name, 0, 0), 0) << name << ": " << lua_tostring(L(), -1);
            lua_settop(L(), top);
        }
        // Comes after the loop because it works on the type tables that the scripts create.
        state.BindValueTypes();
    }
    // The scene and the delta time are shared by the process, so objects and time steps set by one
    // test are cleared before the next.
    void TearDown() override {
        Scene::Get().Clear();
        Time::deltaTime = 0;
    }
    lua_State* L() const { return state.L(); }

    // Runs `return <code>` and leaves its one result on the stack; fails the test on an error.
    bool Push(const std::string& code) {
        // A chunk that does not compile is never called. On failure the error message is popped,
        // so the caller has something to pop only when the result is true.
        if (luaL_loadstring(L(), ("return " + code).c_str()) != 0 || lua_pcall(L(), 0, 1, 0) != 0) {
            ADD_FAILURE() << code << ": " << lua_tostring(L(), -1);
            lua_pop(L(), 1);
            return false;
        }
        return true;
    }
    // After an error, which Push has already reported, the caller gets an empty Value and can go
    // on. The conversion happens before the pop, while the Lua value is still on the stack.
    Value Eval(const std::string& code) {
        if (!Push(code)) return Value();
        Value v = Script::ToValue(L(), -1);
        lua_pop(L(), 1);
        return v;
    }
    // Braces around several expressions let one call check them all: the Lua list comes back as
    // text such as "[true, false]".
    std::string Text(const std::string& code) { return ToText(Eval(code)); }
    // The numbers of a result: a number, or the x y z w (r g b a) fields of a table.
    std::vector<double> Numbers(const std::string& code) {
        // Fields that a type lacks are skipped, so a Vector3 gives three numbers and a Color four.
        // A failed expression gives an empty list, which the distance functions treat as
        // infinitely far from any real answer.
        std::vector<double> out;
        if (!Push(code)) return out;
        if (lua_isnumber(L(), -1)) out.push_back(lua_tonumber(L(), -1));
        if (lua_istable(L(), -1))
            for (const char* f : {"x", "y", "z", "w", "r", "g", "b", "a"}) {
                lua_getfield(L(), -1, f);
                if (lua_isnumber(L(), -1)) out.push_back(lua_tonumber(L(), -1));
                lua_pop(L(), 1);
            }
        lua_pop(L(), 1);
        return out;
    }
    // The error text of code that must fail.
    std::string Error(const std::string& code) {
        // Code that raises nothing returns "no error", so a test searching for a message fails
        // instead of passing by accident.
        try {
            state.Run(code);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
    ScriptState state;
};

// Chooses how two lists of numbers are matched: entry by entry, as quaternions regardless of sign,
// or as Euler angles in degrees.
enum class Compare { Components, Rotation, Degrees };

// Takes the largest component difference against b and against -b and returns the smaller one. For
// (0, 0, 0, 1) and (0, 0, 0, -1) these are 2 and 0, so the distance is 0. Lists of different
// lengths are infinitely far apart.
double RotationDistance(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return INFINITY;
    double same = 0, opposite = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        same = std::max(same, std::fabs(a[i] - b[i]));
        opposite = std::max(opposite, std::fabs(a[i] + b[i]));
    }
    return std::min(same, opposite);  // q and -q are the same rotation
}

// Within two degrees of a pitch of +-90 the engine's 32-bit asin keeps only about four digits
// of the angles (a rotation error near 1e-4), and the split of heading and roll is arbitrary.
bool NearLock(const std::vector<double>& e) { return e.size() == 3 && std::fabs(std::fmod(e[0], 180.0) - 90.0) < 2; }

// Euler angles agree when they give the same rotation and, away from gimbal lock, each angle
// is within 1e-5 of the other relative to its size (the engine's floats carry about seven
// digits, so 200 degrees comes back as 200.000015). 359.99999 and 0 are neighbours.
double EulerDistance(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != 3 || b.size() != 3) return INFINITY;
    // Both triples are rebuilt by the engine's own Euler, so the difference comes from the angles
    // and not from two ways of building a rotation.
    auto rotation = [](const std::vector<double>& e) {
        Quaternion q = Quaternion::Euler(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]));
        return std::vector<double>{q.x, q.y, q.z, q.w};
    };
    double worst = RotationDistance(rotation(a), rotation(b));
    // Judged on b, the engine's answer. Pitches of 90 and 270 both leave 90 after the modulo, so
    // looking straight down and straight up count alike; only the rotation is then compared.
    bool locked = NearLock(b);
    if (!locked)
        for (int i = 0; i < 3; ++i) {
            double d = std::fabs(a[i] - b[i]);
            // Goes the short way round the circle: 359.99999 against 0 differs by 359.99999 one
            // way and 0.00001 the other.
            d = std::min(d, 360 - d);
            // The divisor is at least 1, so small angles are held to an absolute error and large
            // ones to a relative one. 200.000015 against 200 gives 7.5e-8.
            worst = std::max(worst, d / std::max(1.0, std::fabs(b[i])));
        }
    return worst;
}

// Hands rotations and angles to their own measures; otherwise returns the largest absolute
// difference between entries.
double Distance(const std::vector<double>& a, const std::vector<double>& b, Compare how) {
    if (how == Compare::Rotation) return RotationDistance(a, b);
    if (how == Compare::Degrees) return EulerDistance(a, b);
    if (a.size() != b.size()) return INFINITY;
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// One row of the comparison: a Lua expression, the engine's answer for the same input, and the
// measure to use, which is entry by entry unless stated.
struct Case {
    const char* lua;
    std::vector<double> engine;
    Compare how = Compare::Components;
};

TEST_F(ValueTypes, ScriptMathsAgreesWithTheEngine) {
    using Q = Quaternion;
    using V = Vector3;
    // The same two rotations exist on both sides under the same names, so the rows below can refer
    // to a and b in C++ and in Lua.
    const Q a = Q::Euler(30, 45, 60), b = Q::Euler(-20, 170, 5);
    state.Run("a = Quaternion.Euler(30, 45, 60) b = Quaternion.Euler(-20, 170, 5)");
    // VX_SmoothDamp3 is given no time step, so the engine's frame time is set here to the 0.02
    // that the Lua rows pass explicitly.
    Time::deltaTime = 0.02f;
    // The velocity goes in as zero and comes back updated. The z part, from -3 to 2, is what the
    // second Lua call computes on its own.
    V vel{};
    V damped = Varnix::MathX::VX_SmoothDamp3({0, 5, -3}, {10, 5, 2}, vel, 0.3f);
    // At 40 units a second one step of 0.02 would cover 0.8 of the single unit to the target, so
    // this row tests a start that is already moving fast.
    V fast{40, 0, 0};
    V passed = Varnix::MathX::VX_SmoothDamp3({0, 0, 0}, {1, 0, 0}, fast, 0.3f);
    // Besides ordinary input the rows cover angles beyond a full turn, pitches of 90 and -90, look
    // directions that are straight up or zero, opposite directions, blend factors outside 0 to 1
    // and very short vectors. The RoundToInt row packs two results into one number: rounding
    // halves to even gives 2 + 4 * 10 = 42, rounding them up would give 43.
    const Case cases[] = {
        {"Quaternion.Euler(30, 45, 60)", Floats(a), Compare::Rotation},
        {"Quaternion.Euler(Vector3(-20, 170, 5))", Floats(b), Compare::Rotation},
        {"Quaternion.Euler(370, -45, 720)", Floats(Q::Euler(370, -45, 720)), Compare::Rotation},
        {"Quaternion.Euler(0, 90, 0) * Vector3.forward", Floats(Q::Euler(0, 90, 0) * V::forward())},
        {"Quaternion.Euler(30, 0, 0) * Vector3.forward", Floats(Q::Euler(30, 0, 0) * V::forward())},
        {"a * Vector3(1, -2, 3)", Floats(a * V{1, -2, 3})},
        {"a * b", Floats(a * b), Compare::Rotation},
        {"a.eulerAngles", Floats(a.eulerAngles()), Compare::Degrees},
        {"b.eulerAngles", Floats(b.eulerAngles()), Compare::Degrees},
        {"Quaternion.Euler(90, 30, 0).eulerAngles", Floats(Q::Euler(90, 30, 0).eulerAngles()), Compare::Degrees},
        {"Quaternion.Euler(-90, 10, 20).eulerAngles", Floats(Q::Euler(-90, 10, 20).eulerAngles()), Compare::Degrees},
        {"Quaternion.Euler(0, -0.0001, 0).eulerAngles", Floats(Q::Euler(0, -0.0001f, 0).eulerAngles()),
         Compare::Degrees},
        {"Quaternion.AngleAxis(75, Vector3(1, 1, 0))", Floats(Q::AngleAxis(75, {1, 1, 0})), Compare::Rotation},
        {"Quaternion.LookRotation(Vector3(1, 2, 3))", Floats(Q::LookRotation({1, 2, 3})), Compare::Rotation},
        {"Quaternion.LookRotation(Vector3(-1, 0, -2), Vector3(1, 1, 0))",
         Floats(Q::LookRotation({-1, 0, -2}, {1, 1, 0})), Compare::Rotation},
        {"Quaternion.LookRotation(Vector3(0, 0, -1))", Floats(Q::LookRotation({0, 0, -1})), Compare::Rotation},
        {"Quaternion.LookRotation(Vector3(0, 3, 0))", Floats(Q::LookRotation({0, 3, 0})), Compare::Rotation},
        {"Quaternion.LookRotation(Vector3.zero)", Floats(Q::identity())},
        {"Quaternion.FromToRotation(Vector3(1, 0, 0), Vector3(0, 1, 1))",
         Floats(Q::FromToRotation({1, 0, 0}, {0, 1, 1})), Compare::Rotation},
        {"Quaternion.FromToRotation(Vector3.forward, Vector3.back)", Floats(Q::FromToRotation(V::forward(), V::back())),
         Compare::Rotation},
        {"Quaternion.Slerp(a, b, 0.3)", Floats(Q::Slerp(a, b, 0.3f)), Compare::Rotation},
        {"Quaternion.Slerp(a, b, 1.5)", Floats(Q::Slerp(a, b, 1.5f)), Compare::Rotation},
        {"Quaternion.Slerp(a, Quaternion.Euler(30, 45, 60.5), 0.5)", Floats(Q::Slerp(a, Q::Euler(30, 45, 60.5f), 0.5f)),
         Compare::Rotation},
        {"Quaternion.Lerp(a, b, 0.7)", Floats(Q::Lerp(a, b, 0.7f)), Compare::Rotation},
        {"Quaternion.Angle(a, b)", Floats(Q::Angle(a, b))},
        {"Quaternion.Inverse(a) * Vector3(1, 2, 3)", Floats(Q::Inverse(a) * V{1, 2, 3})},
        {"Vector3.Cross(Vector3(1, 2, 3), Vector3(-4, 5, 0.5))", Floats(V::Cross({1, 2, 3}, {-4, 5, 0.5f}))},
        {"Vector3.Angle(Vector3(1, 2, 3), Vector3(-4, 5, 0.5))", Floats(V::Angle({1, 2, 3}, {-4, 5, 0.5f}))},
        {"Vector3.Angle(Vector3.zero, Vector3.up)", {0}},
        {"Vector3.Reflect(Vector3(1, -1, 0), Vector3.up)", Floats(V::Reflect({1, -1, 0}, V::up()))},
        {"Vector3.ProjectOnPlane(Vector3(1, 2, 3), Vector3(0, 2, 0))", Floats(V::ProjectOnPlane({1, 2, 3}, {0, 2, 0}))},
        {"Vector3.MoveTowards(Vector3(1, 2, 3), Vector3(4, 6, 3), 2)", Floats(V::MoveTowards({1, 2, 3}, {4, 6, 3}, 2))},
        {"Vector3.MoveTowards(Vector3(1, 2, 3), Vector3(4, 6, 3), 9)", Floats(V::MoveTowards({1, 2, 3}, {4, 6, 3}, 9))},
        {"Vector3.Lerp(Vector3(1, 2, 3), Vector3(4, 6, 3), -1)", Floats(V::Lerp({1, 2, 3}, {4, 6, 3}, -1))},
        {"Vector3.LerpUnclamped(Vector3(1, 2, 3), Vector3(4, 6, 3), 2)",
         Floats(V::LerpUnclamped({1, 2, 3}, {4, 6, 3}, 2))},
        {"Vector3(3, 4, 0).normalized", Floats(V{3, 4, 0}.normalized())},
        {"Vector3(1e-5, 0, 0).normalized", Floats(V{1e-5f, 0, 0}.normalized())},
        {"Vector3(2e-5, 0, 0).normalized", Floats(V{2e-5f, 0, 0}.normalized())},
        {"Vector3.Min(Vector3(1, 5, -2), Vector3(3, 0, -1))", Floats(V::Min({1, 5, -2}, {3, 0, -1}))},
        {"Vector3.Max(Vector3(1, 5, -2), Vector3(3, 0, -1))", Floats(V::Max({1, 5, -2}, {3, 0, -1}))},
        {"Mathf.DeltaAngle(10, 350)", Floats(Mathf::DeltaAngle(10, 350))},
        {"Mathf.DeltaAngle(-540, 181)", Floats(Mathf::DeltaAngle(-540, 181))},
        {"Mathf.Repeat(-1, 3)", Floats(Mathf::Repeat(-1, 3))},
        {"Mathf.PingPong(5, 3)", Floats(Mathf::PingPong(5, 3))},
        {"Mathf.SmoothStep(2, 6, 0.25)", Floats(Mathf::SmoothStep(2, 6, 0.25f))},
        {"Mathf.InverseLerp(2, 6, 7)", Floats(Mathf::InverseLerp(2, 6, 7))},
        {"Mathf.MoveTowards(1, -5, 2)", Floats(Mathf::MoveTowards(1, -5, 2))},
        {"Mathf.RoundToInt(2.5) + Mathf.RoundToInt(3.5) * 10",
         {Mathf::RoundToInt(2.5f) + Mathf::RoundToInt(3.5f) * 10.0}},
        {"Mathf.RoundToInt(0 / 0)", {0}},
        {"Mathf.RoundToInt(2 ^ 40)", Floats(Mathf::RoundToInt(1099511627776.0f))},
        {"Mathf.FloorToInt(-1e20)", Floats(Mathf::FloorToInt(-1e20f))},
        {"Mathf.CeilToInt(-2.5)", Floats(Mathf::CeilToInt(-2.5f))},
        {"Vector3(Mathf.SmoothDamp(0, 10, 0, 0.3, nil, 0.02), Mathf.SmoothDamp(-3, 2, 0, 0.3, nil, 0.02))",
         {damped.x, damped.z, vel.z}},  // the second call also gives its velocity
        {"Vector3(Mathf.SmoothDamp(0, 1, 40, 0.3, nil, 0.02))", {passed.x, fast.x, 0}},
    };
    for (const Case& c : cases) {
        std::vector<double> got = Numbers(c.lua);
        // A failed expression has an infinite distance and so fails here too. The check does not
        // stop the loop, so one run lists all the rows that disagree.
        EXPECT_LE(Distance(got, c.engine, c.how), 1e-5) << c.lua;
    }
}

TEST_F(ValueTypes, EulerAnglesRoundTripAndStayBelow360) {
    // The grid has 10 * 6 * 4 = 240 combinations, with pitches of 89, 90, -90 and 270 at or near
    // gimbal lock and values just below zero that must wrap to just under 360.
    for (float x : {-179.0f, -90.0f, -45.0f, -0.001f, 0.0f, 30.0f, 89.0f, 90.0f, 135.0f, 270.0f})
        for (float y : {-200.0f, -0.0001f, 0.0f, 45.0f, 90.0f, 359.99f})
            for (float z : {-90.0f, 0.0f, 10.0f, 180.0f}) {
                std::string e = "Quaternion.Euler(" + ToText(x) + ", " + ToText(y) + ", " + ToText(z) + ")";
                Quaternion q = Quaternion::Euler(x, y, z);
                std::vector<double> angles = Numbers(e + ".eulerAngles");
                std::vector<double> engine = Floats(q.eulerAngles());
                // Near the lock the limit is a hundred times looser, because there the angles
                // themselves lose digits.
                EXPECT_LE(Distance(angles, engine, Compare::Degrees), NearLock(engine) ? 1e-3 : 1e-5) << e;
                // The range is half open: a heading of -0.0001 must come out just under 360 and
                // never as 360 itself.
                for (double v : angles) EXPECT_TRUE(v >= 0 && v < 360) << e << " gives " << v;
                // Reading the angles back and writing them gives the same rotation, near the lock too.
                EXPECT_LE(Distance(Numbers("Quaternion.Euler(" + e + ".eulerAngles)"), Floats(q), Compare::Rotation),
                          1e-5)
                    << e;
            }
}

TEST_F(ValueTypes, SmoothDampFollowsTheEngineStepByStep) {
    // The engine takes its step from here, while the Lua calls below pass 1 / 60 themselves.
    Time::deltaTime = 1.0f / 60;
    Vector3 vel{}, at{0, 0, 0};
    // The script keeps its value and velocity in globals between steps, as the engine side does in
    // `at` and `vel`, so a small disagreement would build up over the run.
    state.Run("v, vel = 0, 0");
    // Ninety steps of 1/60 make 1.5 seconds, six times the smoothing time of 0.25, so the approach
    // is followed until it has nearly settled.
    for (int i = 0; i < 90; ++i) {
        at = Varnix::MathX::VX_SmoothDamp3(at, {4, 0, 0}, vel, 0.25f);
        state.Run("v, vel = Mathf.SmoothDamp(v, 4, vel, 0.25, nil, 1 / 60)");
        // Stops at the first step that differs, since the later steps would only repeat its error.
        ASSERT_NEAR(Numbers("v")[0], at.x, 1e-5) << "step " << i;
        ASSERT_NEAR(Numbers("vel")[0], vel.x, 1e-4) << "step " << i;
    }
    // A cap on the speed, a paused frame, and the frame's own delta time by default.
    EXPECT_NEAR(Numbers("Mathf.SmoothDamp(0, 100, 0, 0.1, 5, 0.02)")[0], 0.0, 5 * 0.02 + 1e-9);
    // With a time step of zero the value 3 and the velocity 2 come back unchanged, with no
    // division by the step.
    EXPECT_EQ(Text("{Mathf.SmoothDamp(3, 9, 2, 0.3, nil, 0)}"), "[3, 2]");
    state.Run("Varnix = { GTime = { DeltaTime = 0.02 } }");
    // Compared exactly, because both calls must run the same arithmetic on the same 0.02.
    EXPECT_EQ(Numbers("Mathf.SmoothDamp(0, 10, 0, 0.3)"), Numbers("Mathf.SmoothDamp(0, 10, 0, 0.3, nil, 0.02)"));
}

TEST_F(ValueTypes, OperatorsPropertiesAndText) {
    EXPECT_EQ(Text("Vector3(1, 2, 3) + Vector3(1, 1, 1)"), "(2, 3, 4)");
    EXPECT_EQ(Text("Vector3(1, 2, 3) - Vector3.one"), "(0, 1, 2)");
    // The number may stand on either side of the vector, so the operator has to look at which
    // operand is the table.
    EXPECT_EQ(Text("2 * Vector3(1, 2, 3) * 0.5"), "(1, 2, 3)");
    EXPECT_EQ(Text("-Vector3(1, 2, 3) / 2"), "(-0.5, -1, -1.5)");
    // The magnitude of (3, 4) is 5 and the squared magnitude of (0, 0, 0, 2) is 4.
    EXPECT_EQ(Text("Vector2(3, 4).magnitude + Vector4(0, 0, 0, 2).sqrMagnitude"), "9");
    EXPECT_EQ(Text("tostring(Vector3(0.1, -2, 1 / 0))"), "(0.1, -2, Infinity)");
    EXPECT_EQ(Text("tostring(Quaternion.identity) .. tostring(Vector2(0.25, 3))"), "(0, 0, 0, 1)(0.25, 3)");
    // Alpha defaults to 1 and is scaled with the other channels, giving 0.5; adding Color.clear
    // changes nothing.
    EXPECT_EQ(Text("tostring(Color(1, 0.5, 0) * 0.5 + Color.clear)"), "RGBA(0.5, 0.25, 0, 0.5)");
    EXPECT_EQ(Text("tostring(Color.red * Color(0.5, 1, 1, 0.5))"), "RGBA(0.5, 0, 0, 0.5)");
    // Equality allows the rounding of a value that went through the host's floats.
    EXPECT_EQ(Text("Vector3(0.1, 0.2, 0.3) == Vector3(0.1 + 1e-7, 0.2, 0.3)"), "true");
    // A difference of 1e-4 is already unequal, so the tolerance lies between this and the 1e-7
    // accepted above.
    EXPECT_EQ(Text("Vector3(0.1, 0.2, 0.3) == Vector3(0.1 + 1e-4, 0.2, 0.3)"), "false");
    EXPECT_EQ(Text("Quaternion.Euler(0, 90, 0) == Quaternion.AngleAxis(90, Vector3.up)"), "true");
    // Statics are fresh values: changing one leaves the constant alone.
    EXPECT_EQ(Text("(function() local z = Vector3.zero z.x = 5 return Vector3.zero.x end)()"), "0");
    // rawequal compares identity, where == would also accept a different vector with nearly equal
    // numbers.
    EXPECT_EQ(Text("(function() local v = Vector3(3, 0, 4) local n = v:Normalize() "
                   "return rawequal(n, v) and v.x == 0.6 end)()"),
              "true")
        << "Normalize works in place";
    // Set changes the clone only, so v.x is still 3.
    EXPECT_EQ(Text("(function() local v = Vector3(3, 0, 4) local c = v:Clone():Set(1, 1, 1) return v.x end)()"), "3");
    // eulerAngles can be written.
    EXPECT_EQ(Text("(function() local q = Quaternion() q.eulerAngles = Vector3(0, 90, 0) "
                   "return q == Quaternion.Euler(0, 90, 0) and rawget(q, 'eulerAngles') == nil end)()"),
              "true");
    // The terms are 3 + 0 - 1 + 2 + 7 + 1 = 12. Max also accepts its numbers in a table.
    EXPECT_EQ(Text("Mathf.Clamp(5, 0, 3) + Mathf.Clamp01(-2) + Mathf.Sign(-0.5) + Mathf.Min(4, 2, 8) + "
                   "Mathf.Max({1, 7, 3}) + Mathf.Abs(-1)"),
              "12");
    EXPECT_EQ(Text("{Mathf.Approximately(1, 1 + 1e-7), Mathf.Approximately(1, 1.001), Mathf.IsNan(0 / 0)}"),
              "[true, false, true]");
    // The short way from 350 to 10 is 20 degrees through zero, so halfway is 360, which the modulo
    // brings to 0.
    EXPECT_EQ(Text("Mathf.LerpAngle(350, 10, 0.5) % 360"), "0");
    // Mistakes are script errors with a message.
    EXPECT_NE(Error("local _ = Vector3(1, 2, 3) * Vector3(1, 2, 3)").find("cannot multiply"), std::string::npos);
    // A vector and a plain number cannot be added, although they can be multiplied.
    EXPECT_NE(Error("local _ = Vector3(1, 2, 3) + 1").find("cannot add"), std::string::npos);
    EXPECT_NE(Error("local _ = Quaternion.identity * 2").find("cannot multiply"), std::string::npos);
}

TEST_F(ValueTypes, RaysBoundsPlanesAndRecords) {
    EXPECT_EQ(Text("tostring(Ray(Vector3(1, 0, 0), Vector3(0, 0, 5)):GetPoint(2))"), "(1, 0, 2)")
        << "the direction is normalised";
    // The ray keeps its own copy of the origin, so changing o afterwards does not move it.
    EXPECT_EQ(Text("(function() local o = Vector3.zero local r = Ray(o, Vector3.up) o.x = 9 return r.origin.x end)()"),
              "0");
    state.Run("bb = Bounds(Vector3(0, 1, 0), Vector3(2, 2, 2))");
    EXPECT_EQ(Text("tostring(bb.min) .. tostring(bb.max) .. tostring(bb.size)"), "(-1, 0, -1)(1, 2, 1)(2, 2, 2)");
    // The faces belong to the box: y = 2 lies on the top face and counts as inside.
    EXPECT_EQ(Text("{bb:Contains(Vector3(1, 2, 1)), bb:Contains(Vector3(1, 2.01, 1))}"), "[true, false]");
    // The first box begins at x = 1, exactly where bb ends, and touching counts as intersecting.
    // The second begins at 2.5 and leaves a gap.
    EXPECT_EQ(Text("{bb:Intersects(Bounds(Vector3(2, 1, 0), Vector3(2, 2, 2))), "
                   "bb:Intersects(Bounds(Vector3(3, 1, 0), Vector3(1, 1, 1)))}"),
              "[true, false]");
    // The point stretches the box to (-1, -1, -1) and (3, 2, 1). The second box is one unit wide
    // around z = 5, so it reaches 5.5 and moves only the far z face.
    state.Run("bb:Encapsulate(Vector3(3, -1, 0)) bb:Encapsulate(Bounds(Vector3(0, 0, 5), Vector3.one))");
    EXPECT_EQ(Text("tostring(bb.min) .. tostring(bb.max)"), "(-1, -1, -1)(3, 2, 5.5)");
    // Setting the size keeps the centre (1, 0.5, 2.25), which puts max at (3, 2.5, 4.25). Setting
    // min then keeps that max, so centre and extents both become half of it. The nil from rawget
    // shows that `size` is computed and never stored in the table.
    state.Run("bb.size = Vector3(4, 4, 4) bb.min = Vector3(0, 0, 0)");
    EXPECT_EQ(Text("tostring(bb.center) .. tostring(bb.extents) .. tostring(rawget(bb, 'size'))"),
              "(1.5, 1.25, 2.125)(1.5, 1.25, 2.125)nil");
    // The normal is normalised to (0, 1, 0), and the distance is minus its dot product with the
    // point, -1. A point at height 4 is then 3 above the plane, and one at 0.5 is below it.
    state.Run("floor = Plane(Vector3(0, 2, 0), Vector3(0, 1, 0))");
    EXPECT_EQ(Text("{floor.distance, floor:GetDistanceToPoint(Vector3(5, 4, 1)), floor:GetSide(Vector3(0, 0.5, 0))}"),
              "[-1, 3, false]");
    // The ray falls at 45 degrees from 4 units above the plane, so it travels 4 times the square
    // root of 2 along its normalised direction.
    EXPECT_EQ(Text("{floor:Raycast(Ray(Vector3(0, 5, 0), Vector3(1, -1, 0)))}"),
              "[true, " + ToText(4 * std::sqrt(2.0)) + "]");
    // A ray parallel to the plane reports distance 0 with its miss.
    EXPECT_EQ(Text("{floor:Raycast(Ray(Vector3(0, 5, 0), Vector3.right))}"), "[false, 0]");
    // Here the plane is behind the ray: still a miss, but the distance is the negative way back to
    // it.
    EXPECT_EQ(Text("{floor:Raycast(Ray(Vector3(0, 5, 0), Vector3.up))}"), "[false, -4]");
    // The order of the points fixes the side the normal faces; swapping the last two would give
    // (0, -1, 0).
    EXPECT_EQ(Text("tostring(Plane(Vector3.zero, Vector3.forward, Vector3.right).normal)"), "(0, 1, 0)");
    EXPECT_EQ(Text("(function() local h = RaycastHit(Vector3(1, 2, 3), Vector3.up, 4) "
                   "return {h.distance, h.point.z, h.transform == nil} end)()"),
              "[4, 3, true]");
    // deltaPosition was not passed and reads as zero instead of raising an error.
    EXPECT_EQ(Text("(function() local t = Touch(2, TouchPhase.Moved, Vector2(10, 20)) "
                   "return {t.fingerId, t.phase, t.position.y, t.deltaPosition.x} end)()"),
              "[2, 1, 20, 0]");
}

TEST_F(ValueTypes, LayerMasksTypesAndFlags) {
    // Layers may be given as numbers or numeric strings: bit 0 and bit 5 make 1 + 32 = 33, and an
    // unknown name adds nothing. Valid layers are 0 to 31, so 32 gives -1.
    EXPECT_EQ(Text("{LayerMask.GetMask('0', 5, 'nothing'), LayerMask.NameToLayer('8'), LayerMask.NameToLayer(32)}"),
              "[33, 8, -1]");
    EXPECT_EQ(Text("LayerMask.GetMask(31)"), "-2147483648") << "layer 31 is the sign bit of the host's int";
    state.Run("LayerMask.names = { [0] = 'Default', [2] = 'Ignore Raycast', [8] = 'HitRaycast' }");
    // With names set, a known layer resolves both ways, an unknown name gives -1, and a layer
    // without a name is returned as its number.
    EXPECT_EQ(Text("{LayerMask.NameToLayer('HitRaycast'), LayerMask.NameToLayer('Water'), LayerMask.LayerToName(2), "
                   "LayerMask.LayerToName(9)}"),
              "[8, -1, Ignore Raycast, 9]");
    // Layers 0 and 8 give 1 + 256. Naming Default twice does not add its bit again, which would
    // make 258.
    EXPECT_EQ(Text("LayerMask.GetMask({'Default', 'HitRaycast', 'Default'})"), "257");
    EXPECT_EQ(Text("LayerMask(6).value"), "6");

    // A type table and its values give the same type name; anything else falls back to Lua's own
    // type name.
    EXPECT_EQ(Text("{typeof(Vector3), typeof(Vector3(1, 2, 3)), typeof(Quaternion.identity), typeof(1), "
                   "typeof({}), typeof(typeof)}"),
              "[Vector3, Vector3, Quaternion, number, table, function]");
    EXPECT_EQ(Text("typeof(nil) == nil"), "true");
    EXPECT_EQ(Text("{Vector3(1, 2, 3):GetType(), Bounds():GetType(), Color.red:Equals(Color(1, 0, 0)), "
                   "Ray():ToString()}"),
              "[Vector3, Bounds, true, Origin: (0, 0, 0), Dir: (0, 0, 1)]")
        << "every value type derives from ValueType";
    // The flags are separate bits, so adding them is the same as combining them: 4 + 16 + 8.
    EXPECT_EQ(Text("BindingFlags.Instance + BindingFlags.Public + BindingFlags.Static"), "28");
}

TEST_F(ValueTypes, EngineValuesMeetTheScriptTypes) {
    // Pushed from the host: plain fields and the Lua members.
    Script::PushValue(L(), Value(Vector3{3, 4, 0}));
    lua_setglobal(L(), "pv");
    // x is a raw field of the pushed table, while magnitude is found through the metatable, which
    // must be the very Vector3 table that scripts use.
    EXPECT_EQ(Text("{pv.magnitude, rawget(pv, 'x'), getmetatable(pv) == Vector3, tostring(pv + Vector3.up)}"),
              "[5, 3, true, (3, 5, 0)]");
    Script::PushValue(L(), Value(Quaternion::Euler(10, 200, 30)));
    lua_setglobal(L(), "pq");
    EXPECT_LE(
        Distance(Numbers("pq.eulerAngles"), Floats(Quaternion::Euler(10, 200, 30).eulerAngles()), Compare::Degrees),
        1e-5);
    Script::PushValue(L(), Value(Color{1, 0, 0, 1}));
    lua_setglobal(L(), "pc");
    EXPECT_EQ(Text("pc == Color.red"), "true");

    // Made in Lua, read by the host.
    EXPECT_EQ(Eval("Vector3(1, 2, 3)").AsVector3(), (Vector3{1, 2, 3}));
    EXPECT_EQ(Eval("Vector2.one * 2").AsVector2(), (Vector2{2, 2}));
    EXPECT_EQ(Eval("Vector4(1, 2, 3, 4)").AsVector4(), (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(Eval("Color(1, 0, 0)").AsColor(), (Color{1, 0, 0, 1})) << "alpha defaults to 1";
    Value q = Eval("Quaternion.Euler(0, 90, 0)");
    // A Vector4 has the same four field names, so the kind is checked before the numbers.
    ASSERT_EQ(q.kind(), Value::Kind::Quaternion);
    EXPECT_LE(Distance(Floats(q.AsQuaternion()), Floats(Quaternion::Euler(0, 90, 0)), Compare::Rotation), 1e-6);
    // Each element of a mixed list is converted by its own type.
    Value list = Eval("{Vector3.up, Color.clear}");
    ASSERT_EQ(list.kind(), Value::Kind::List);
    EXPECT_EQ(list.AsList()[0].kind(), Value::Kind::Vector3);
    EXPECT_EQ(list.AsList()[1].kind(), Value::Kind::Color);

    // Through a bound class: a transform's rotation written in Lua turns it as the engine does.
    state.BindClasses({&Component::StaticClass(), &SceneObject::StaticClass(), &Transform::StaticClass()});
    // The object lives in the shared scene, which TearDown clears.
    SceneObject* o = Scene::Get().CreateObject("probe");
    Script::PushObject(L(), o);
    lua_setglobal(L(), "probe");
    // The rotation is written first because forward depends on it: a heading of 90 degrees turns
    // forward from z to x, so the position moves from the origin to (1, 0, 0).
    state.Run("local t = probe.transform t.rotation = Quaternion.Euler(0, 90, 0) t.position = t.position + t.forward");
    EXPECT_LE(Distance(Floats(o->transform()->position()), {1, 0, 0}, Compare::Components), 1e-6);
    EXPECT_EQ(Text("{typeof(probe), typeof(probe.transform), typeof(Pellor.Transform)}"),
              "[SceneObject, Transform, Transform]");
}

}  // namespace

// A built-in script under its shipped name loads from the bytecode made at build time, and
// behaves as its text does, debug lines included; a text that differs by one byte is parsed.
TEST(BuiltinScripts, LoadFromTheirBytecodeExactlyAsTheirText) {
    // Read in binary mode so that the text matches the built-in source byte for byte, line ends
    // included.
    std::ifstream in(std::string(VARNIX_BUILTIN_DIR) + "/Lua/Vector2.lua", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    // The lookup goes by chunk name and text together; the next two checks change one of them at a
    // time and must find nothing.
    EXPECT_FALSE(Script::BuiltinBytecode::Find("Runtimes/Vector2.lua", text).empty());
    EXPECT_TRUE(Script::BuiltinBytecode::Find("Runtimes/Vector2.lua", "\n" + text).empty());
    EXPECT_TRUE(Script::BuiltinBytecode::Find("Vector2.lua", text).empty()) << "another name is another chunk";
    // Loads the source into a state of its own, so neither run sees the other's Vector2, and
    // returns where Set is defined together with the length of (3, 4). The answer is copied into a
    // string before the state closes.
    auto where = [](const std::string& source, const std::string& chunk) {
        ScriptState state;
        EXPECT_EQ(state.LoadFile(std::string(VARNIX_BUILTIN_DIR) + "/Lua/Mathf.lua", "Runtimes/Mathf.lua", 0, 0), 0);
        EXPECT_EQ(state.LoadBuffer(source, chunk, 0, 0), 0) << lua_tostring(state.L(), -1);
        luaL_dostring(state.L(),
                      "local i = debug.getinfo(Vector2.Set, 'S') "
                      "return i.source .. ':' .. i.linedefined .. ' ' .. tostring(Vector2.New(3, 4):Magnitude())");
        return std::string(lua_tostring(state.L(), -1));
    };
    EXPECT_EQ(where(text, "Runtimes/Vector2.lua"), "@Runtimes/Vector2.lua:65 5");
    EXPECT_EQ(where("\n" + text, "Runtimes/Vector2.lua"), "@Runtimes/Vector2.lua:66 5");
}
