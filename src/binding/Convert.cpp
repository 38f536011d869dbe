/*
 * Moves values between the Lua stack and the engine's own types in both directions. Outgoing
 * values pass through PushValue, which recurses into lists and tables and hands objects to
 * PushObject, where a registry table keyed by handle index lets a live object keep the same
 * userdata. Incoming values pass through ToValue, whose helpers Convert and ConvertTable call each
 * other and share one Walk that limits size and refuses loops. LuaArgs serves a single call with
 * the same helpers and reports a misfit as a ScriptError. It counts arguments from the current
 * stack top, so they have to be read before results are pushed.
 */
#include "binding/Convert.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "binding/LuaCallback.h"
#include "binding/Registry.h"
#include "binding/ScriptState.h"
#include "engine/object/Log.h"

namespace Pellor::Script {

namespace {

// The metatable refs of the value types of the state last asked about. An interpreter
// opened after a reboot may sit where the closed one did, so the address alone does not
// tell them apart: the generation does.
thread_local lua_State* t_MetaState = nullptr;
// Null when FromLua finds no owner for the state; value types then go out as plain tables without
// a metatable.
thread_local const ScriptState* t_MetaOwner = nullptr;
thread_local uint64_t t_MetaGeneration = 0;

// Pushes the metatable only when it returns true. On false the stack is untouched, so a caller
// must not pop or set anything.
bool PushValueMeta(lua_State* L, int which) {
    uint64_t generation = ScriptState::generation();
    if (t_MetaState != L || t_MetaGeneration != generation) {
        t_MetaState = L;
        t_MetaOwner = ScriptState::FromLua(L);
        t_MetaGeneration = generation;
    }
    // The owner is cached but the reference is asked for on each call, so a metatable registered
    // after the first lookup is still found.
    int ref = t_MetaOwner ? t_MetaOwner->valueTypeMeta(which) : 0;
    if (ref <= 0) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    return true;
}

// `v` must point at n floats in a row, in the order of `names`; callers pass the address of a
// struct's first member. The metatable goes on last, so filling the fields cannot trigger its
// __newindex.
void PushFloats(lua_State* L, int which, const char* const* names, const float* v, int n) {
    lua_createtable(L, 0, n);
    for (int i = 0; i < n; ++i) {
        lua_pushnumber(L, v[i]);
        lua_setfield(L, -2, names[i]);
    }
    if (PushValueMeta(L, which)) lua_setmetatable(L, -2);
}

constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
constexpr const char* kRGBA[] = {"r", "g", "b", "a"};
constexpr const char* kRect[] = {"x", "y", "width", "height"};

// Fails only when the value is not a table. A field that is missing or not a number reads as 0, so
// {x = 1} read as three floats gives 1, 0, 0. The read is not raw: an __index on the table can
// supply a field.
bool ReadFloats(lua_State* L, int index, const char* const* names, float* out, int n) {
    if (!lua_istable(L, index)) return false;
    for (int i = 0; i < n; ++i) {
        lua_getfield(L, index, names[i]);
        out[i] = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

// Turns a relative index into one that stays right while more is pushed: with 5 values on the
// stack, -1 becomes 5. The registry and other pseudo-indices are not stack positions and pass
// through unchanged.
int Absolute(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

}  // namespace

void PushObject(lua_State* L, Object* o, std::shared_ptr<Object> strong) {
    if (!o || !Handles::Resolve(o->handleIndex(), o->handleGeneration())) {
        lua_pushnil(L);
        return;
    }
    // One Lua value per host object.
    lua_pushlightuserdata(L, Registry::Key(Registry::kObjects));
    lua_rawget(L, LUA_REGISTRYINDEX);
    // From here the objects table sits below the candidate box, and every way out has to remove it
    // so that one value remains.
    lua_rawgeti(L, -1, static_cast<int>(o->handleIndex()));
    // Handle indices are reused, so a box found at this index may belong to an earlier object;
    // equal generations prove it is the same one. A box first made without a shared owner takes
    // `strong` now, while one that already has an owner keeps it.
    if (auto* box = Registry::ToOwnBox(L, -1); box && box->generation == o->handleGeneration()) {
        if (strong && !box->strong) box->strong = std::move(strong);
        lua_remove(L, -2);
        return;
    }
    // Drops the nil or the outdated box; the new one takes its slot below.
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(ObjectBox));
    // Built in memory that Lua owns. Lua frees the block without running C++ destructors, so the
    // shared_ptr inside is released only if something calls the box's destructor first.
    auto* box = new (mem) ObjectBox{ObjectBox::kMagic,
                                    o->handleIndex(),
                                    o->handleGeneration(),
                                    &o->GetClass(),
                                    o,
                                    Handles::GenerationOf(o->handleIndex()),
                                    std::move(strong)};
    // Its most derived bound class; Object's table at the least.
    for (const ClassInfo* c = &o->GetClass(); c; c = c->base()) {
        Registry::PushClassMeta(L, c);
        if (!lua_isnil(L, -1)) {
            // The box records the class whose metatable it gets, not the object's exact class: if
            // C derives from B and only B is bound, a C object is boxed as B.
            box->cls = c;
            break;
        }
        lua_pop(L, 1);
    }
    if (lua_isnil(L, -1) || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        Registry::PushClassMeta(L, &Object::StaticClass());
    }
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    // The table store consumes a copy, so the box itself stays on the stack as the result. The
    // next push of this object finds it under the same index.
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, static_cast<int>(o->handleIndex()));
    lua_remove(L, -2);
}

// Boxes can outlast their objects, so each is resolved again and the dead ones are left out. A
// null state gives an empty list, and the stack ends as it began.
std::vector<Object*> HeldObjects(lua_State* L) {
    std::vector<Object*> out;
    if (!L) return out;
    int top = lua_gettop(L);
    lua_pushlightuserdata(L, Registry::Key(Registry::kObjects));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (ObjectBox* box = Registry::ToOwnBox(L, -1))
                if (Object* o = Handles::Resolve(box->index, box->generation)) out.push_back(o);
            // Pops the value but leaves the key, which lua_next needs to go on.
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return out;
}

// A box whose object is gone fails the generation check in Resolve and reads as null, just like a
// value that is no box.
Object* ToObjectOrNull(lua_State* L, int index) {
    ObjectBox* b = Registry::ToBox(L, index);
    return b ? Handles::Resolve(b->index, b->generation) : nullptr;
}

// Adds exactly one value whatever the kind, which the list and table cases rely on when they store
// the element just pushed.
void PushValue(lua_State* L, const Value& v) {
    using K = Value::Kind;
    switch (v.kind()) {
        case K::Nil:
            lua_pushnil(L);
            break;
        case K::Bool:
            lua_pushboolean(L, v.AsBool());
            break;
        case K::Int:
            // Lua numbers here are doubles, so whole numbers beyond 2^53 lose their low digits:
            // 9007199254740993 arrives as 9007199254740992.
            lua_pushnumber(L, static_cast<double>(v.AsInt()));
            break;
        case K::Number:
            lua_pushnumber(L, v.AsNumber());
            break;
        case K::String:
            // The length is passed along, so zero bytes inside the string survive.
            lua_pushlstring(L, v.AsString().data(), v.AsString().size());
            break;
        case K::Vector2: {
            Vector2 a = v.AsVector2();
            PushFloats(L, ScriptState::kVector2, kXYZW, &a.x, 2);
            break;
        }
        case K::Vector3: {
            Vector3 a = v.AsVector3();
            PushFloats(L, ScriptState::kVector3, kXYZW, &a.x, 3);
            break;
        }
        case K::Vector4: {
            Vector4 a = v.AsVector4();
            PushFloats(L, ScriptState::kVector4, kXYZW, &a.x, 4);
            break;
        }
        case K::Quaternion: {
            Quaternion a = v.AsQuaternion();
            PushFloats(L, ScriptState::kQuaternion, kXYZW, &a.x, 4);
            break;
        }
        case K::Color: {
            Color a = v.AsColor();
            PushFloats(L, ScriptState::kColor, kRGBA, &a.r, 4);
            break;
        }
        case K::Rect: {
            Rect a = v.AsRect();
            PushFloats(L, ScriptState::kRect, kRect, &a.x, 4);
            break;
        }
        case K::Object:
            PushObject(L, v.AsObject());
            break;
        case K::Shared:
            // The shared pointer goes along as the owner, so the box keeps the object alive for as
            // long as it holds it.
            PushObject(L, v.AsShared().get(), v.AsShared());
            break;
        case K::Boxed: {
            const auto& b = v.AsBoxed();
            // A plain function goes back as itself; one bound to a table stays a delegate.
            if (auto* cb = dynamic_cast<LuaCallback*>(b.get()); cb && !cb->hasSelf()) {
                cb->Push(L);
                break;
            }
            void* mem = lua_newuserdata(L, sizeof(OpaqueBox));
            // The box holds its own reference to the boxed value, so that value lives on after `v`
            // is gone. Convert and ToCallback unwrap it again.
            new (mem) OpaqueBox{b};
            lua_pushlightuserdata(L, Registry::Key(Registry::kOpaque));
            lua_rawget(L, LUA_REGISTRYINDEX);
            lua_setmetatable(L, -2);
            break;
        }
        case K::List: {
            const ValueList& l = v.AsList();
            lua_createtable(L, static_cast<int>(l.size()), 0);
            for (size_t i = 0; i < l.size(); ++i) {
                PushValue(L, l[i]);
                // Lua arrays start at 1, so element 0 lands in slot 1. A nil element leaves a
                // hole.
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
            break;
        }
        case K::Table: {
            const ValueTable& t = v.AsTable();
            lua_createtable(L, 0, static_cast<int>(t.size()));
            for (const auto& [k, e] : t) {
                lua_pushlstring(L, k.data(), k.size());
                PushValue(L, e);
                // Keys go out as strings, even those that look like numbers. An entry whose value
                // is nil leaves no field behind.
                lua_rawset(L, -3);
            }
            break;
        }
    }
}

namespace {

// What one conversion may produce: a table holding itself (directly or further down) is
// refused, since copying it as a tree doubles at every level; and tables that share parts
// (2,000 references to one long string) are bounded by what the copy would weigh.
constexpr size_t kMaxConversionBytes = size_t{32} << 20;
// Charged for every value converted, whatever its content, so a table shared thousands of times
// adds up even when it holds no strings.
constexpr size_t kValueWeight = sizeof(Value);

// The state of one whole conversion. `bytes` only grows, so it measures the full copy and not just
// the branch being converted.
struct Walk {
    std::vector<const void*> open;  // the tables being converted, outermost first
    size_t bytes = 0;
    // Exactly 33,554,432 bytes still pass; one more throws. Strings and keys are charged before
    // they are stored in the result.
    void Spend(size_t n) {
        bytes += n;
        if (bytes > kMaxConversionBytes)
            throw ScriptError(fmt::format("the value is too large to pass (over {0} MB)", kMaxConversionBytes >> 20));
    }
};

Value ConvertTable(lua_State* L, int index, int depth, Walk& walk);

Value Convert(lua_State* L, int index, int depth, Walk& walk) {
    // The walks below push keys and values, which would shift what a relative index points at.
    index = Absolute(L, index);
    walk.Spend(kValueWeight);
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return Value(static_cast<bool>(lua_toboolean(L, index)));
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, index);
            // Whole numbers below 2^53 in size become integers: 3.0 gives the integer 3, while 2.5
            // stays a double. NaN fails the first test and infinity the second, so both stay
            // doubles. Negative zero becomes plain 0.
            if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) return Value(static_cast<int64_t>(d));
            return Value(d);
        }
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, index, &n);
            walk.Spend(n);
            return Value(std::string(s, n));
        }
        case LUA_TTABLE: {
            float f[4] = {};
            // Value types are recognised before the depth and loop checks and read by their fixed
            // fields, so other fields a script added to such a table are dropped.
            switch (Registry::ValueTypeOf(L, index)) {
                case ScriptState::kVector2:
                    ReadFloats(L, index, kXYZW, f, 2);
                    return Value(Vector2{f[0], f[1]});
                case ScriptState::kVector3:
                    ReadFloats(L, index, kXYZW, f, 3);
                    return Value(Vector3{f[0], f[1], f[2]});
                case ScriptState::kVector4:
                    ReadFloats(L, index, kXYZW, f, 4);
                    return Value(Vector4{f[0], f[1], f[2], f[3]});
                case ScriptState::kQuaternion:
                    ReadFloats(L, index, kXYZW, f, 4);
                    return Value(Quaternion{f[0], f[1], f[2], f[3]});
                case ScriptState::kColor:
                    ReadFloats(L, index, kRGBA, f, 4);
                    return Value(Color{f[0], f[1], f[2], f[3]});
                case ScriptState::kRect:
                    ReadFloats(L, index, kRect, f, 4);
                    return Value(Rect{f[0], f[1], f[2], f[3]});
                default:
                    break;
            }
            // Called from depth 0, the outer table and 31 levels inside it are converted; a table
            // one level further down becomes nil.
            if (depth >= 32) return Value();  // deeper tables are cut
            const void* self = lua_topointer(L, index);
            // Only tables on the path down to this one count. A table listed twice side by side,
            // as in {a, a}, is copied twice without error, while t.self = t throws.
            if (std::find(walk.open.begin(), walk.open.end(), self) != walk.open.end())
                throw ScriptError("the value holds itself (a table inside itself cannot be passed)");
            walk.open.push_back(self);
            Value out = ConvertTable(L, index, depth, walk);
            // Skipped when the conversion throws, which does no harm because ToValue discards the
            // whole Walk.
            walk.open.pop_back();
            return out;
        }
        case LUA_TUSERDATA: {
            if (ObjectBox* b = Registry::ToOwnBox(L, index)) {
                // A box with a shared owner passes the ownership on. Otherwise the value carries a
                // plain object pointer, null when the object has been destroyed.
                if (b->strong) return Value(b->strong);
                return Value(static_cast<const Object*>(Handles::Resolve(b->index, b->generation)));
            }
            if (OpaqueBox* o = Registry::ToOpaque(L, index)) return Value(o->value);
            return Value();
        }
        case LUA_TFUNCTION:
            return Value(std::shared_ptr<Boxed>(std::make_shared<LuaCallback>(L, index, 0)));
        default:
            return Value();
    }
}

