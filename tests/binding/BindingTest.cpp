// Described classes as scripts see them: members, overloads, value types, one Lua value
// per object, destroyed objects, wrong arguments and callbacks.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "binding/CompiledMembers.h"
#include "binding/Convert.h"
#include "binding/ScriptState.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"

using namespace Pellor;
using Pellor::Script::ScriptState;

namespace {

struct Gadget : Behaviour {
    PELLOR_CLASS(Gadget)
public:
    int count = 0;
    float speed = 1;
    std::string label = "x";
    Vector3 target;
    std::function<void(int)> onHit;
    int Add(int a) { return count += a; }
    int Add(int a, int b) { return count += a * b; }
    std::string Join(std::string a, bool loud) const { return loud ? a + "!" : a; }
    Vector3 Twice(Vector3 v) { return v * 2.0f; }
    void Hit(int n) {
        if (onHit) onHit(n);
    }
    void SetHandler(std::function<void(int)> f) { onHit = std::move(f); }
    // Described as calling no script, wrongly: it runs the handler.
    void Poke(int n) { Hit(n); }
    bool armed = false;
    void Arm(bool on, float s) {
        armed = on;
        speed = s;
    }
    Color tint{1, 1, 1, 1};
    static int s_Total;
    static int Total() { return s_Total; }
    static void SetTotal(int t) { s_Total = t; }
    static int Square(int x) { return x * x; }
    Gadget* Self() { return this; }
    // Any value, and an output list of n entries.
    Value kept;
    void Keep(Value v) { kept = std::move(v); }
    void Fill(int n, std::vector<int>& out) { out.assign(static_cast<size_t>(std::max(n, 0)), 7); }
    // A query the binding may call in its compiled way.
    mutable int queries = 0;
    float Scaled(float k) const {
        ++queries;
        if (k < 0) throw ScriptError("no negative scale");
        return speed * k;
    }
};
int Gadget::s_Total = 0;

void Gadget::Describe(Class<Gadget>& c) {
    c.Base<Behaviour>()
        .Module("Varnix")
        .Field("count", &Gadget::count)
        .Field("speed", &Gadget::speed)
        .Field("label", &Gadget::label)
        .Field("target", &Gadget::target)
        .Method<static_cast<int (Gadget::*)(int)>(&Gadget::Add)>("Add")
        .Method<static_cast<int (Gadget::*)(int, int)>(&Gadget::Add)>("Add")
        .Method<&Gadget::Join>("Join")
        .Method<&Gadget::Twice>("Twice")
        .Method<&Gadget::Hit>("Hit")
        .Method<&Gadget::SetHandler>("SetHandler")
        .Method<&Gadget::Self>("Self")
        .Method<&Gadget::Keep>("Keep")
        .Method<&Gadget::Fill>("Fill")
        .Method<&Gadget::Square>("Square")
        .Method<&Gadget::Scaled>("Scaled")
        .Method<&Gadget::Poke>("Poke")
        .NoScript()
        .Method<&Gadget::Arm>("Arm")
        .Field("armed", &Gadget::armed)
        .Field("tint", &Gadget::tint)
        .Property<&Gadget::Total, &Gadget::SetTotal>("Total");
}
PELLOR_DEFINE_CLASS(Gadget)

// A class derived from one with members, which its objects answer as their own.
struct Knob : Gadget {
    PELLOR_CLASS(Knob)
};
void Knob::Describe(Class<Knob>& c) { c.Base<Gadget>().Module("Varnix"); }
PELLOR_DEFINE_CLASS(Knob)

// A class whose Object part does not come first: a polymorphic base of its own lies before it,
// so its fields sit at another distance from the object than from the start of its bytes.
struct Tagged {
    virtual ~Tagged() = default;
    double mark = 99;
};
struct Shifted : Tagged, Behaviour {
    PELLOR_CLASS(Shifted)
public:
    float level = 0;
    double depth = 0;
};
void Shifted::Describe(Class<Shifted>& c) {
    c.Base<Behaviour>().Module("Varnix").Field("level", &Shifted::level).Field("depth", &Shifted::depth);
}
PELLOR_DEFINE_CLASS(Shifted)

constexpr const char* kValueTypes = R"(
Vector3 = {}
Vector3.__index = Vector3
setmetatable(Vector3, { __call = function(_, x, y, z) return setmetatable({x = x or 0, y = y or 0, z = z or 0}, Vector3) end })
Vector3.__add = function(a, b) return Vector3(a.x + b.x, a.y + b.y, a.z + b.z) end
for _, n in ipairs({"Vector2", "Vector4", "Quaternion", "Color"}) do _G[n] = {}; _G[n].__index = _G[n] end
)";

