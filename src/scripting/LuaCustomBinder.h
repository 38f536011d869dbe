// LuaCustomBinder: the host's extra script globals ("printt", "warn", "error",
// "unit64_tostring", "GCHost", "TrackMsg", "DEBUG_MODE"), set once per interpreter after the
// classes are bound.
#pragma once

struct lua_State;

namespace Varnix {

class LuaCustomBinder {
public:
    static void VX_Bind(lua_State* L);
    static void VX_RegisterGFunction(lua_State* L);
    // The values from stack position `start` on, four blanks apart, logged under `tag`;
    // with `tracestack`, followed by a line break and the interpreter's traceback.
    static int VX_PrintInfo(lua_State* L, const char* tag, int start, bool tracestack);
    // A full garbage collection of the framework's run time (the host fills it).
    static inline void (*s_CollectHost)() = nullptr;
};

}  // namespace Varnix
