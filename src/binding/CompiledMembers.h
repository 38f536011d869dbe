// Compiled members: the members whose description says they call no script (fields, getters,
// queries, members marked NoScript) are reached through LuaJIT's FFI, from a Lua trampoline made
// for the member's shape, so that a compiled trace calls the host directly instead of
// stitching around a Lua C function. For a box of the member's own class the trampoline itself
// checks the object's life (its box's generation against its handle slot's) and hands the
// object to the member's entry, with nothing left to resolve; a call it cannot
// make (a destroyed object, another class, an argument of another type, a state lent to
// the module loader) goes to the member's classic function, which gives the usual result or
// error, and a failure inside the member comes back as a status that the trampoline raises as a
// Lua error with its message. Nothing thrown in C++ crosses compiled code, and a compiled
// member never re-enters the interpreter: a script callback run inside one fails with a
// script error that names it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/object/Class.h"

struct lua_State;

namespace Pellor::Script {

struct Overloads;

class CompiledMembers {
public:
    // Whether compiled members are on: they are unless VARNIX_COMPILED_MEMBERS is 0, off
    // or false. Read when an interpreter binds its classes.
    static bool Enabled();

    // Loads the trampoline generator into L. What it makes lives in L's registry, as long as L:
    // classes are bound as scripts first need them, long after the first binding call.
    explicit CompiledMembers(lua_State* L);
    CompiledMembers(const CompiledMembers&) = delete;

    // The thread of the interpreter that the calls below work on (the one running at the time:
    // a class may be bound from inside a coroutine).
    void SetThread(lua_State* L) { m_L = L; }
    // Marks the table at `meta` as the metatable of object boxes.
    void AddBoxMeta(int meta);
    // Each replaces the member's classic function on the top of the stack by its compiled
    // trampoline when the description and the types allow it, and leaves it alone otherwise.
    // `meta` is the instances' metatable (0 for a static member), `valueMeta` the registry
    // reference of the result's value-type metatable (0 for none).
    void WrapGetter(const PropertyInfo& p, int meta, int valueMeta);
    void WrapSetter(const PropertyInfo& p, int meta);
    void WrapMethod(const Overloads& ov, int meta, int valueMeta);

private:
    // `place`: the member's in-place distance word, for a field its trampoline reads or writes in place.
    // `own`, of the C type `ownType`, is the member's own entry, called in place of the shared one.
    void Wrap(const std::string& source, const void* entry, const void* info, int meta, int valueMeta,
              const void* place = nullptr, const void* own = nullptr, const char* ownType = nullptr);
    lua_State* m_L;
    bool m_On;
    int m_Layer = 0;                      // registry reference of the layer's table
    std::map<std::string, int> m_Shapes;  // trampoline source -> registry reference of its factory
};

}  // namespace Pellor::Script