class Binding : public ::testing::Test {
protected:
    void SetUp() override {
        ClassRegistry::Register(Gadget::StaticClass());
        ClassRegistry::Register(Knob::StaticClass());
        state = std::make_unique<ScriptState>();
        state->Run(kValueTypes);
        state->BindValueTypes();
        state->BindClasses({&Component::StaticClass(), &Behaviour::StaticClass(), &SceneObject::StaticClass(),
                            &Transform::StaticClass(), &Gadget::StaticClass(), &Knob::StaticClass()});
        obj = Scene::Get().CreateObject("thing");
        gadget = obj->AddComponent<Gadget>();
        Push("g", gadget);
    }
    void TearDown() override {
        state.reset();
        Scene::Get().Clear();
    }
    void Push(const char* name, Object* o) {
        Script::PushObject(state->L(), o);
        lua_setglobal(state->L(), name);
    }
    // Runs code that returns one value, as text.
    std::string Eval(const std::string& code) {
        lua_State* L = state->L();
        if (luaL_loadstring(L, ("return " + code).c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string e = "error: " + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
            return e;
        }
        std::string s = ToText(Script::ToValue(L, -1));
        lua_pop(L, 1);
        return s;
    }
    std::unique_ptr<ScriptState> state;
    SceneObject* obj = nullptr;
    Gadget* gadget = nullptr;
};

TEST_F(Binding, MembersPropertiesAndOverloads) {
    EXPECT_EQ(Eval("g:Add(2)"), "2");
    EXPECT_EQ(Eval("g:Add(2, 3)"), "8");
    EXPECT_EQ(Eval("Varnix.Gadget.Add(g, 1)"), "9") << "instance methods on the class table take self";
    state->Run("g.count = 40; g.speed = 2.5; g.label = 'hi'");
    EXPECT_EQ(gadget->count, 40);
    EXPECT_EQ(gadget->speed, 2.5f);
    EXPECT_EQ(Eval("g.label .. g:Join('x', true)"), "hix!");
    EXPECT_EQ(Eval("Varnix.Gadget.Square(7)"), "49");
    state->Run("Varnix.Gadget.Total = 12");
    EXPECT_EQ(Gadget::s_Total, 12);
    EXPECT_EQ(Eval("Varnix.Gadget.Total"), "12");
    EXPECT_EQ(Eval("g.enabled"), "true") << "inherited members";
    EXPECT_EQ(Eval("g.sceneObject.name"), "thing");
    EXPECT_EQ(Eval("g.missing"), "");
}

// A class's tables are built when a script first needs them, from whichever thread of the
// interpreter runs then: its name looked up in its module, or one of its objects handed over.
TEST_F(Binding, AClassIsBuiltWhenAScriptFirstNeedsIt) {
    EXPECT_EQ(Eval("rawget(Pellor, 'Transform') == nil"), "true") << "not built before it is needed";
    EXPECT_EQ(Eval("coroutine.wrap(function() return Pellor.Transform ~= nil end)()"), "true");
    EXPECT_EQ(Eval("rawget(Pellor, 'Transform') == Pellor.Transform"), "true") << "built once, then kept";
    // An object of a class whose name no script looked up yet, handed over inside a coroutine.
    EXPECT_EQ(Eval("rawget(Pellor, 'SceneObject') == nil"), "true");
    EXPECT_EQ(Eval("coroutine.wrap(function() return g.sceneObject.name end)()"), "thing");
    EXPECT_EQ(Eval("Pellor.SceneObject ~= nil and rawget(Pellor, 'SceneObject') ~= nil"), "true");
    // A name no listed class has stays missing, however often it is asked for.
    EXPECT_EQ(Eval("Varnix.NoSuchClass == nil and Varnix.NoSuchClass == nil"), "true");
    EXPECT_EQ(Eval("Varnix[1] == nil"), "true");
}

TEST_F(Binding, ValueTypesTravelAsTablesWithTheirMetatable) {
    state->Run("g.target = Vector3(1, 2, 3)");
    EXPECT_EQ(gadget->target, Vector3(1, 2, 3));
    EXPECT_EQ(Eval("getmetatable(g.target) == Vector3"), "true");
    EXPECT_EQ(Eval("g.target.x + g.target.y * 10 + g.target.z * 100"), "321");
    EXPECT_EQ(Eval("(g:Twice(Vector3(1, 0, 0)) + Vector3(0, 1, 0)).x"), "2");
}

TEST_F(Binding, ValueTypesKeepTheirMetatableInTheInterpreterThatFollowsAClosedOne) {
    // A reboot closes the interpreter and opens another, which may sit where the closed one
    // did; what took the closed one's place in memory (here zeros) must not be read for it.
    ASSERT_EQ(Eval("getmetatable(g:Twice(Vector3(1, 0, 0))) == Vector3"), "true");
    for (int i = 0; i < 4; ++i) {
        state.reset();
        auto squatter = std::make_unique<char[]>(sizeof(ScriptState));
        state = std::make_unique<ScriptState>();
        state->Run(kValueTypes);
        state->BindValueTypes();
        state->BindClasses({&Component::StaticClass(), &Behaviour::StaticClass(), &Gadget::StaticClass()});
        Push("g", gadget);
        EXPECT_EQ(Eval("getmetatable(g:Twice(Vector3(1, 0, 0))) == Vector3"), "true") << "interpreter " << i + 2;
    }
}

TEST_F(Binding, OneLuaValuePerObjectAndDestroyedObjectsAreErrorsNotCrashes) {
    EXPECT_EQ(Eval("g == g:Self()"), "true");
    EXPECT_EQ(Eval("rawequal(g, g:Self())"), "true");
    Scene::Get().Destroy(obj);
    Engine::Get().Frame(1.0f / 60);
    std::string e = Eval("g:Add(1)");
    EXPECT_NE(e.find("destroyed"), std::string::npos) << e;
    e = Eval("g.count");
    EXPECT_NE(e.find("destroyed"), std::string::npos) << e;
    EXPECT_EQ(Eval("tostring(g)"), "Gadget: destroyed");
}

TEST_F(Binding, WrongArgumentsAreScriptErrors) {
    struct Case {
        const char* code;
        const char* contains;
    };
    const Case cases[] = {
        {"g:Add('x')", "number expected, got string"},
        {"g:Add()", "takes 0 arguments"},
        {"g:Add(nil)", "number expected, got nil"},
        {"g:Add(1, 2, 3)", "takes 3 arguments"},
        {"g.Add(5)", "without an object"},
        {"g.target = 5", "Vector3 expected"},
        {"g.nothing = 1", "cannot set 'nothing'"},
        {"g.sceneObject = nil", "read-only"},
        {"g:Join(g, true)", "string expected"},
        {"g:Twice(nil)", "Vector3 expected, got nil"},
    };
    for (const Case& c : cases) {
        std::string e = Eval(std::string("(function() ") + c.code + " end)()");
        EXPECT_NE(e.find(c.contains), std::string::npos) << c.code << " gave " << e;
    }
    // Huge and not-a-number values saturate or give 0.
    EXPECT_EQ(Eval("g:Add(2^40) - g:Add(0)"), "0");
    EXPECT_EQ(gadget->count, 2147483647);
    gadget->count = 0;
    EXPECT_EQ(Eval("g:Add(0/0)"), "0");
}

// Values a script builds that must not turn into unbounded work on the way in.
TEST_F(Binding, SelfHoldingAndOversizedValuesAreScriptErrors) {
    struct Case {
        const char* code;
        const char* contains;
    };
    const Case cases[] = {
        {"local t = {} t[1], t[2] = t, t g:Keep(t)", "holds itself"},
        {"local t = {a = {}} t.a.b = t g:Keep(t)", "holds itself"},
        {"local t = {} t.x = {t} g:Keep({t})", "holds itself"},
        // No cycle, but 2,000 references to one 1 MB string would copy to 2 GB.
        {"local s = string.rep('x', 2^20) local t = {} for i = 1, 2000 do t[i] = s end g:Keep(t)", "too large"},
        // Shared, not cyclic, doubling at each of 30 levels: 2^30 values as a tree.
        {"local t = {} for i = 1, 30 do t = {t, t} end g:Keep(t)", "too large"},
    };
    for (const Case& c : cases) {
        std::string e = Eval(std::string("(function() ") + c.code + " end)()");
        EXPECT_NE(e.find(c.contains), std::string::npos) << c.code << " gave " << e;
        EXPECT_EQ(lua_gettop(state->L()), 0) << c.code;
    }
    // What is merely shared or deep still passes.
    EXPECT_EQ(Eval("(function() local s = {x = 1} g:Keep({s, s, {s}}) end)()"), "");
    EXPECT_EQ(gadget->kept.AsList().size(), 3u);
    EXPECT_EQ(Eval("(function() g:Keep(string.rep('y', 2^20)) end)()"), "");
}

// An output list is emptied in one walk: a hundred thousand entries are quick to replace.
TEST_F(Binding, AnOutputListIsReplacedWhole) {
    EXPECT_EQ(Eval("(function() local t = {} for i = 1, 100000 do t[i] = i end t.extra = true g:Fill(3, t) "
                   "return #t .. ' ' .. tostring(t.extra) .. ' ' .. t[3] .. ' ' .. tostring(t[4]) end)()"),
              "3 nil 7 nil");
    EXPECT_EQ(Eval("(function() local t = {1, 2} g:Fill(100000, t) return #t end)()"), "100000");
}

// A script error raised while the binding reads an argument is the script's own.
TEST_F(Binding, AnArgumentWhoseIndexRaisesGivesTheScriptsMessage) {
    std::string e =
        Eval("(function() g:Twice(setmetatable({}, {__index = function() error('my own words') end})) end)()");
    EXPECT_NE(e.find("my own words"), std::string::npos) << e;
    EXPECT_EQ(e.find("unknown failure"), std::string::npos) << e;
    EXPECT_EQ(Eval("g:Add(1) - g:Add(0)"), "0") << "the interpreter goes on as usual";
}

TEST_F(Binding, CallbacksCallBackAndGoInertWithTheirInterpreter) {
    state->Run("hits = 0; g:SetHandler(function(n) hits = hits + n end)");
    gadget->Hit(5);
    gadget->Hit(2);
    EXPECT_EQ(Eval("hits"), "7");
    state->Run("g:SetHandler(function(n) error('bad hit') end)");
    EXPECT_THROW(gadget->Hit(1), ScriptError);
    // What a callback gives back that cannot be passed fails the call and leaves the stack
    // as it was, whether it is called from outside or from inside a script's own call.
    state->Run("g:SetHandler(function(n) local t = {} t[1], t[2] = t, t return t end)");
    int top = lua_gettop(state->L());
    EXPECT_THROW(gadget->Hit(1), ScriptError);
    EXPECT_EQ(lua_gettop(state->L()), top);
    std::string e = Eval("(function() local a, b = 1, 2 g:Hit(1) end)()");
    EXPECT_NE(e.find("holds itself"), std::string::npos) << e;
    EXPECT_EQ(lua_gettop(state->L()), top);
    EXPECT_EQ(Eval("(function() local a, b = 'a', 'b' pcall(g.Hit, g, 1) return a .. b end)()"), "ab");
    state->Run("g:SetHandler(function(n) hits = n end)");
    state.reset();   // a reboot closes the interpreter
    gadget->Hit(3);  // does nothing, and does not crash
    SUCCEED();
}

}  // namespace

