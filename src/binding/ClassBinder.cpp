// The class tables: every script-visible described class becomes a table under its module
// table, and its instances' metatable serves its (and its bases' and interfaces') members
// from tables built once here. A call does one table lookup and one C call.
#include <fmt/format.h>
#include <lua.hpp>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "binding/Convert.h"
#include "binding/Registry.h"
#include "binding/ScriptState.h"
#include "engine/object/Component.h"
#include "engine/object/Log.h"

namespace Pellor::Script {

namespace {

thread_local std::string t_Error;

// A call from the module loader thread takes the frame lock first.
void EnterHost(lua_State* L) {
    if (!ScriptState::AnyLent()) return;
    ScriptState* s = ScriptState::FromLua(L);
    if (s && s->lent()) s->EnterHost();
}

// Raises the pending message as a script error; no C++ object of the caller is alive then.
int Raise(lua_State* L) {
    lua_pushlstring(L, t_Error.data(), t_Error.size());
    t_Error.clear();
    return lua_error(L);
}

bool Fits(const TypeDesc* t, ScriptArgs::Type a) {
    using T = ScriptArgs::Type;
    switch (t->kind) {
        case TypeKind::Bool:
            return a == T::Bool || a == T::Nil;
        case TypeKind::Int:
        case TypeKind::UInt:
        case TypeKind::Int64:
        case TypeKind::Float:
        case TypeKind::Double:
        case TypeKind::Enum:
            return a == T::Number;
        case TypeKind::String:
            return a == T::String || a == T::Number || a == T::Nil;
        case TypeKind::Vector2:
        case TypeKind::Vector3:
        case TypeKind::Vector4:
        case TypeKind::Quaternion:
        case TypeKind::Color:
        case TypeKind::Rect:
        case TypeKind::Record:
        case TypeKind::List:
            return a == T::Table || (t->kind == TypeKind::List && a == T::Nil);
        case TypeKind::Object:
        case TypeKind::Shared:
            return a == T::Object || a == T::Nil;
        case TypeKind::Callback:
            return a == T::Function || a == T::Nil || a == T::Other;
        default:
            return true;
    }
}

const MethodInfo* Pick(const Overloads& ov, LuaArgs& args) {
    if (ov.list.size() == 1) return ov.list[0];
    int n = args.Count();
    const MethodInfo* countOnly = nullptr;
    for (const MethodInfo* m : ov.list) {
        if (static_cast<int>(m->params.size()) != n) continue;
        if (!countOnly) countOnly = m;
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) ok = Fits(m->params[static_cast<size_t>(i)], args.TypeOf(i));
        if (ok) return m;
    }
    if (countOnly) return countOnly;  // its own conversion reports the wrong argument
    throw ScriptError(fmt::format("no form of {0}.{1} takes {2} arguments", ov.className, ov.name, n));
}

// The object at index 1 as `cls`, checked; throws for a wrong or destroyed self.
void* Self(lua_State* L, const ClassInfo& cls, const std::string& member, ObjectBox* b = nullptr) {
    if (!b) b = Registry::ToBox(L, 1);
    if (!b) throw ScriptError(fmt::format("{0}: called without an object (use ':')", member));
    Object* o = Handles::Resolve(b->index, b->generation);
    if (!o) throw ScriptError(fmt::format("{0}: the object has been destroyed", member));
    const ClassInfo& oc = o->GetClass();
    bool fits = &oc == &cls || (cls.isInterface() ? cls.Cast(o) != nullptr : oc.IsA(cls));
    if (!fits) throw ScriptError(fmt::format("{0}: {1} expected, got {2}", member, cls.name(), o->GetClass().name()));
    return cls.Cast(o);
}

// The key accessors of a nil group answer as for a missing key: ".gui"(nil, key) gives nil,
// ".sui"(nil, key, value) false. The result count, or 0 for any other call without an object.
int NilGroupAnswer(lua_State* L, const Overloads& ov) {
    if (!lua_isnil(L, 1)) return 0;
    if (ov.name == ".gui" && lua_gettop(L) == 2) {
        lua_pushnil(L);
        return 1;
    }
    if (ov.name == ".sui" && lua_gettop(L) == 3) {
        lua_pushboolean(L, 0);
        return 1;
    }
    return 0;
}

int CallMethod(lua_State* L) {
    auto* ov = static_cast<Overloads*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        EnterHost(L);
        ObjectBox* box = ov->instance ? Registry::ToBox(L, 1) : nullptr;
        if (ov->instance && !box) {
            if (int answer = NilGroupAnswer(L, *ov); answer != 0) return answer;
            throw ScriptError("called without an object (use ':')");
        }
        LuaArgs args(L, ov->instance ? 2 : 1);
        const MethodInfo* m = Pick(*ov, args);
        void* self = ov->instance ? Self(L, *m->declaringClass, ov->name, box) : nullptr;
        return m->call(args, self);
    } catch (const std::exception& e) {
        t_Error = fmt::format("{0}.{1}: {2}", ov->className, ov->name, e.what());
    } catch (...) {
        // A script error raised inside the call (an argument's __index, a callback run
        // unprotected) unwinds as the interpreter's own exception: it carries the script's
        // message and must travel on for the interpreter to stay sound.
        throw;
    }
    return Raise(L);
}

