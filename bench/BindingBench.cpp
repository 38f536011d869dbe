// Calls from scripts into described classes, against a bare C function called the same way
// in the same run. A compiled member (a field, a query) should cost at most a quarter of
// that, a method on the classic path at most 1.2 times; the same members are also measured
// in a second interpreter bound with compiled members off. Each iteration runs the member's
// loop and the bare function's loop back to back, and the `vs_bare` counter is the ratio of
// their summed times: both meet the same machine, whatever else it is doing.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>

#include "binding/Convert.h"
#include "binding/Registry.h"
#include "binding/ScriptState.h"
#include "engine/object/Scene.h"

using namespace Pellor;

namespace {

struct Probe : Behaviour {
    PELLOR_CLASS(Probe)
public:
    float value = 1;
    Vector3 where{1, 2, 3};
    float Get() const { return value; }
    float Bump() { return value; }  // not a query: the classic path
    static int Frames() { return 1; }
};
void Probe::Describe(Class<Probe>& c) {
    c.Base<Behaviour>()
        .Field("value", &Probe::value)
        .Field("where", &Probe::where)
        .Method<&Probe::Get>("Get")
        .Method<&Probe::Bump>("Bump")
        .Property<&Probe::Frames>("Frames");
}
PELLOR_DEFINE_CLASS(Probe)

int Bare(lua_State* L) {
    lua_pushnumber(L, 1);
    return 1;
}

// The least a C function must do before it may read its first argument as an object: see that
// it is a full userdata with a box's size and mark (the classic path checks more, and then
// calls the member). Its figure is the floor of any classic call.
int CheckOnly(lua_State* L) {
    auto* b = static_cast<const Script::ObjectBox*>(lua_touserdata(L, 1));
    if (!b || lua_objlen(L, 1) != sizeof(Script::ObjectBox) || b->magic != Script::ObjectBox::kMagic) return 0;
    lua_pushnumber(L, 1);
    return 1;
}

void Bind(Script::ScriptState& state, Probe* probe) {
    state.Run(
        "Vector3 = {} Vector3.__index = Vector3 for _, n in ipairs({'Vector2','Vector4','Quaternion','Color'}) do "
        "_G[n] = {} end");
    state.BindValueTypes();
    state.BindClasses({&Component::StaticClass(), &Behaviour::StaticClass(), &Probe::StaticClass()});
    Script::PushObject(state.L(), probe);
    lua_setglobal(state.L(), "p");
    lua_getglobal(state.L(), "Pellor");
    lua_getfield(state.L(), -1, "Probe");
    lua_setglobal(state.L(), "Probe");
    lua_pop(state.L(), 1);
}

struct Fixture {
    Script::ScriptState state, classic;
    Fixture() {
        ClassRegistry::Register(Probe::StaticClass());
        auto* probe = Scene::Get().CreateObject("p")->AddComponent<Probe>();
        Bind(state, probe);
        setenv("VARNIX_COMPILED_MEMBERS", "0", 1);
        Bind(classic, probe);
        unsetenv("VARNIX_COMPILED_MEMBERS");
        lua_pushcfunction(state.L(), Bare);
        lua_setglobal(state.L(), "bare");
        lua_pushcfunction(state.L(), CheckOnly);
        lua_setglobal(state.L(), "checkOnly");
        lua_newtable(state.L());
        lua_pushcfunction(state.L(), Bare);
        lua_setfield(state.L(), -2, "Get");
        lua_setglobal(state.L(), "plain");
        // The same lookup as an object's, ending in a C function that does no work.
        state.Run(
            "local mt = getmetatable(p) local idx = mt.__index "
            "local m = setmetatable({}, {__index = function(s, k) if k == 'Get' then return bare end end}) "
            "shape = m");
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// A Lua loop of 1000 calls, compiled once into L's registry.
int Chunk(lua_State* L, const char* body) {
    std::string code =
        std::string(
            "local p, plain, bare, Probe, checkOnly = p, plain, bare, Probe, checkOnly local s = 0 for i = 1, "
            "1000 do ") +
        body + " end return s";
    luaL_loadstring(L, code.c_str());
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

bool RunChunk(benchmark::State& s, lua_State* L, int fn) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 1, 0) != 0) {
        s.SkipWithError(lua_tostring(L, -1));
        return false;
    }
    lua_pop(L, 1);
    return true;
}

// Each iteration runs the body's loop, then the bare function's loop in the same interpreter
// (timed apart), so the figure is per 1000 calls and `vs_bare` their ratio.
void Loop(benchmark::State& s, const char* body, bool classic = false) {
    lua_State* L = (classic ? F().classic : F().state).L();
    if (classic) {
        lua_pushcfunction(L, Bare);
        lua_setglobal(L, "bare");
    }
    int fn = Chunk(L, body), bare = Chunk(L, "s = s + bare()");
    using Clock = std::chrono::steady_clock;
    Clock::duration member{}, yardstick{};
    for (auto _ : s) {
        auto t0 = Clock::now();
        if (!RunChunk(s, L, fn)) break;
        auto t1 = Clock::now();
        s.PauseTiming();
        if (!RunChunk(s, L, bare)) break;
        auto t2 = Clock::now();
        s.ResumeTiming();
        member += t1 - t0;
        yardstick += t2 - t1;
    }
    if (yardstick.count() > 0)
        s.counters["vs_bare"] = std::chrono::duration<double>(member) / std::chrono::duration<double>(yardstick);
    luaL_unref(L, LUA_REGISTRYINDEX, fn);
    luaL_unref(L, LUA_REGISTRYINDEX, bare);
}

void BM_BareFunction(benchmark::State& s) { Loop(s, "s = s + bare()"); }
void BM_LookupShape(benchmark::State& s) { Loop(s, "s = s + shape:Get()"); }
BENCHMARK(BM_LookupShape);
void BM_BareMethod(benchmark::State& s) { Loop(s, "s = s + plain:Get()"); }
void BM_Method(benchmark::State& s) { Loop(s, "s = s + p:Get()"); }
void BM_NumberProperty(benchmark::State& s) { Loop(s, "s = s + p.value"); }
void BM_Vector3Property(benchmark::State& s) { Loop(s, "s = s + p.where.x"); }
void BM_MethodCached(benchmark::State& s) { Loop(s, "s = s + p.Get(p)"); }
void BM_StaticProperty(benchmark::State& s) { Loop(s, "s = s + Probe.Frames"); }
void BM_ClassicMethod(benchmark::State& s) { Loop(s, "s = s + p:Bump()"); }
void BM_CheckOnly(benchmark::State& s) { Loop(s, "s = s + checkOnly(p)"); }
void BM_ClassicQuery(benchmark::State& s) { Loop(s, "s = s + p:Get()", true); }
void BM_ClassicNumberProperty(benchmark::State& s) { Loop(s, "s = s + p.value", true); }
void BM_ClassicStaticProperty(benchmark::State& s) { Loop(s, "s = s + Probe.Frames", true); }

BENCHMARK(BM_MethodCached);
BENCHMARK(BM_BareFunction);
BENCHMARK(BM_BareMethod);
BENCHMARK(BM_Method);
BENCHMARK(BM_NumberProperty);
BENCHMARK(BM_Vector3Property);
BENCHMARK(BM_StaticProperty);
BENCHMARK(BM_ClassicMethod);
BENCHMARK(BM_CheckOnly);
BENCHMARK(BM_ClassicQuery);
BENCHMARK(BM_ClassicNumberProperty);
BENCHMARK(BM_ClassicStaticProperty);

}  // namespace
