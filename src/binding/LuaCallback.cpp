#include "binding/LuaCallback.h"

#include <lua.hpp>

#include "binding/Convert.h"
#include "engine/object/Log.h"

namespace Pellor::Script {

LuaCallback::LuaCallback(lua_State* L, int fn, int self) : m_State(ScriptState::FromLua(L)) {
    m_Serial = m_State ? m_State->serial() : 0;
    lua_pushvalue(L, fn);
    m_Fn = luaL_ref(L, LUA_REGISTRYINDEX);
    if (self != 0) {
        lua_pushvalue(L, self);
        m_Self = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    if (m_State) ++m_State->m_Callbacks;
}

LuaCallback::~LuaCallback() {
    // The interpreter may be gone (reboot), or this may run on another thread: references
    // are handed back to a living state, which lets go of them on the main thread.
    if (!m_State || !ScriptState::IsAlive(m_Serial)) return;
    --m_State->m_Callbacks;
    m_State->ReleaseRef(m_Fn);
    if (m_Self >= 0) m_State->ReleaseRef(m_Self);
}

bool LuaCallback::alive() const { return m_State && ScriptState::IsAlive(m_Serial); }

void LuaCallback::Push(lua_State* L) const {
    // The function belongs to the interpreter, not to the thread that handed it over: any
    // thread of the same interpreter (a coroutine) gets it back.
    if (!alive() || ScriptState::FromLua(L) != m_State)
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_Fn);
}

Value LuaCallback::Call(std::span<const Value> args) {
    if (!alive()) return Value();
    // Inside a query that the scripts called in their compiled way, the interpreter's stack
    // is not ours to use until that call is back.
    if (Log::t_CompiledScriptCalls > 0) throw ScriptError("a script function cannot be called from inside a query");
    if (m_State->lent() && !m_State->IsLoaderThread()) {
        // The interpreter is loading modules on its own thread: this call waits until then.
        std::vector<Value> copy(args.begin(), args.end());
        m_State->Defer([self = shared_from_this(), copy = std::move(copy)] { self->Call(copy); });
        return Value();
    }
    lua_State* L = m_State->L();
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_Fn);
    int n = 0;
    if (m_Self >= 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_Self);
        ++n;
    }
    for (const Value& v : args) {
        PushValue(L, v);
        ++n;
    }
    if (ScriptState::ProtectedCall(L, n, 1) != 0) {
        std::string msg = ScriptState::ErrorText(L);
        lua_settop(L, top);
        throw ScriptError(msg);
    }
    // What the function gave back is taken off the stack however its conversion ends: a
    // value that cannot be passed (a table holding itself) fails the call, leaving nothing.
    try {
        Value r = ToValue(L, -1);
        lua_settop(L, top);
        return r;
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
}

}  // namespace Pellor::Script