int GetProperty(lua_State* L) {
    auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        EnterHost(L);
        void* self = p->isStatic ? nullptr : Self(L, *p->declaringClass, p->name);
        LuaArgs args(L, 2);  // called as getter(self) or getter(classTable)
        return p->get(args, self, *p);
    } catch (const std::exception& e) {
        t_Error = fmt::format("{0}: {1}", p->name, e.what());
    }
    return Raise(L);
}

// The getter of a vector, quaternion or colour property: its numbers, which the script-side
// wrapper made in BindClasses packs into the value table (a table built there, in compiled
// code, costs far less than one built through the C interface).
int GetPropertyUnpacked(lua_State* L) {
    auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        EnterHost(L);
        void* self = p->isStatic ? nullptr : Self(L, *p->declaringClass, p->name);
        LuaArgs args(L, 2);
        args.SetUnpacked(true);
        int before = lua_gettop(L);
        p->get(args, self, *p);
        return lua_gettop(L) - before;
    } catch (const std::exception& e) {
        t_Error = fmt::format("{0}: {1}", p->name, e.what());
    }
    return Raise(L);
}

// Script-side packers, by component count and names.
constexpr const char* kPackers = R"(
local setmetatable = setmetatable
return function(raw, mt) return function(self) local x, y = raw(self) return setmetatable({x = x, y = y}, mt) end end,
  function(raw, mt) return function(self) local x, y, z = raw(self) return setmetatable({x = x, y = y, z = z}, mt) end end,
  function(raw, mt) return function(self) local x, y, z, w = raw(self) return setmetatable({x = x, y = y, z = z, w = w}, mt) end end,
  function(raw, mt) return function(self) local r, g, b, a = raw(self) return setmetatable({r = r, g = g, b = b, a = a}, mt) end end
)";

int SetProperty(lua_State* L) {
    auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        EnterHost(L);
        void* self = p->isStatic ? nullptr : Self(L, *p->declaringClass, p->name);
        LuaArgs args(L, 2);  // called as setter(self, value) or setter(classTable, value)
        p->set(args, self, 0, *p);
        return 0;
    } catch (const std::exception& e) {
        t_Error = fmt::format("{0}: {1}", p->name, e.what());
    }
    return Raise(L);
}

int BoxGc(lua_State* L) {
    if (auto* b = static_cast<ObjectBox*>(lua_touserdata(L, 1))) b->~ObjectBox();
    return 0;
}

int Equal(lua_State* L) {
    Object* a = ToObjectOrNull(L, 1);
    Object* b = ToObjectOrNull(L, 2);
    lua_pushboolean(L, a == b);
    return 1;
}

