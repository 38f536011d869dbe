/*
 * Gives scripts their logging functions and a few host helpers as globals. VX_Bind registers them
 * and then the network functions; printt, warn and error share VX_PrintInfo, which turns the
 * values on the script stack into one log line. None of the three returns a value to the script.
 */
#include "scripting/LuaCustomBinder.h"

#include "scripting/LuaNetwork.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <cmath>
#include <string>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "engine/object/Class.h"

namespace Varnix {

namespace {

int Printt(lua_State* L) {
    if (!Debugger::IsActive) return 0;
    std::string tag = Debugger::TAG_LOG;
    // The type test comes first because lua_tostring gives null for other types, which then keep
    // the plain tag. The first value serves only as the tag; printing starts at the second.
    if (lua_gettop(L) >= 1 && (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER))
        tag = fmt::format("<color=green>{0}</color>", lua_tostring(L, 1));
    return LuaCustomBinder::VX_PrintInfo(L, tag.c_str(), 2, false);
}

int Warn(lua_State* L) {
    if (!Debugger::IsActive) return 0;
    return LuaCustomBinder::VX_PrintInfo(L, Debugger::TAG_WARN, 1, false);
}

// Logs and goes on: it takes the place of the standard error function.
int Error(lua_State* L) { return LuaCustomBinder::VX_PrintInfo(L, Debugger::TAG_ERROR, 1, true); }

// Writes a number as a whole unsigned 64-bit decimal: 3.9 gives "3", "12" gives "12", -5 gives
// "0". Types other than number and string give nil.
int Unit64ToString(lua_State* L) {
    int t = lua_type(L, 1);
    if (t != LUA_TNUMBER && t != LUA_TSTRING) {
        lua_pushnil(L);
        return 1;
    }
    if (t == LUA_TSTRING && !lua_isnumber(L, 1)) {
        lua_pushvalue(L, 1);  // a string that is no number comes back as it is
        return 1;
    }
    double d = lua_tonumber(L, 1);
    uint64_t v;
    // Written as a negated test so that NaN, which fails every comparison, lands here too. The cap
    // at 2^64 below is needed because casting a larger double to uint64_t is undefined.
    if (!(d > 0))
        v = 0;  // negative numbers and NaN
    else if (d >= 18446744073709551616.0)
        v = UINT64_MAX;
    else
        v = static_cast<uint64_t>(d);
    std::string s = std::to_string(v);
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int GCHost(lua_State*) {
    // Does nothing until the host has filled the hook.
    if (LuaCustomBinder::s_CollectHost) LuaCustomBinder::s_CollectHost();
    return 0;
}

int TrackMsg(lua_State* L) {
    if (!Debugger::IsActive) return 0;
    int type = lua_type(L, 1) == LUA_TNUMBER ? Pellor::CheckedInt32(lua_tonumber(L, 1)) : 0;
    std::string info = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    // Scaled by 1000 before the conversion, so 1.25 is passed on as 1250. An argument of another
    // type falls back to 0 or to empty text.
    int stamp = lua_type(L, 3) == LUA_TNUMBER ? Pellor::CheckedInt32(lua_tonumber(L, 3) * 1000.0) : 0;
    Debugger::VX_TrackMsg(type, stamp, std::move(info));
    return 0;
}

}  // namespace

int LuaCustomBinder::VX_PrintInfo(lua_State* L, const char* tag, int start, bool tracestack) {
    int top = lua_gettop(L);
    std::string* sb = StrBuilderCache::Acquire(256);
    for (int i = start; i <= top; ++i) {
        // Tests the stack position, not the count printed: with start 2 even the first value gets
        // the blanks, which part it from the tag.
        if (i >= 2) sb->append("    ");
        switch (lua_type(L, i)) {
            case LUA_TSTRING:
            case LUA_TNUMBER: {
                size_t n = 0;
                lua_pushvalue(L, i);  // tolstring must not change the argument itself
                const char* s = lua_tolstring(L, -1, &n);
                // Appending by length keeps zero bytes inside a string.
                sb->append(s, n);
                lua_pop(L, 1);
                break;
            }
            case LUA_TNIL:
                sb->append("nil");
                break;
            case LUA_TBOOLEAN:
                sb->append(lua_toboolean(L, i) ? "true" : "false");
                break;
            default: {
                const void* p = lua_topointer(L, i);
                if (p)
                    sb->append(fmt::format("{0}:0x{1:X}", luaL_typename(L, i), reinterpret_cast<uintptr_t>(p)));
                else
                    sb->append("nil");
            }
        }
    }
    if (tracestack) {
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        // If the traceback call fails, the values are still logged, without a trace.
        if (lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) {
            sb->push_back('\n');
            sb->append(lua_tostring(L, -1));
        }
    }
    // Drops the debug table and the traceback or error text, leaving the caller's arguments as
    // they were.
    lua_settop(L, top);
    Debugger::VX_LogTag(tag, StrBuilderCache::GetStringAndRelease(sb));
    return 0;
}

void LuaCustomBinder::VX_RegisterGFunction(lua_State* L) {
    lua_register(L, "printt", Printt);
    lua_register(L, "warn", Warn);
    // Replaces the built-in, so a script statement after error(...) still runs.
    lua_register(L, "error", Error);
    lua_register(L, "unit64_tostring", Unit64ToString);
    lua_register(L, "GCHost", GCHost);
    lua_register(L, "TrackMsg", TrackMsg);
    // Sets a real false, so the global exists instead of reading as nil.
    lua_pushboolean(L, 0);
    lua_setglobal(L, "DEBUG_MODE");
}

void LuaCustomBinder::VX_Bind(lua_State* L) {
    VX_RegisterGFunction(L);
    // The UI groups' key accessors (".gui", ".sui") come with their classes' descriptions.
    LuaNetwork::VX_Register(L);
}

}  // namespace Varnix