// Needs an absolute index, since lua_next is called with a key on top of the stack. Reads are raw,
// so the table's metamethods do not run.
Value ConvertTable(lua_State* L, int index, int depth, Walk& walk) {
    size_t n = lua_objlen(L, index);
    // An array when its keys are exactly 1..n.
    size_t keys = 0;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        ++keys;
        lua_pop(L, 1);
    }
    // {10, 20} has length 2 and 2 keys and becomes a list; {10, 20, x = 1} has 3 keys and becomes
    // a table with text keys. An empty table has length 0 and becomes an empty table, not a list.
    if (n > 0 && keys == n) {
        ValueList l;
        l.reserve(n);
        for (size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            l.push_back(Convert(L, -1, depth + 1, walk));
            lua_pop(L, 1);
        }
        return Value(std::move(l));
    }
    ValueTable t;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        std::string key;
        // The type is tested first because lua_tolstring turns a number key into a string in
        // place, which would break the lua_next walk. Number keys are read with lua_tonumber,
        // which leaves them alone.
        if (lua_type(L, -2) == LUA_TSTRING) {
            size_t kn = 0;
            const char* k = lua_tolstring(L, -2, &kn);
            key.assign(k, kn);
        } else if (lua_type(L, -2) == LUA_TNUMBER) {
            key = ToText(lua_tonumber(L, -2));
        } else {
            // Keys that are neither strings nor numbers, such as booleans or tables, are skipped
            // along with their values.
            lua_pop(L, 1);
            continue;
        }
        walk.Spend(key.size());
        // Entries are appended in walk order with no check for an equal key, so a number key and a
        // string key with the same text both stay.
        t.emplace_back(std::move(key), Convert(L, -1, depth + 1, walk));
        lua_pop(L, 1);
    }
    return Value(std::move(t));
}

}  // namespace