// Numbers, vectors and queries take a compiled path once loops get hot; it must give what
// the plain path gives, and its errors too.
TEST_F(Binding, HotLoopsGiveTheSameValuesAndErrors) {
    gadget->speed = 1.5f;
    gadget->target = {1, 2, 3};
    EXPECT_EQ(Eval("(function() local s = 0 for i = 1, 500 do s = s + g.speed + g.target.z + g:Scaled(2) "
                   "end return s end)()"),
              "3750");
    EXPECT_EQ(gadget->queries, 500);
    gadget->queries = 0;
    std::string e = Eval("(function() for i = 1, 500 do g:Scaled(i < 400 and 1 or -1) end end)()");
    EXPECT_NE(e.find("no negative scale"), std::string::npos) << e;
    EXPECT_EQ(gadget->queries, 400) << "a failing query runs once";
    // Another class's object, a non-object and a destroyed one fail as in the plain path.
    Push("t", obj->transform());
    e = Eval("(function() for i = 1, 500 do local x = (i < 450 and g or t).speed end end)()");
    EXPECT_EQ(e, "");
    e = Eval("(function() for i = 1, 500 do Varnix.Gadget.Scaled(i < 450 and g or t, 1) end end)()");
    EXPECT_NE(e.find("expected"), std::string::npos) << e;
    e = Eval("(function() for i = 1, 500 do Varnix.Gadget.Scaled(i < 450 and g or 5, 1) end end)()");
    EXPECT_NE(e.find("error"), std::string::npos) << e;
    state->Run("function loop(n) local s = 0 for i = 1, n do s = s + g.speed end return s end");
    EXPECT_EQ(Eval("loop(300)"), "450");
    Scene::Get().Destroy(obj);
    Engine::Get().Frame(1.0f / 60);
    e = Eval("loop(300)");
    EXPECT_NE(e.find("destroyed"), std::string::npos) << e;
    // The freed handle slot taken by a new object: the old box still holds a destroyed one.
    Scene::Get().CreateObject("again")->AddComponent<Gadget>()->speed = 2;
    e = Eval("loop(300)");
    EXPECT_NE(e.find("destroyed"), std::string::npos) << e;
    // A userdata that is no box, given a box's metatable, is refused rather than read.
    e = Eval(
        "(function() local u = newproxy() debug.setmetatable(u, getmetatable(g)) "
        "for i = 1, 300 do local x = u.speed end end)()");
    EXPECT_NE(e.find("error"), std::string::npos) << e;
}

