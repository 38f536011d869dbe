#include "binding/Registry.h"

#include <lua.hpp>

#include "binding/ScriptState.h"

namespace Pellor::Script::Registry {

namespace {
char g_Keys[kSlots];

int OpaqueGc(lua_State* L) {
    if (auto* b = static_cast<OpaqueBox*>(lua_touserdata(L, 1))) b->~OpaqueBox();
    return 0;
}
}  // namespace

void* Key(Slot s) { return &g_Keys[s]; }

void Setup(lua_State* L) {
    // Object cache: handle index -> userdata, weak values.
    lua_pushlightuserdata(L, Key(kObjects));
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // Class metatables by ClassInfo address.
    lua_pushlightuserdata(L, Key(kMetas));
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // Opaque values.
    lua_pushlightuserdata(L, Key(kOpaque));
    lua_newtable(L);
    lua_pushcfunction(L, OpaqueGc);
    lua_setfield(L, -2, "__gc");
    lua_pushstring(L, "userdata");
    lua_setfield(L, -2, "__metatable");
    lua_rawset(L, LUA_REGISTRYINDEX);
    // Value-type metatables, filled by BindValueTypes.
    lua_pushlightuserdata(L, Key(kValueMetas));
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void SetValueMetas(lua_State* L, const int* refs) {
    // metatable -> value type number, for ValueTypeOf.
    lua_pushlightuserdata(L, Key(kValueMetas));
    lua_rawget(L, LUA_REGISTRYINDEX);
    for (int i = 0; i < ScriptState::kValueTypes; ++i) {
        if (refs[i] <= 0) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, refs[i]);
        lua_pushinteger(L, i);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void PushClassMeta(lua_State* L, const ClassInfo* cls) {
    lua_pushlightuserdata(L, Key(kMetas));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        // A listed class whose tables are not built yet gets them now.
        ScriptState* state = ScriptState::FromLua(L);
        if (state && state->BindListed(L, cls)) {
            lua_pop(L, 1);
            lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
            lua_rawget(L, -2);
        }
    }
    lua_remove(L, -2);
}

ObjectBox* ToBox(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    if (!p) return nullptr;
    // Fast path: a block of our size carrying our mark. Scripts cannot make full userdata
    // of their own, and a box found this way is only ever used through its handle.
    if (lua_objlen(L, index) == sizeof(ObjectBox) && static_cast<ObjectBox*>(p)->magic == ObjectBox::kMagic)
        return static_cast<ObjectBox*>(p);
    return nullptr;
}

ObjectBox* ToOwnBox(lua_State* L, int index) {
    // A box's metatable may be given to any userdata: its size and mark come first.
    void* p = ToBox(L, index);
    if (!p || !lua_getmetatable(L, index)) return nullptr;
    // Our object metatables carry the marker key.
    lua_pushlightuserdata(L, Key(kMarker));
    lua_rawget(L, -2);
    bool ours = lua_toboolean(L, -1);
    lua_pop(L, 2);
    return ours ? static_cast<ObjectBox*>(p) : nullptr;
}

OpaqueBox* ToOpaque(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    if (!p || !lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, Key(kOpaque));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool ours = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return ours ? static_cast<OpaqueBox*>(p) : nullptr;
}

int ValueTypeOf(lua_State* L, int index) {
    if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return -1;
    lua_pushlightuserdata(L, Key(kValueMetas));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    int t = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : -1;
    lua_pop(L, 3);
    return t;
}

}  // namespace Pellor::Script::Registry