// An error can surface many levels down with keys and values still on the stack, so the old top is
// restored before the error goes on. The new Walk gives each call its own size limit.
Value ToValue(lua_State* L, int index, int depth) {
    Walk walk;
    int top = lua_gettop(L);
    try {
        return Convert(L, index, depth, walk);
    } catch (const ScriptError&) {
        lua_settop(L, top);
        throw;
    }
}

// ---- arguments -----------------------------------------------------------------------------------

LuaArgs::LuaArgs(lua_State* L, int base) : m_L(L), m_Base(base - 1) {}

// With base 2 and 4 values on the stack there are 3 arguments. The maximum covers a call made
// without self, where the difference is negative. Anything pushed later is counted too.
int LuaArgs::Count() const { return std::max(0, lua_gettop(m_L) - m_Base); }

// `i` counts from 0, and a missing argument (None) is told apart from an explicit nil. Vectors and
// colours report Table, since that is what they are in Lua.
ScriptArgs::Type LuaArgs::TypeOf(int i) const {
    if (i >= Count()) return Type::None;
    switch (lua_type(m_L, Index(i + 1))) {
        case LUA_TNIL:
            return Type::Nil;
        case LUA_TBOOLEAN:
            return Type::Bool;
        case LUA_TNUMBER:
            return Type::Number;
        case LUA_TSTRING:
            return Type::String;
        case LUA_TTABLE:
            return Type::Table;
        case LUA_TUSERDATA:
            return Registry::ToBox(m_L, Index(i + 1)) ? Type::Object : Type::Other;
        case LUA_TFUNCTION:
            return Type::Function;
        default:
            return Type::Other;
    }
}