int ToString(lua_State* L) {
    ObjectBox* b = Registry::ToBox(L, 1);
    Object* o = b ? Handles::Resolve(b->index, b->generation) : nullptr;
    // A component goes by its object's name; a destroyed object says so.
    std::string s = "null";
    if (o) {
        auto* c = dynamic_cast<Component*>(o);
        s = fmt::format("{0}: {1}", b->cls->name(), c ? c->componentName() : o->name());
    } else if (b) {
        s = fmt::format("{0}: destroyed", b->cls->name());
    }
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

// ---- the compiled path ---------------------------------------------------------------
// The trace compiler cannot compile a lua_CFunction call: it stitches around it, and one
// made inside a metamethod sends the rest of the caller's loop back to the interpreter.
// Properties whose values are numbers, booleans or vectors, and queries (const methods) of
// at most two number arguments with a number, boolean or no result, are therefore also
// reached through the FFI, which compiles to a direct call. Each box gets a small handle for that, kept in a
// weak table by the box. The slow path stays behind every fast member: a fast call that
// could do nothing (a destroyed object, another class, a state lent to the loader) falls
// back to it, so its errors are the usual ones; one that failed inside the member raises
// that member's error at once, without running it twice.

struct FastHandle {
    uint32_t index, generation;
};

// Arguments from the compiled caller; results captured for it. Anything else is refused;
// the choice of members makes that happen only before a member has run.
class FastArgs final : public ScriptArgs {
public:
    struct Refused {};
    double in[2] = {0, 0};
    int count = 0;
    double out[4] = {0, 0, 0, 0};
    int pushed = 0;

    int Count() const override { return count; }
    Type TypeOf(int i) const override { return i < count ? Type::Number : Type::None; }
    double ToNumber(int i) override {
        if (i < 0 || i >= count) throw Refused{};
        return in[i];
    }
    bool ToBool(int) override { throw Refused{}; }
    std::string ToString(int) override { throw Refused{}; }
    Vector2 ToVector2(int) override { throw Refused{}; }
    Vector3 ToVector3(int) override { throw Refused{}; }
    Vector4 ToVector4(int) override { throw Refused{}; }
    Quaternion ToQuaternion(int) override { throw Refused{}; }
    Color ToColor(int) override { throw Refused{}; }
    Rect ToRect(int) override { throw Refused{}; }
    Object* ToObject(int, const ClassInfo&) override { throw Refused{}; }
    std::shared_ptr<Object> ToShared(int, const ClassInfo&) override { throw Refused{}; }
    std::shared_ptr<ScriptCallback> ToCallback(int) override { throw Refused{}; }
    Value ToValue(int) override { throw Refused{}; }
    void Assign(int, const Value&) override { throw Refused{}; }
    void PushNil() override { throw Refused{}; }
    void PushBool(bool b) override { Put(b ? 1 : 0); }
    void PushNumber(double d) override { Put(d); }
    void PushString(std::string_view) override { throw Refused{}; }
    void PushVector2(Vector2 v) override { Put(v.x), Put(v.y); }
    void PushVector3(Vector3 v) override { Put(v.x), Put(v.y), Put(v.z); }
    void PushVector4(Vector4 v) override { Put(v.x), Put(v.y), Put(v.z), Put(v.w); }
    void PushQuaternion(Quaternion v) override { Put(v.x), Put(v.y), Put(v.z), Put(v.w); }
    void PushColor(Color v) override { Put(v.r), Put(v.g), Put(v.b), Put(v.a); }
    void PushRect(Rect) override { throw Refused{}; }
    void PushObject(Object*) override { throw Refused{}; }
    void PushShared(std::shared_ptr<Object>) override { throw Refused{}; }
    void PushValue(const Value&) override { throw Refused{}; }

private:
    void Put(double d) {
        if (pushed >= 4) throw Refused{};
        out[pushed++] = d;
    }
};

enum FastStatus : int32_t { kFastDone = 0, kFastFallBack = 1, kFastRaise = 2 };

// The object a fast call is for, or null when the slow path must decide.
void* FastSelf(const FastHandle* h, const ClassInfo& cls) {
    if (!h || ScriptState::AnyLent()) return nullptr;
    Object* o = Handles::Resolve(h->index, h->generation);
    if (!o) return nullptr;
    const ClassInfo& oc = o->GetClass();
    bool fits = &oc == &cls || (cls.isInterface() ? cls.Cast(o) != nullptr : oc.IsA(cls));
    return fits ? cls.Cast(o) : nullptr;
}

template <typename Run>
void FastRun(int32_t* status, const std::string& what, Run&& run) {
    struct Mark {
        Mark() { ++Log::t_CompiledScriptCalls; }
        ~Mark() { --Log::t_CompiledScriptCalls; }
    } mark;
    try {
        run();
    } catch (const FastArgs::Refused&) {
        *status = kFastFallBack;
    } catch (const std::exception& e) {
        t_Error = fmt::format("{0}: {1}", what, e.what());
        *status = kFastRaise;
    } catch (...) {
        t_Error = what + ": unknown failure";
        *status = kFastRaise;
    }
}

double FastGet(const FastHandle* h, const PropertyInfo* p, int32_t* status) {
    void* self = FastSelf(h, *p->declaringClass);
    if (!self) return *status = kFastFallBack, 0;
    FastArgs a;
    FastRun(status, p->name, [&] { p->get(a, self, *p); });
    return a.out[0];
}

void FastGetVector(const FastHandle* h, const PropertyInfo* p, double* out, int32_t* status) {
    void* self = FastSelf(h, *p->declaringClass);
    if (!self) return void(*status = kFastFallBack);
    FastArgs a;
    FastRun(status, p->name, [&] { p->get(a, self, *p); });
    for (int i = 0; i < 4; ++i) out[i] = a.out[i];
}

double FastCall(const FastHandle* h, const MethodInfo* m, int32_t* status, int32_t count, double x, double y) {
    void* self = FastSelf(h, *m->declaringClass);
    if (!self) return *status = kFastFallBack, 0;
    FastArgs a;
    a.count = count;
    a.in[0] = x;
    a.in[1] = y;
    FastRun(status, m->declaringClass->name() + "." + m->name, [&] { m->call(a, self); });
    return a.out[0];
}

int RaisePending(lua_State* L) { return Raise(L); }

bool IsNumeric(const TypeDesc* t) {
    switch (t ? t->kind : TypeKind::Void) {
        case TypeKind::Int:
        case TypeKind::UInt:
        case TypeKind::Int64:
        case TypeKind::Float:
        case TypeKind::Double:
        case TypeKind::Enum:
            return true;
        default:
            return false;
    }
}

// The Lua side: wrappers that try the compiled call and fall back to the slow member, and
// the function that gives each new box its handle.
constexpr const char* kFast = R"lua(
local ffi = require("ffi")
local setmetatable, type, select = setmetatable, type, select
local raise, getp, vecp, callp = ...
ffi.cdef("typedef struct { uint32_t index, generation; } vx_fast_handle;")
local Handle = ffi.typeof("vx_fast_handle")
local fget = ffi.cast("double (*)(const vx_fast_handle *, const void *, int32_t *)", getp)
local fvec = ffi.cast("void (*)(const vx_fast_handle *, const void *, double *, int32_t *)", vecp)
local fcall = ffi.cast("double (*)(const vx_fast_handle *, const void *, int32_t *, int32_t, double, double)", callp)
local status = ffi.new("int32_t[1]")
local out = ffi.new("double[4]")
local handles = setmetatable({}, { __mode = "k" })
local function failed()
  local s = status[0]
  status[0] = 0
  if s == 2 then raise() end
end
local fast = {}
function fast.register(box, index, generation) handles[box] = Handle(index, generation) end
local function info(p) return ffi.cast("const void *", p) end
function fast.number(p, slow)
  local i = info(p)
  return function(self)
    local h = handles[self]
    if h ~= nil then
      local v = fget(h, i, status)
      if status[0] == 0 then return v end
      failed()
    end
    return slow(self)
  end
end
function fast.bool(p, slow)
  local i = info(p)
  return function(self)
    local h = handles[self]
    if h ~= nil then
      local v = fget(h, i, status)
      if status[0] == 0 then return v ~= 0 end
      failed()
    end
    return slow(self)
  end
end
local function vector(pack)
  return function(p, slow, mt)
    local i = info(p)
    return function(self)
      local h = handles[self]
      if h ~= nil then
        fvec(h, i, out, status)
        if status[0] == 0 then return pack(mt) end
        failed()
      end
      return slow(self)
    end
  end
end
fast.xy = vector(function(mt) return setmetatable({x = out[0], y = out[1]}, mt) end)
fast.xyz = vector(function(mt) return setmetatable({x = out[0], y = out[1], z = out[2]}, mt) end)
fast.xyzw = vector(function(mt) return setmetatable({x = out[0], y = out[1], z = out[2], w = out[3]}, mt) end)
fast.rgba = vector(function(mt) return setmetatable({r = out[0], g = out[1], b = out[2], a = out[3]}, mt) end)
-- Methods by their number of arguments and the kind of their result: 0 none, 1 a number,
-- 2 a boolean.
local function result(kind, v)
  if kind == 1 then return v elseif kind == 2 then return v ~= 0 end
end
function fast.method(p, slow, count, kind)
  local i = info(p)
  if count == 0 then
    return function(self, ...)
      local h = handles[self]
      if h ~= nil and select("#", ...) == 0 then
        local v = fcall(h, i, status, 0, 0, 0)
        if status[0] == 0 then return result(kind, v) end
        failed()
      end
      return slow(self, ...)
    end
  elseif count == 1 then
    return function(self, ...)
      local h, x = handles[self], ...
      if h ~= nil and select("#", ...) == 1 and type(x) == "number" then
        local v = fcall(h, i, status, 1, x, 0)
        if status[0] == 0 then return result(kind, v) end
        failed()
      end
      return slow(self, ...)
    end
  end
  return function(self, ...)
    local h, x, y = handles[self], ...
    if h ~= nil and select("#", ...) == 2 and type(x) == "number" and type(y) == "number" then
      local v = fcall(h, i, status, 2, x, y)
      if status[0] == 0 then return result(kind, v) end
      failed()
    end
    return slow(self, ...)
  end
end
return fast
)lua";

