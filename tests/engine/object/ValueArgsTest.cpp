/*
 * Checks how lists of dynamic values are turned into the arguments of C++ methods and how results
 * come back. A helper picks an overload from the target's class by name and arguments and then
 * runs it; tests that need one particular method look it up by name and argument count and call it
 * themselves. Conversion failures are expected as ScriptError, not as a default value. The tests
 * share no objects: each makes its own.
 */
#include "engine/object/ValueArgs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Pellor {
namespace {

class Probe : public Object {
    PELLOR_CLASS(Probe)
public:
    int Add(int a, int b) { return a + b; }
    std::string Echo(std::string s) { return s; }
    bool Not(bool b) { return !b; }
    Vector3 Double(Vector3 v) { return v * 2.0f; }
    Color Tint(Color c) { return c; }
    // Each overload returns the name of its own parameter form, so the result tells which one ran.
    std::string Pick(int) { return "int"; }
    std::string Pick(std::string) { return "string"; }
    std::string Pick(Vector3) { return "Vector3"; }
    std::string Pick(int, int) { return "two"; }
    // Turns a null argument into text, so that a test can see it arrive.
    std::string NameOf(Probe* p) { return p ? p->name() : "null"; }
    void Fill(std::vector<int>& out) { out = {1, 2, 3}; }
    void Nothing() {}
    static int Twice(int x) { return 2 * x; }
};

class Other : public Object {
    PELLOR_CLASS(Other)
};

// Pick is overloaded, so each entry needs a cast to say which function is meant. The order counts
// as well: when no overload with one parameter fits, the first one described is chosen, here the
// int form.
void Probe::Describe(Class<Probe>& c) {
    c.Method<&Probe::Add>("Add")
        .Method<&Probe::Echo>("Echo")
        .Method<&Probe::Not>("Not")
        .Method<&Probe::Double>("Double")
        .Method<&Probe::Tint>("Tint")
        .Method<static_cast<std::string (Probe::*)(int)>(&Probe::Pick)>("Pick")
        .Method<static_cast<std::string (Probe::*)(std::string)>(&Probe::Pick)>("Pick")
        .Method<static_cast<std::string (Probe::*)(Vector3)>(&Probe::Pick)>("Pick")
        .Method<static_cast<std::string (Probe::*)(int, int)>(&Probe::Pick)>("Pick")
        .Method<&Probe::NameOf>("NameOf")
        .Method<&Probe::Fill>("Fill")
        .Method<&Probe::Nothing>("Nothing")
        .Method<&Probe::Twice>("Twice");
}
PELLOR_DEFINE_CLASS(Probe)
void Other::Describe(Class<Other>&) {}
PELLOR_DEFINE_CLASS(Other)

Value Call(Object& target, std::string_view name, ValueList args) {
    const MethodInfo* m = FindOverload(target.GetClass(), name, args);
    // A missing method and a wrong argument both end as ScriptError, so a test that has to tell
    // them apart looks the method up first.
    if (!m) throw ScriptError("no such method");
    return CallMethod(target, *m, args);
}

TEST(ValueArgsTest, ConvertsArgumentsAndReturnsTheResult) {
    Probe p;
    p.setName("probe");
    EXPECT_EQ(Call(p, "Add", {2, 3}), Value(5));
    EXPECT_EQ(Call(p, "Echo", {"héllo"}), Value("héllo"));
    EXPECT_EQ(Call(p, "Echo", {7}), Value("7"));  // numbers read as text
    EXPECT_EQ(Call(p, "Not", {false}), Value(true));
    EXPECT_EQ(Call(p, "Not", {Value()}), Value(true));  // nil reads as false
    // Authored arrays stand for value types.
    EXPECT_EQ(Call(p, "Double", {ValueList{1, 2, 3}}).AsVector3(), Vector3(2, 4, 6));
    EXPECT_EQ(Call(p, "Double", {Vector3(1, 0, 0)}).AsVector3(), Vector3(2, 0, 0));
    // Three numbers are enough for a colour: the alpha left out becomes 1.
    EXPECT_EQ(Call(p, "Tint", {ValueList{1, 0.5, 0}}).AsColor().a, 1.0f);
    EXPECT_TRUE(Call(p, "Nothing", {}).isNil());
    // A static method ignores the target.
    Other o;
    // The target below is an Other, which a member method such as Add would refuse.
    const MethodInfo* twice = Probe::StaticClass().FindMethod("Twice", 1);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(CallMethod(o, *twice, ValueList{21}), Value(42));
}

TEST(ValueArgsTest, NumbersSaturateIntoIntegers) {
    Probe p;
    double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN converts to 0, so the sum is 0 + 1 = 1.
    EXPECT_EQ(Call(p, "Add", {nan, 1}), Value(1));
    // 1e12 is beyond an int and stops at 2147483647. The second argument is 0 so that the addition
    // itself cannot overflow.
    EXPECT_EQ(Call(p, "Add", {1e12, 0}), Value(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(Call(p, "Add", {-1e12, 0}), Value(std::numeric_limits<int32_t>::min()));
}

TEST(ValueArgsTest, WrongArgumentsThrowScriptError) {
    Probe p;
    Other other;
    struct Case {
        const char* method;
        ValueList args;
    };
    const Case cases[] = {
        {"Add", {"x", 1}},              // text for a number
        {"Add", {Value(), 1}},          // nil for a number
        {"Not", {1}},                   // number for a flag
        {"Echo", {true}},               // flag for text
        {"Double", {ValueList{1, 2}}},  // too short for a Vector3
        {"Double", {ValueList{1, "a", 3}}},
        {"NameOf", {Value(&other)}},  // an object of another class
        {"NameOf", {"probe"}},
    };
    for (const Case& c : cases) {
        // Looked up by name and count alone, so arguments of the wrong type get as far as the
        // conversion in CallMethod.
        const MethodInfo* m = Probe::StaticClass().FindMethod(c.method, static_cast<int>(c.args.size()));
        ASSERT_NE(m, nullptr) << c.method;
        EXPECT_THROW(CallMethod(p, *m, c.args), ScriptError) << c.method;
    }
    const MethodInfo* add = Probe::StaticClass().FindMethod("Add", 2);
    EXPECT_THROW(CallMethod(p, *add, ValueList{1}), ScriptError);         // too few
    EXPECT_THROW(CallMethod(p, *add, ValueList{1, 2, 3}), ScriptError);   // too many
    EXPECT_THROW(CallMethod(other, *add, ValueList{1, 2}), ScriptError);  // a target of another class
}

TEST(ValueArgsTest, OverloadsGoByCountThenType) {
    Probe p;
    EXPECT_EQ(Call(p, "Pick", {5}), Value("int"));
    EXPECT_EQ(Call(p, "Pick", {"five"}), Value("string"));
    EXPECT_EQ(Call(p, "Pick", {Vector3(1, 2, 3)}), Value("Vector3"));
    EXPECT_EQ(Call(p, "Pick", {1, 2}), Value("two"));
    EXPECT_EQ(FindOverload(Probe::StaticClass(), "Pick", ValueList{1, 2, 3}), nullptr);
    EXPECT_EQ(FindOverload(Probe::StaticClass(), "Missing", {}), nullptr);
    // No overload fits a flag: the first of that count is chosen, and says what is wrong.
    EXPECT_THROW(Call(p, "Pick", {true}), ScriptError);
}

TEST(ValueArgsTest, NilAndDestroyedObjectsArriveAsNull) {
    Probe p;
    // Kept on the heap so that it can be destroyed while the Value still refers to it; the method
    // then gets null and not a dangling pointer.
    auto gone = std::make_unique<Probe>();
    gone->setName("gone");
    Value held(gone.get());
    EXPECT_EQ(Call(p, "NameOf", {held}), Value("gone"));
    gone.reset();
    EXPECT_EQ(Call(p, "NameOf", {held}), Value("null"));
    EXPECT_EQ(Call(p, "NameOf", {Value()}), Value("null"));
}

TEST(ValueArgsTest, OutputListsAreWrittenBack) {
    Probe p;
    const MethodInfo* fill = Probe::StaticClass().FindMethod("Fill", 1);
    ASSERT_NE(fill, nullptr);
    ValueList in{ValueList{}};
    ValueArgs args(in);
    // Calls the entry directly instead of through CallMethod, because the list written back is
    // read from args afterwards. The input list is not where the result is looked for.
    fill->call(args, &p);
    EXPECT_EQ(args.assigned(0), Value(ValueList{1, 2, 3}));
    EXPECT_TRUE(args.assigned(1).isNil());
}

}  // namespace
}  // namespace Pellor