// Messages count from 1, so a nil at i = 0 reads "bad argument #1 (number expected, got nil)". It
// throws a C++ exception and not a Lua error, so destructors on the way out run.
void LuaArgs::Wrong(int i, const char* expected) const {
    const char* got = i < Count() ? luaL_typename(m_L, Index(i + 1)) : "no value";
    throw ScriptError(fmt::format("bad argument #{0} ({1} expected, got {2})", i + 1, expected, got));
}

// Follows Lua's truth rules: 0 and the empty string are true, and a missing argument is false.
bool LuaArgs::ToBool(int i) { return i < Count() && lua_toboolean(m_L, Index(i + 1)); }

double LuaArgs::ToNumber(int i) {
    // lua_isnumber also accepts a string that reads as a number, so "10" passes as 10 although
    // TypeOf calls it a String.
    if (i >= Count() || !lua_isnumber(m_L, Index(i + 1))) Wrong(i, "number");
    return lua_tonumber(m_L, Index(i + 1));
}

std::string LuaArgs::ToString(int i) {
    // Missing and nil both read as an empty string, not as an error.
    if (i >= Count() || lua_isnil(m_L, Index(i + 1))) return {};
    int t = lua_type(m_L, Index(i + 1));
    if (t != LUA_TSTRING && t != LUA_TNUMBER) Wrong(i, "string");
    size_t n = 0;
    // For a number this rewrites the stack slot as a string, so TypeOf reports String for that
    // argument afterwards.
    const char* s = lua_tolstring(m_L, Index(i + 1), &n);
    return std::string(s, n);
}