// Builds the __index and __newindex functions from the member tables, in Lua, so that the
// interpreter can compile the lookups.
constexpr const char* kFactory = R"(
local error, tostring = error, tostring
local type = type
local methods, getters, setters, cname = ...
-- Key-addressed groups read and write the elements they map under names they lack.
local gui, sui = methods[".gui"], methods[".sui"]
local function index(self, k)
  local m = methods[k]
  if m ~= nil then return m end
  local g = getters[k]
  if g ~= nil then return g(self) end
  if gui ~= nil and type(k) == "string" then return gui(self, k) end
  return nil
end
local function newindex(self, k, v)
  local s = setters[k]
  if s ~= nil then return s(self, v) end
  if sui ~= nil and type(k) == "string" and getters[k] == nil then
    sui(self, k, v)
    return
  end
  if getters[k] ~= nil then error("'" .. tostring(k) .. "' of " .. cname .. " is read-only", 2) end
  error("cannot set '" .. tostring(k) .. "' on " .. cname, 2)
end
return index, newindex
)";

// Members of a class with those of its bases and interfaces; the most derived one wins.
struct Members {
    std::map<std::string, std::vector<const MethodInfo*>> methods, statics;
    std::map<std::string, const PropertyInfo*> props, staticProps;
};

void Collect(const ClassInfo& c, Members& m, std::vector<const ClassInfo*>& seen) {
    for (const ClassInfo* s : seen)
        if (s == &c) return;
    seen.push_back(&c);
    for (const MethodInfo& mi : c.methods()) {
        auto& list = (mi.isStatic ? m.statics : m.methods)[mi.name];
        // A more derived class's form hides a base's form of the same arity (an override);
        // forms of one class are overloads, told apart by their arguments' Lua types.
        bool shadowed = false;
        for (const MethodInfo* have : list)
            shadowed |= have->params.size() == mi.params.size() && have->declaringClass != mi.declaringClass;
        if (!shadowed) list.push_back(&mi);
    }
    for (const PropertyInfo& p : c.properties()) {
        auto& map = p.isStatic ? m.staticProps : m.props;
        map.emplace(p.name, &p);
    }
    for (const ClassInfo* i : c.interfaces()) Collect(*i, m, seen);
    if (c.base()) Collect(*c.base(), m, seen);
}

