// The value-type scripts' operations against the same arithmetic written out on plain tables,
// in the same run: the price of the metatables and of properties read through __index.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <map>
#include <stdexcept>
#include <string>

#include "binding/ScriptState.h"

namespace {

struct Scripts {
    Pellor::Script::ScriptState state;
    Scripts() {
        for (const char* name : {"Mathf", "Vector3", "Quaternion", "Vector2", "Vector4", "Color", "Ray", "Bounds",
                                 "RaycastHit", "Touch", "LayerMask", "Plane", "typeof", "ValueType", "BindingFlags"}) {
            std::string path = std::string(VARNIX_BUILTIN_DIR) + "/Lua/" + name + ".lua";
            if (state.LoadFile(path, name, 0, 0) != 0) throw std::runtime_error(lua_tostring(state.L(), -1));
            lua_settop(state.L(), 0);
        }
        state.BindValueTypes();
        state.Run("A, B, Q = Vector3(1, 2, 3), Vector3(-2, 0.5, 4), Quaternion.Euler(10, 20, 30)");
    }
};

Scripts& S() {
    static Scripts s;
    return s;
}

// Each iteration runs a Lua loop of 1000 operations, so the figure is per 1000. A body is
// compiled once and kept, as a game's code is: the runs of one benchmark share its traces.
// Nothing is constructed outside the loop: a constructor made hot by interpreted calls just
// before a loop gets its own trace, which aborts on reaching the loop, and after a few such
// aborts LuaJIT stops compiling it, which costs every later loop that makes vectors about 70
// times.
void Loop(benchmark::State& s, const char* body) {
    lua_State* L = S().state.L();
    static std::map<std::string, int> compiled;
    int& fn = compiled[body];
    if (fn == 0) {
        std::string code = std::string(
                               "local a, b, q = A, B, Q "
                               "local pa, pb = {x = 1, y = 2, z = 3}, {x = -2, y = 0.5, z = 4} local s = 0 "
                               "for i = 1, 1000 do ") +
                           body + " end return s";
        luaL_loadstring(L, code.c_str());
        fn = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    for (auto _ : s) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            s.SkipWithError(lua_tostring(L, -1));
            break;
        }
        lua_pop(L, 1);
    }
}

void BM_PlainTableAdd(benchmark::State& s) {
    Loop(s, "local c = {x = pa.x + pb.x * i, y = pa.y + pb.y * i, z = pa.z + pb.z * i} s = s + c.x");
}
void BM_Vector3Add(benchmark::State& s) { Loop(s, "local c = a + b * i s = s + c.x"); }
void BM_Vector3Dot(benchmark::State& s) { Loop(s, "s = s + a:Dot(b) * i"); }
void BM_Vector3Magnitude(benchmark::State& s) { Loop(s, "s = s + a.magnitude"); }
void BM_Vector3Static(benchmark::State& s) { Loop(s, "s = s + Vector3.up.y"); }
void BM_QuaternionRotate(benchmark::State& s) { Loop(s, "local c = q * (a * i) s = s + c.x"); }

BENCHMARK(BM_PlainTableAdd);
BENCHMARK(BM_Vector3Add);
BENCHMARK(BM_Vector3Dot);
BENCHMARK(BM_Vector3Magnitude);
BENCHMARK(BM_Vector3Static);
BENCHMARK(BM_QuaternionRotate);

}  // namespace