// Defines one reader per value type. The struct must be N floats laid out in the order of the
// field names, as it is filled through a float pointer. The metatable is not checked, so any table
// is accepted; only a missing argument or a non-table throws.
#define VARNIX_READ(NAME, TYPE, FIELDS, N, EXPECT)                                                                     \
    TYPE LuaArgs::NAME(int i) {                                                                                        \
        TYPE v{};                                                                                                      \
        if (i >= Count() || !ReadFloats(m_L, Index(i + 1), FIELDS, reinterpret_cast<float*>(&v), N)) Wrong(i, EXPECT); \
        return v;                                                                                                      \
    }
VARNIX_READ(ToVector2, Vector2, kXYZW, 2, "Vector2")
VARNIX_READ(ToVector3, Vector3, kXYZW, 3, "Vector3")
VARNIX_READ(ToVector4, Vector4, kXYZW, 4, "Vector4")
VARNIX_READ(ToQuaternion, Quaternion, kXYZW, 4, "Quaternion")
VARNIX_READ(ToColor, Color, kRGBA, 4, "Color")
VARNIX_READ(ToRect, Rect, kRect, 4, "Rect")
#undef VARNIX_READ

Object* LuaArgs::ToObject(int i, const ClassInfo& cls) {
    // Nil and missing arguments give null without an error; a value that is no object box is an
    // error naming the wanted class.
    if (i >= Count() || lua_isnil(m_L, Index(i + 1))) return nullptr;
    ObjectBox* b = Registry::ToBox(m_L, Index(i + 1));
    if (!b) Wrong(i, cls.name().c_str());
    Object* o = Handles::Resolve(b->index, b->generation);
    if (!o) return nullptr;  // destroyed: a null argument
    // Every boxed object is an Object, whose class no description names as a base.
    bool fits = &cls == &Object::StaticClass() || (cls.isInterface() ? cls.Cast(o) != nullptr : o->GetClass().IsA(cls));
    // Reached only by live objects: a destroyed one has already returned null, whatever class was
    // asked for.
    if (!fits) Wrong(i, cls.name().c_str());
    return o;
}

