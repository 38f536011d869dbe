// The binding's entries in an interpreter's registry, under light-userdata keys: its
// ScriptState, the object cache (one userdata per host object, weak values), the bound
// classes' metatables, and the metatable of opaque values.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Class.h"

struct lua_State;

namespace Pellor::Script {

// The userdata of a host object. Scene objects are held by handle; shared engine objects
// (assets) are also held strongly while scripts see them.
struct ObjectBox {
    static constexpr uint64_t kMagic = 0x56584f424a454354ull;
    uint64_t magic = kMagic;  // with the block's size, tells our boxes without a table lookup
    uint32_t index, generation;
    const ClassInfo* cls;
    // The object and its handle slot's generation word, for compiled members: while the word
    // still equals `generation`, `object` is alive.
    Object* object;
    const std::atomic<uint32_t>* live;
    std::shared_ptr<Object> strong;
};

// One method name of a class: its overloads, chosen by argument count and types.
struct Overloads {
    std::vector<const MethodInfo*> list;
    bool instance = false;
    std::string name, className;
};

// A value scripts may hold and pass back but not look into.
struct OpaqueBox {
    std::shared_ptr<Boxed> value;
};

namespace Registry {
enum Slot { kState, kObjects, kMetas, kOpaque, kMarker, kValueMetas, kSlots };
void* Key(Slot s);
void Setup(lua_State* L);
void SetValueMetas(lua_State* L, const int* refs);
// Pushes the metatable bound for exactly this class, or nil.
void PushClassMeta(lua_State* L, const ClassInfo* cls);
// True when the value at `index` is a userdata with one of our object metatables.
ObjectBox* ToBox(lua_State* L, int index);
// The same, proven by its metatable: needed before touching the box's strong reference.
ObjectBox* ToOwnBox(lua_State* L, int index);
OpaqueBox* ToOpaque(lua_State* L, int index);
// Which value type's metatable the table at `index` has: -1 for none.
int ValueTypeOf(lua_State* L, int index);
}  // namespace Registry

}  // namespace Pellor::Script