// A member of one form on numbers checks its object where it reads it: a derived class's object
// is served, anything else is refused with the general path's message, in a loop as once.
TEST_F(Binding, AMemberOnNumbersServesDerivedObjectsAndRefusesOthers) {
    Knob* knob = Scene::Get().CreateObject("knob")->AddComponent<Knob>();
    int hits = 0;
    knob->onHit = [&](int n) { hits += n; };
    Push("k", knob);
    Push("t", obj->transform());
    EXPECT_EQ(Eval("(function() for i = 1, 300 do k:Hit(1) end k:Arm(true, 2.5) return k.speed end)()"), "2.5");
    EXPECT_EQ(hits, 300);
    EXPECT_TRUE(knob->armed);
    EXPECT_EQ(Eval("(function() for i = 1, 300 do g:Arm(i % 2 == 0, i) end return g.speed end)()"), "300");
    EXPECT_TRUE(gadget->armed);
    EXPECT_EQ(Eval("(function() g:Arm(nil, 1) return g.armed end)()"), "false") << "any value is a boolean";
    EXPECT_EQ(Eval("Varnix.Gadget.Square(7)"), "49");
    // Arguments past the member's are left alone, as on the general path.
    EXPECT_EQ(Eval("(function() for i = 1, 300 do k:Hit(2, 'more', {}) end return Varnix.Gadget.Square(3, 4) end)()"),
              "9");
    EXPECT_EQ(hits, 900);
    // From inside a coroutine, and with a script's error raised by the handler the member runs:
    // the error reaches the script with its message and the interpreter goes on.
    EXPECT_EQ(Eval("coroutine.wrap(function() for i = 1, 300 do k:Hit(1) end k:Arm(false, 4) return k.speed end)()"),
              "4");
    EXPECT_EQ(hits, 1200);
    std::string raised = Eval(
        "(function() g:SetHandler(function(n) error('boom ' .. n) end) "
        "return select(2, pcall(function() for i = 1, 300 do g:Hit(i) end end)) end)()");
    EXPECT_NE(raised.find("boom 1"), std::string::npos) << raised;
    EXPECT_EQ(Eval("coroutine.wrap(function() return select(2, pcall(g.Hit, g, 7)) end)()").find("boom 7") !=
                  std::string::npos,
              true);
    EXPECT_EQ(Eval("Varnix.Gadget.Square(8)"), "64");
    const std::pair<const char*, const char*> refused[] = {
        {"Varnix.Gadget.Hit(t, 1)", "Gadget expected, got Transform"},
        {"Varnix.Gadget.Hit(5, 1)", "without an object"},
        {"g:Arm(true)", "bad argument #2 (number expected, got no value)"},
        {"g:Arm(true, 'x')", "number expected, got string"},
        {"local u = newproxy() debug.setmetatable(u, getmetatable(g)) u:Hit(1)", "without an object"},
    };
    for (const auto& [code, contains] : refused) {
        std::string e = Eval(std::string("(function() for i = 1, 300 do ") + code + " end end)()");
        EXPECT_NE(e.find(contains), std::string::npos) << code << " gave " << e;
    }
    Scene::Get().Destroy(knob->sceneObject());
    Engine::Get().Frame(1.0f / 60);
    std::string e = Eval("k:Hit(1)");
    EXPECT_NE(e.find("destroyed"), std::string::npos) << e;
    EXPECT_EQ(hits, 1200);
}