std::shared_ptr<Object> LuaArgs::ToShared(int i, const ClassInfo& cls) {
    Object* o = ToObject(i, cls);
    if (!o) return nullptr;
    ObjectBox* b = Registry::ToOwnBox(m_L, Index(i + 1));
    // Null when the box has no shared owner, even though ToObject finds the object.
    return b ? b->strong : nullptr;
}

std::shared_ptr<ScriptCallback> LuaArgs::ToCallback(int i) {
    if (i >= Count() || lua_isnil(m_L, Index(i + 1))) return nullptr;
    int idx = Index(i + 1);
    if (lua_isfunction(m_L, idx)) return std::make_shared<LuaCallback>(m_L, idx, 0);
    // A callback that PushValue sent out in an opaque box comes back here as the same callback,
    // not wrapped a second time.
    if (OpaqueBox* o = Registry::ToOpaque(m_L, idx))
        if (auto cb = std::dynamic_pointer_cast<ScriptCallback>(o->value)) return cb;
    Wrong(i, "function");
}

Value LuaArgs::ToValue(int i) { return i < Count() ? Script::ToValue(m_L, Index(i + 1)) : Value(); }

void LuaArgs::Assign(int i, const Value& v) {
    // An argument that is missing or not a table is ignored, so a script may leave out an output
    // it does not need.
    if (i >= Count() || !lua_istable(m_L, Index(i + 1))) return;
    int t = Index(i + 1);
    // A value type passed by reference (a velocity, a colour) is the caller's own value:
    // it is updated field by field and keeps its metatable.
    auto fields = [&](const char* const* names, const float* f, int n) {
        // Raw sets: no metamethod of the caller's table runs inside the host's call.
        for (int k = 0; k < n; ++k) {
            lua_pushstring(m_L, names[k]);
            lua_pushnumber(m_L, f[k]);
            lua_rawset(m_L, t);
        }
    };
    switch (v.kind()) {
        case Value::Kind::Vector2: {
            Vector2 a = v.AsVector2();
            return fields(kXYZW, &a.x, 2);
        }
        case Value::Kind::Vector3: {
            Vector3 a = v.AsVector3();
            return fields(kXYZW, &a.x, 3);
        }
        case Value::Kind::Vector4: {
            Vector4 a = v.AsVector4();
            return fields(kXYZW, &a.x, 4);
        }
        case Value::Kind::Quaternion: {
            Quaternion a = v.AsQuaternion();
            return fields(kXYZW, &a.x, 4);
        }
        case Value::Kind::Color: {
            Color a = v.AsColor();
            return fields(kRGBA, &a.r, 4);
        }
        case Value::Kind::Rect: {
            Rect a = v.AsRect();
            return fields(kRect, &a.x, 4);
        }
        case Value::Kind::Table:
            // A record: its fields, each by name.
            for (const auto& [k, e] : v.AsTable()) {
                // Merges into the table: fields the record does not name stay as they were, and a
                // nil value removes its field.
                lua_pushlstring(m_L, k.data(), k.size());
                Script::PushValue(m_L, e);
                lua_rawset(m_L, t);
            }
            return;
        case Value::Kind::List:
            break;
        default:
            return;  // only a list is refilled
    }
    // Empty the table in one walk (clearing a field the walk stands on is allowed), then fill
    // it as an array.
    lua_pushnil(m_L);
    while (lua_next(m_L, t)) {
        lua_pop(m_L, 1);
        // The raw set consumes a copy of the key, leaving the original on top for lua_next to
        // continue from.
        lua_pushvalue(m_L, -1);
        lua_pushnil(m_L);
        lua_rawset(m_L, t);
    }
    const ValueList& l = v.AsList();
    // Clearing first means no old elements remain: a table of 5 refilled with a list of 2 ends
    // with 2. It is still the caller's own table, metatable included.
    for (size_t k = 0; k < l.size(); ++k) {
        Script::PushValue(m_L, l[k]);
        lua_rawseti(m_L, t, static_cast<int>(k + 1));
    }
}

