/*
 * Makes the host's classes, manager accessors and callback constructors reachable from scripts,
 * and builds the script folder paths. Bind first lets the state bind the classes, then adds a
 * GetInstance table for managers and delegate constructors under "Varnix" and "System". A delegate
 * made by a script becomes a boxed LuaCallback that host code can call later.
 */
#include "scripting/ScriptBinder.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <chrono>

#include "binding/Convert.h"
#include "binding/LuaCallback.h"
#include "binding/Registry.h"
#include "binding/ScriptState.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"

namespace Varnix {

namespace {

// A delegate constructor: (f) or (f, self) -> a framework callback calling f (with self first).
int MakeDelegate(lua_State* L) {
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    int n = lua_gettop(L);
    // Checked before any C++ object exists, because luaL_error may jump out without running
    // destructors.
    if ((n != 1 && n != 2) || !lua_isfunction(L, 1) || (n == 2 && !lua_istable(L, 2)))
        return luaL_error(L, "%s: a function, and optionally a table, expected", name);
    auto cb = std::make_shared<Pellor::Script::LuaCallback>(L, 1, n == 2 ? 2 : 0);
    Pellor::Script::PushValue(L, Pellor::Value(std::shared_ptr<Pellor::Boxed>(std::move(cb))));
    return 1;
}

void Delegate(lua_State* L, const char* module, const char* name) {
    lua_getglobal(L, module);
    // Creates the module table if no earlier binding did; the extra copy is needed because
    // lua_setglobal pops one.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, module);
    }
    lua_pushstring(L, name);
    // The name travels as upvalue 1, so MakeDelegate can serve all constructors and still name the
    // right one in its error.
    lua_pushcclosure(L, MakeDelegate, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

int GetInstance(lua_State* L) {
    auto* cls = static_cast<const Pellor::ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // The instance is looked up at each call, not stored at binding time.
    Pellor::Script::PushObject(L, cls->Instance());
    return 1;
}

}  // namespace

void ScriptBinder::Bind(Pellor::Script::ScriptState& state, const std::vector<const Pellor::ClassInfo*>& classes) {
    auto start = std::chrono::steady_clock::now();
    lua_State* L = state.L();
    state.BindClasses(classes);
    // The managers' accessors.
    for (const Pellor::ClassInfo* c : classes) {
        // Skips classes without an instance at this moment and those of other modules.
        if (!c->Instance() || c->scriptModule() != "Varnix") continue;
        lua_getglobal(L, "Varnix");
        lua_newtable(L);
        // A bare pointer that Lua does not manage, so the ClassInfo must outlive the state.
        lua_pushlightuserdata(L, const_cast<Pellor::ClassInfo*>(c));
        lua_pushcclosure(L, GetInstance, 1);
        lua_setfield(L, -2, "GetInstance");
        // A class named "Foo" is reached as Varnix.HandleSingleton_Varnix_Foo.GetInstance().
        lua_setfield(L, -2, ("HandleSingleton_Varnix_" + c->name()).c_str());
        lua_pop(L, 1);
    }
    for (const char* d : {"DelegateMethod", "DelegateUIResposition", "DelegateBoolMethod", "DelegateVoid",
                          "DelegateObject", "DelegateVectorMethod", "DelegateNForeach_Varnix_IEntityHnadle"})
        Delegate(L, "Varnix", d);
    // The run time's general callbacks.
    for (const char* d : {"Action", "Predicate_int", "Action_int", "Comparison_int"}) Delegate(L, "System", d);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Debugger::VX_Log(fmt::format("Script classes registered in: {0}", seconds));
}

std::string ScriptConst::luaDir() { return GlobalPath::PersistentPath() + "/Runtimes/Lua"; }
std::string ScriptConst::luaRuntime() { return GlobalPath::PersistentPath() + "/Runtimes"; }
std::string ScriptConst::luaResDir() { return fmt::format("{0}/{1}/Lua", GlobalPath::PersistentPath(), osDir); }
// Unlike the other paths, this one ends in a slash.
std::string ScriptConst::debuggerDir() { return luaResDir() + "/debugger/"; }

}  // namespace Varnix