// Field writes and static reads take the compiled path too; wrong types, a table that is not
// a vector and a forged self give the classic path's errors, on either path.
TEST_F(Binding, HotWritesAndStaticReadsMatchTheClassicPath) {
    state->Run("Color = {} Color.__index = Color");
    state->BindValueTypes();
    EXPECT_EQ(Eval("(function() for i = 1, 500 do g.speed = i / 2 g.count = i g.armed = i % 2 == 0 "
                   "g.target = Vector3(i, 2, 3) end return g.speed + g.count + g.target.x end)()"),
              "1250");
    EXPECT_EQ(gadget->count, 500);
    EXPECT_TRUE(gadget->armed);
    EXPECT_EQ(gadget->target.y, 2.0f);
    EXPECT_EQ(Eval("(function() for i = 1, 500 do g.count = 2^40 end return g.count end)()"), "2147483647");
    std::string e = Eval("(function() for i = 1, 500 do g.speed = i < 450 and 1 or 'fast' end end)()");
    EXPECT_NE(e.find("speed"), std::string::npos) << e;
    e = Eval("(function() for i = 1, 500 do g.target = i < 450 and Vector3(1, 1, 1) or {x = 'a'} end end)()");
    EXPECT_EQ(e, "") << "a table that is not all numbers reads as the classic path reads it";
    EXPECT_EQ(gadget->target.x, 0.0f);
    EXPECT_EQ(Eval("(function() for i = 1, 500 do g.armed = i < 450 or nil end return g.armed end)()"), "false");
    gadget->tint = {0.25f, 0.5f, 0.75f, 1};
    EXPECT_EQ(Eval("(function() local s = 0 for i = 1, 500 do s = s + g.tint.g end return s end)()"), "250");
    Gadget::s_Total = 7;
    EXPECT_EQ(Eval("(function() local s = 0 for i = 1, 500 do s = s + Varnix.Gadget.Total end return s end)()"),
              "3500");
    // The metatable's own functions handed something that is not a box.
    e = Eval(
        "(function() local mt = getmetatable(g) for i = 1, 500 do mt.__index(i < 450 and g or 5, 'speed') end end)()");
    EXPECT_NE(e.find("error"), std::string::npos) << e;
    e = Eval(
        "(function() local mt = getmetatable(g) for i = 1, 500 do mt.__newindex(i < 450 and g or {}, 'speed', 1) end "
        "end)()");
    EXPECT_NE(e.find("error"), std::string::npos) << e;
}