void LuaArgs::PushNil() { lua_pushnil(m_L); }
void LuaArgs::PushBool(bool b) { lua_pushboolean(m_L, b); }
void LuaArgs::PushNumber(double d) { lua_pushnumber(m_L, d); }
void LuaArgs::PushString(std::string_view s) { lua_pushlstring(m_L, s.data(), s.size()); }
// Unpacked, a Vector3 leaves three numbers on the stack where it otherwise leaves one table, so
// whoever counts results has to allow for it.
void LuaArgs::PushComponents(int which, const char* const* names, const float* v, int n) {
    if (!m_Unpacked) return PushFloats(m_L, which, names, v, n);
    for (int i = 0; i < n; ++i) lua_pushnumber(m_L, v[i]);
}
void LuaArgs::PushVector2(Vector2 v) { PushComponents(ScriptState::kVector2, kXYZW, &v.x, 2); }
void LuaArgs::PushVector3(Vector3 v) { PushComponents(ScriptState::kVector3, kXYZW, &v.x, 3); }
void LuaArgs::PushVector4(Vector4 v) { PushComponents(ScriptState::kVector4, kXYZW, &v.x, 4); }
void LuaArgs::PushQuaternion(Quaternion v) { PushComponents(ScriptState::kQuaternion, kXYZW, &v.x, 4); }
void LuaArgs::PushColor(Color v) { PushComponents(ScriptState::kColor, kRGBA, &v.r, 4); }
// Goes out as a table even when unpacking is on, as do vectors sent through PushValue.
void LuaArgs::PushRect(Rect v) { PushFloats(m_L, ScriptState::kRect, kRect, &v.x, 4); }
void LuaArgs::PushObject(Object* o) { Script::PushObject(m_L, o); }
void LuaArgs::PushShared(std::shared_ptr<Object> o) { Script::PushObject(m_L, o.get(), o); }
void LuaArgs::PushValue(const Value& v) { Script::PushValue(m_L, v); }

}  // namespace Pellor::Script