void PushModule(lua_State* L, const std::string& module) {
    lua_getglobal(L, module.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, module.c_str());
    }
}

}  // namespace

void ScriptState::BindClasses(const std::vector<const ClassInfo*>& listed) {
    lua_State* L = m_L;
    int top = lua_gettop(L);
    if (luaL_loadstring(L, kPackers) != 0 || lua_pcall(L, 0, 4, 0) != 0) throw ScriptError(lua_tostring(L, -1));
    int packers = lua_gettop(L) - 3;  // xy, xyz, xyzw, rgba
    if (luaL_loadstring(L, kFast) != 0) throw ScriptError(lua_tostring(L, -1));
    lua_pushcfunction(L, RaisePending);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&FastGet));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&FastGetVector));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&FastCall));
    if (lua_pcall(L, 4, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
    int fast = lua_gettop(L);
    lua_pushlightuserdata(L, Registry::Key(Registry::kFastHandles));
    lua_getfield(L, fast, "register");
    lua_rawset(L, LUA_REGISTRYINDEX);
    // Replaces the slow member on the stack's top by its compiled form `kind`.
    auto wrapFast = [&](const char* kind, const void* info, int count, int result, int meta) {
        int slow = lua_gettop(L);
        lua_getfield(L, fast, kind);
        lua_pushlightuserdata(L, const_cast<void*>(info));
        lua_pushvalue(L, slow);
        int n = 2;
        if (meta > 0) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
            ++n;
        } else if (count >= 0) {
            lua_pushinteger(L, count);
            lua_pushinteger(L, result);
            n += 2;
        }
        if (lua_pcall(L, n, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
        lua_replace(L, slow);
    };
    if (luaL_loadstring(L, kFactory) != 0) throw ScriptError(lua_tostring(L, -1));
    int factory = lua_gettop(L);
    // Which packer and value metatable a property's type takes, if any.
    auto packer = [&](const PropertyInfo& p, int& which) -> int {
        switch (p.type ? p.type->kind : TypeKind::Void) {
            case TypeKind::Vector2:
                which = kVector2;
                return 0;
            case TypeKind::Vector3:
                which = kVector3;
                return 1;
            case TypeKind::Vector4:
                which = kVector4;
                return 2;
            case TypeKind::Quaternion:
                which = kQuaternion;
                return 2;
            case TypeKind::Color:
                which = kColor;
                return 3;
            default:
                return -1;
        }
    };
    auto pushGetter = [&](const PropertyInfo* p) {
        int which = 0;
        int k = packer(*p, which);
        if (k < 0 || m_ValueMeta[which] <= 0) {
            lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
            lua_pushcclosure(L, GetProperty, 1);
            if (!p->isStatic && IsNumeric(p->type))
                wrapFast("number", p, -1, -1, 0);
            else if (!p->isStatic && p->type && p->type->kind == TypeKind::Bool)
                wrapFast("bool", p, -1, -1, 0);
            return;
        }
        if (!p->isStatic) {
            static const char* const kinds[] = {"xy", "xyz", "xyzw", "rgba"};
            lua_pushvalue(L, packers + k);
            lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
            lua_pushcclosure(L, GetPropertyUnpacked, 1);
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_ValueMeta[which]);
            if (lua_pcall(L, 2, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
            wrapFast(kinds[k], p, -1, -1, m_ValueMeta[which]);
            return;
        }
        lua_pushvalue(L, packers + k);
        lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
        lua_pushcclosure(L, GetPropertyUnpacked, 1);
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_ValueMeta[which]);
        if (lua_pcall(L, 2, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
    };

    std::vector<const ClassInfo*> classes = {&Object::StaticClass()};
    for (const ClassInfo* c : listed)
        if (c && c != classes[0]) classes.push_back(c);
    for (const ClassInfo* c : classes) {
        bool visible = c->scriptVisible() && c != &Object::StaticClass();
        Members mem;
        std::vector<const ClassInfo*> seen;
        Collect(*c, mem, seen);

        auto closure = [&](std::vector<const MethodInfo*> list, bool instance, const std::string& name) {
            auto ov = std::make_unique<Overloads>();
            ov->list = std::move(list);
            ov->instance = instance;
            ov->name = name;
            ov->className = c->name();
            lua_pushlightuserdata(L, ov.get());
            lua_pushcclosure(L, CallMethod, 1);
            m_Overloads.push_back(std::move(ov));
        };

        // Instance members.
        lua_newtable(L);  // methods
        int methods = lua_gettop(L);
        for (auto& [name, list] : mem.methods) {
            closure(list, true, name);
            const MethodInfo* m = list.size() == 1 ? list[0] : nullptr;
            if (m && m->isQuery && m->params.size() <= 2 &&
                std::all_of(m->params.begin(), m->params.end(), IsNumeric)) {
                TypeKind r = m->result ? m->result->kind : TypeKind::Void;
                int kind = IsNumeric(m->result) ? 1 : r == TypeKind::Bool ? 2 : r == TypeKind::Void ? 0 : -1;
                if (kind >= 0) wrapFast("method", m, static_cast<int>(m->params.size()), kind, 0);
            }
            lua_setfield(L, methods, name.c_str());
        }
        lua_newtable(L);  // getters
        int getters = lua_gettop(L);
        lua_newtable(L);  // setters
        int setters = lua_gettop(L);
        for (auto& [name, p] : mem.props) {
            pushGetter(p);
            lua_setfield(L, getters, name.c_str());
            if (p->set) {
                lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
                lua_pushcclosure(L, SetProperty, 1);
                lua_setfield(L, setters, name.c_str());
            }
        }
        // The instances' metatable.
        lua_newtable(L);
        int meta = lua_gettop(L);
        lua_pushvalue(L, factory);
        lua_pushvalue(L, methods);
        lua_pushvalue(L, getters);
        lua_pushvalue(L, setters);
        lua_pushstring(L, c->name().c_str());
        if (lua_pcall(L, 4, 2, 0) != 0) throw ScriptError(lua_tostring(L, -1));
        lua_setfield(L, meta, "__newindex");
        lua_setfield(L, meta, "__index");
        lua_pushcfunction(L, BoxGc);
        lua_setfield(L, meta, "__gc");
        lua_pushcfunction(L, Equal);
        lua_setfield(L, meta, "__eq");
        lua_pushcfunction(L, ToString);
        lua_setfield(L, meta, "__tostring");
        lua_pushstring(L, c->name().c_str());
        lua_setfield(L, meta, "__name");
        lua_pushlightuserdata(L, Registry::Key(Registry::kMarker));
        lua_pushboolean(L, 1);
        lua_rawset(L, meta);
        lua_pushlightuserdata(L, Registry::Key(Registry::kMetas));
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
        lua_pushvalue(L, meta);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        if (visible) {
            // The class table: static methods, instance methods to call with an explicit
            // self, and static properties through its own metatable.
            PushModule(L, c->scriptModule());
            lua_newtable(L);
            int table = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, methods)) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, table);
            }
            for (auto& [name, list] : mem.statics) {
                closure(list, false, name);
                lua_setfield(L, table, name.c_str());
            }
            if (!mem.staticProps.empty()) {
                lua_newtable(L);  // static getters
                int sg = lua_gettop(L);
                lua_newtable(L);  // static setters
                int ss = lua_gettop(L);
                for (auto& [name, p] : mem.staticProps) {
                    pushGetter(p);
                    lua_setfield(L, sg, name.c_str());
                    if (p->set) {
                        lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
                        lua_pushcclosure(L, SetProperty, 1);
                        lua_setfield(L, ss, name.c_str());
                    }
                }
                lua_newtable(L);
                int smeta = lua_gettop(L);
                lua_pushvalue(L, factory);
                lua_newtable(L);  // the class table holds the methods itself
                lua_pushvalue(L, sg);
                lua_pushvalue(L, ss);
                lua_pushstring(L, c->name().c_str());
                if (lua_pcall(L, 4, 2, 0) != 0) throw ScriptError(lua_tostring(L, -1));
                lua_setfield(L, smeta, "__newindex");
                lua_setfield(L, smeta, "__index");
                lua_setmetatable(L, table);
                lua_settop(L, table);
            }
            lua_setfield(L, -2, c->name().c_str());
            lua_pop(L, 1);  // module
        }
        lua_settop(L, factory);
    }
    lua_settop(L, top);
}

}  // namespace Pellor::Script