// A member described as calling no script is called from compiled code, where the
// interpreter cannot be re-entered: if it runs a script anyway, the call fails with a
// script error that names it, and the script does not run. On the classic path it runs.
// Fields that compiled code reads and writes in place land on the field, wherever the class
// puts its Object part, and a derived object's inherited field is the same field.
TEST_F(Binding, FieldsReadAndWrittenInPlaceAreTheObjectsOwn) {
    ClassRegistry::Register(Shifted::StaticClass());
    state->BindClasses({&Shifted::StaticClass()});
    auto* s = Scene::Get().CreateObject("shifted")->AddComponent<Shifted>();
    Push("s", s);
    EXPECT_EQ(Eval("(function() local t = 0 for i = 1, 500 do s.level = i s.depth = i / 4 t = t + s.level end "
                   "return t + s.depth end)()"),
              "125375");
    EXPECT_EQ(s->level, 500.0f);
    EXPECT_EQ(s->depth, 125.0);
    EXPECT_EQ(s->mark, 99.0) << "the bytes before the Object part are untouched";
    EXPECT_EQ(s->enabled(), true);
    // The gadget's float read in place beside the shifted one's, and a float's rounding.
    EXPECT_EQ(Eval("(function() for i = 1, 500 do g.speed = 0.1 s.level = 0.1 end return g.speed == s.level end)()"),
              "true");
    EXPECT_EQ(gadget->speed, 0.1f);
}

TEST_F(Binding, AMemberDescribedAsCallingNoScriptThatCallsOneFails) {
    state->Run("hits = 0 g:SetHandler(function(n) hits = hits + n end)");
    std::string e = Eval("(function() for i = 1, 100 do g:Poke(1) end return hits end)()");
    if (Script::CompiledMembers::Enabled()) {
        EXPECT_NE(e.find("Gadget.Poke"), std::string::npos) << e;
        EXPECT_EQ(Eval("hits"), "0");
    } else {
        EXPECT_EQ(e, "100");
    }
}
