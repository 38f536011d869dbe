// The FFI layer of the class tables: three C entries (read, write, call) that take an
// object box, a member's description and a status word, and the Lua trampolines that call them,
// one generated source per member shape (kind of value, parameter types, result), loaded
// once per binding pass and closed over each member's description.
#include "binding/CompiledMembers.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "binding/Registry.h"
#include "binding/ScriptState.h"
#include "engine/object/Log.h"

namespace Pellor::Script {

namespace {

enum Status : int32_t { kDone = 0, kFallBack = 1, kRaise = 2 };

thread_local std::string t_Pending;

// Arguments from a trampoline, as numbers (booleans as 0 and 1); results captured for it. Anything
// else is refused, which the choice of members makes happen only before a member runs.
class FastArgs final : public ScriptArgs {
public:
    struct Refused {};
    double in[4] = {0, 0, 0, 0};
    int count = 0;
    bool vector = false;  // in[] holds one vector or colour
    double* out;
    int pushed = 0;
    explicit FastArgs(double* results) : out(results) {}

    int Count() const override { return count; }
    Type TypeOf(int i) const override { return i < count ? Type::Number : Type::None; }
    double ToNumber(int i) override { return In(i); }
    bool ToBool(int i) override { return In(i) != 0; }
    std::string ToString(int) override { throw Refused{}; }
    Vector2 ToVector2(int i) override { return {F(i, 0), F(i, 1)}; }
    Vector3 ToVector3(int i) override { return {F(i, 0), F(i, 1), F(i, 2)}; }
    Vector4 ToVector4(int i) override { return {F(i, 0), F(i, 1), F(i, 2), F(i, 3)}; }
    Quaternion ToQuaternion(int i) override { return {F(i, 0), F(i, 1), F(i, 2), F(i, 3)}; }
    Color ToColor(int i) override { return {F(i, 0), F(i, 1), F(i, 2), F(i, 3)}; }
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
    double In(int i) const {
        if (vector || i < 0 || i >= count) throw Refused{};
        return in[i];
    }
    float F(int i, int part) const {
        if (!vector || i != 0) throw Refused{};
        return static_cast<float>(in[part]);
    }
    void Put(double d) {
        if (pushed >= 4) throw Refused{};
        out[pushed++] = d;
    }
};

bool IsNumber(const TypeDesc* t);

// The object a call is for, as `cls`; false when the classic path must decide (a destroyed
// object, another class, an interpreter lent to the module loader, whose calls take the
// frame lock there). `exact`: the box has the metatable of the class whose member this is,
// so its object is of that class and only its life needs checking.
bool Ready(const void* box, const ClassInfo* cls, bool exact, void*& self) {
    if (ScriptState::AnyLent()) return false;
    if (!cls) return true;  // a static member
    const auto* b = static_cast<const ObjectBox*>(box);
    Object* o = Handles::Resolve(b->index, b->generation);
    if (!o) return false;
    if (!exact) {
        const ClassInfo& oc = o->GetClass();
        if (&oc != cls && !(cls->isInterface() ? cls->Cast(o) != nullptr : oc.IsA(*cls))) return false;
    }
    self = cls->Cast(o);
    return self != nullptr;
}

// Runs a member with the re-entry guard up; a failure becomes the pending message.
template <typename Body, typename What>
void Run(int32_t* status, Body&& body, What&& what) noexcept {
    ++Log::t_CompiledScriptCalls;
    try {
        body();
    } catch (const FastArgs::Refused&) {
        *status = kFallBack;
    } catch (const std::exception& e) {
        try {
            t_Pending = what(e.what());
        } catch (...) {
            t_Pending.clear();
        }
        *status = kRaise;
    } catch (...) {
        try {
            t_Pending = what("unknown failure");
        } catch (...) {
            t_Pending.clear();
        }
        *status = kRaise;
    }
    --Log::t_CompiledScriptCalls;
}

// What a read, a write and a call do once their object is found: the same for an object
// resolved through its box and for one the trampoline found alive itself.
double DoGet(const PropertyInfo* p, void* self, int32_t* status, double* out) {
    auto what = [&](const char* e) { return fmt::format("{0}: {1}", p->name, e); };
    if (p->getNumber) {
        double r = 0;
        Run(
            status, [&] { r = p->getNumber(self, *p); }, what);
        return r;
    }
    FastArgs a(out);
    Run(
        status, [&] { p->get(a, self, *p); }, what);
    return out[0];
}

void DoSet(const PropertyInfo* p, void* self, int32_t* status, double x, double y, double z, double w) {
    auto what = [&](const char* e) { return fmt::format("{0}: {1}", p->name, e); };
    if (p->setNumber)
        return Run(
            status, [&] { p->setNumber(self, x, *p); }, what);
    double unused[4];
    FastArgs a(unused);
    a.count = 1;
    a.in[0] = x, a.in[1] = y, a.in[2] = z, a.in[3] = w;
    a.vector = p->type->kind != TypeKind::Bool && !IsNumber(p->type);
    Run(
        status, [&] { p->set(a, self, 0, *p); }, what);
}

double DoCall(const Overloads* ov, void* self, int32_t* status, double* out, double x, double y, double z) {
    const MethodInfo* m = ov->list[0];
    auto what = [&](const char* e) { return fmt::format("{0}.{1}: {2}", ov->className, ov->name, e); };
    if (m->callNumbers) {
        double args[3] = {x, y, z};
        double r = 0;
        Run(
            status, [&] { r = m->callNumbers(self, args); }, what);
        return r;
    }
    FastArgs a(out);
    a.count = static_cast<int>(m->params.size());
    a.in[0] = x;
    a.in[1] = y;
    a.in[2] = z;
    Run(
        status, [&] { m->call(a, self); }, what);
    return out[0];
}

double Get(const void* box, const void* info, int32_t* status, double* out, bool exact) noexcept {
    const auto* p = static_cast<const PropertyInfo*>(info);
    void* self = nullptr;
    if (!Ready(box, p->isStatic ? nullptr : p->declaringClass, exact, self)) return *status = kFallBack, 0;
    return DoGet(p, self, status, out);
}

void Set(const void* box, const void* info, int32_t* status, bool exact, double x, double y, double z,
         double w) noexcept {
    const auto* p = static_cast<const PropertyInfo*>(info);
    void* self = nullptr;
    if (!Ready(box, p->declaringClass, exact, self)) return void(*status = kFallBack);
    DoSet(p, self, status, x, y, z, w);
}

double Call(const void* box, const void* info, int32_t* status, double* out, bool exact, double x, double y,
            double z) noexcept {
    const auto* ov = static_cast<const Overloads*>(info);
    void* self = nullptr;
    if (!Ready(box, ov->list[0]->isStatic ? nullptr : ov->list[0]->declaringClass, exact, self))
        return *status = kFallBack, 0;
    return DoCall(ov, self, status, out, x, y, z);
}

// The same entries for a box whose metatable is the member's own class's and whose object
// the trampoline found alive: they take the object itself, with nothing left to resolve or check.
// A field that compiled code reads in place is measured on the first object it is read or
// written on: from then on its trampoline finds it without a call.
void Measure(const PropertyInfo* p, Object* o) {
    if (p->placeOf && p->machineType && p->place < 0) p->place = p->placeOf(o, *p);
}

double FastGet(Object* o, const void* info, int32_t* status, double* out) noexcept {
    const auto* p = static_cast<const PropertyInfo*>(info);
    void* self = o ? p->declaringClass->Cast(o) : nullptr;
    if (o && !self) return *status = kFallBack, 0;
    if (o) Measure(p, o);
    return DoGet(p, self, status, out);
}

void FastSet(Object* o, const void* info, int32_t* status, double x, double y, double z, double w) noexcept {
    const auto* p = static_cast<const PropertyInfo*>(info);
    void* self = p->declaringClass->Cast(o);
    if (!self) return void(*status = kFallBack);
    Measure(p, o);
    DoSet(p, self, status, x, y, z, w);
}

double FastCall(Object* o, const void* info, int32_t* status, double* out, double x, double y, double z) noexcept {
    const auto* ov = static_cast<const Overloads*>(info);
    void* self = o ? ov->list[0]->declaringClass->Cast(o) : nullptr;
    if (o && !self) return *status = kFallBack, 0;
    return DoCall(ov, self, status, out, x, y, z);
}

// A member's own compiled entry failed: its message, named as the classic path names it.
void MethodFailed(const void* info, const char* what) {
    const auto* ov = static_cast<const Overloads*>(info);
    t_Pending = fmt::format("{0}.{1}: {2}", ov->className, ov->name, what);
}
void PropertyFailed(const void* info, const char* what) {
    t_Pending = fmt::format("{0}: {1}", static_cast<const PropertyInfo*>(info)->name, what);
}

int RaisePending(lua_State* L) {
    lua_pushlstring(L, t_Pending.data(), t_Pending.size());
    t_Pending.clear();
    return lua_error(L);
}

// The layer's shared part: the entries as function pointers, the status word and result
// buffer that trampolines share (one interpreter runs one trampoline at a time), the set of box
// metatables and the way back from a call that did not happen or failed.
constexpr const char* kLayer = R"lua(
local ffi = require("ffi")
local raise, get, set, call, fget, fset, fcall, lent = ...
local L = {}
L.cast = ffi.cast
L.Box = ffi.typeof("const void *")
L.Bytes = ffi.typeof("char *")
L.Place = ffi.typeof("const int64_t *")
L.Own = ffi.typeof([[const struct {
  uint32_t magic0, magic1, index, generation;
  const void *cls;
  void *object;
  const uint32_t *live;
} *]])
L.get = ffi.cast("double (*)(const void *, const void *, int32_t *, double *, bool)", get)
L.set = ffi.cast("void (*)(const void *, const void *, int32_t *, bool, double, double, double, double)", set)
L.call = ffi.cast("double (*)(const void *, const void *, int32_t *, double *, bool, double, double, double)", call)
L.fget = ffi.cast("double (*)(void *, const void *, int32_t *, double *)", fget)
L.fset = ffi.cast("void (*)(void *, const void *, int32_t *, double, double, double, double)", fset)
L.fcall = ffi.cast("double (*)(void *, const void *, int32_t *, double *, double, double, double)", fcall)
L.lent = ffi.cast("const int32_t *", lent)
-- A C type from its declaration, read once: a declaration is parsed where it is first named.
local types = {}
function L.ctype(decl)
  local t = types[decl]
  if not t then
    t = ffi.typeof(decl)
    types[decl] = t
  end
  return t
end
local status = ffi.new("int32_t[1]")
L.status = status
L.out = ffi.new("double[4]")
L.boxes = {}
function L.failed(slow, ...)
  local s = status[0]
  status[0] = 0
  if s == 2 then return raise() end
  return slow(...)
end
return L
)lua";

constexpr const char* kPrelude = R"lua(
local L = ...
local cast, getmetatable, setmetatable, type = L.cast, getmetatable, setmetatable, type
local status, out, failed, boxes, Box, Own, lent = L.status, L.out, L.failed, L.boxes, L.Box, L.Own, L.lent
local Bytes, Place = L.Bytes, L.Place
return function(fn, fast, info, slow, own, vmeta, place)
  info = cast(Box, info)
  place = place and cast(Place, place)
)lua";

bool IsNumber(const TypeDesc* t) {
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

// The component names of a vector or colour type, or null.
const char* const* Components(const TypeDesc* t, int& n) {
    static const char* const kXYZW[] = {"x", "y", "z", "w"};
    static const char* const kRGBA[] = {"r", "g", "b", "a"};
    switch (t ? t->kind : TypeKind::Void) {
        case TypeKind::Vector2:
            return n = 2, kXYZW;
        case TypeKind::Vector3:
            return n = 3, kXYZW;
        case TypeKind::Vector4:
        case TypeKind::Quaternion:
            return n = 4, kXYZW;
        case TypeKind::Color:
            return n = 4, kRGBA;
        default:
            return n = 0, nullptr;
    }
}

// The expression a trampoline returns for a result of type t held in `v` and `out`; empty for
// none, null when the type cannot come back this way.
bool ResultOf(const TypeDesc* t, int valueMeta, std::string& expr) {
    int n = 0;
    if (!t || t->kind == TypeKind::Void) {
        expr.clear();
    } else if (IsNumber(t)) {
        expr = "v";
    } else if (t->kind == TypeKind::Bool) {
        expr = "v ~= 0";
    } else if (const char* const* names = Components(t, n); names && valueMeta > 0) {
        expr = "setmetatable({";
        for (int i = 0; i < n; ++i) expr += fmt::format("{0}{1} = out[{2}]", i ? ", " : "", names[i], i);
        expr += "}, vmeta)";
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool CompiledMembers::Enabled() {
    const char* v = std::getenv("VARNIX_COMPILED_MEMBERS");
    if (!v) return true;
    return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "off") == 0 || std::strcmp(v, "false") == 0);
}

CompiledMembers::CompiledMembers(lua_State* L) : m_L(L), m_On(Enabled()) {
    detail::CompiledEntry::methodFailed = &MethodFailed;
    detail::CompiledEntry::propertyFailed = &PropertyFailed;
    if (luaL_loadstring(L, kLayer) != 0) throw ScriptError(lua_tostring(L, -1));
    lua_pushcfunction(L, RaisePending);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&Get));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&Set));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&Call));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&FastGet));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&FastSet));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(&FastCall));
    lua_pushlightuserdata(L, ScriptState::LentWord());
    if (lua_pcall(L, 8, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
    m_Layer = luaL_ref(L, LUA_REGISTRYINDEX);
}

void CompiledMembers::AddBoxMeta(int meta) {
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_Layer);
    lua_getfield(m_L, -1, "boxes");
    lua_pushvalue(m_L, meta);
    lua_pushboolean(m_L, 1);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 2);
}

void CompiledMembers::Wrap(const std::string& body, const void* entry, const void* info, int meta, int valueMeta,
                           const void* place, const void* own, const char* ownType) {
    lua_State* L = m_L;
    // A member's own entry comes in as a plain pointer, made a function of its type once here.
    std::string cast = own ? fmt::format("  fast = cast(L.ctype(\"{0}\"), fast)\n", ownType) : std::string();
    std::string source = kPrelude + cast + body + "\nend\n";
    auto it = m_Shapes.find(source);
    if (it == m_Shapes.end()) {
        if (luaL_loadbuffer(L, source.data(), source.size(), "=compiled member") != 0)
            throw ScriptError(lua_tostring(L, -1));
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_Layer);
        if (lua_pcall(L, 1, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
        it = m_Shapes.emplace(source, luaL_ref(L, LUA_REGISTRYINDEX)).first;
    }
    int slow = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_Layer);
    int layer = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, it->second);
    lua_getfield(L, layer, static_cast<const char*>(entry));
    if (own)
        lua_pushlightuserdata(L, const_cast<void*>(own));
    else
        lua_getfield(L, layer, (std::string("f") + static_cast<const char*>(entry)).c_str());
    lua_pushlightuserdata(L, const_cast<void*>(info));
    lua_pushvalue(L, slow);
    if (meta > 0)
        lua_pushvalue(L, meta);
    else
        lua_pushnil(L);
    if (valueMeta > 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, valueMeta);
    else
        lua_pushnil(L);
    if (place)
        lua_pushlightuserdata(L, const_cast<void*>(place));
    else
        lua_pushnil(L);
    if (lua_pcall(L, 7, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
    lua_replace(L, slow);
    lua_settop(L, slow);
}

// The trampolines. An instance member's trampoline makes the compiled call only for a box of ours
// and arguments of the described types. A box of the member's own class whose object is
// still alive (the trampoline compares the box's generation with its handle slot's) goes straight
// to the member; any other box of ours to the entry that resolves and checks it; everything
// else, and every call that did not happen, to `slow`, the classic member.

namespace {

constexpr uint32_t kMagic0 = static_cast<uint32_t>(ObjectBox::kMagic);
constexpr uint32_t kMagic1 = static_cast<uint32_t>(ObjectBox::kMagic >> 32);
static_assert(std::is_standard_layout_v<ObjectBox>);
static_assert(offsetof(ObjectBox, index) == 8 && offsetof(ObjectBox, generation) == 12 &&
              offsetof(ObjectBox, cls) == 16 && offsetof(ObjectBox, object) == 24 && offsetof(ObjectBox, live) == 32);
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

// The calls of an instance member, as `fast(...)` and `fn(...)` with `obj` for the object:
// `bind` is what takes the result ("local v = " or nothing), `done` the return on success,
// `args` the trampoline's parameters.
// `inPlace`, when not empty, is tried first for a box of the member's own class: the access of a
// field in place once its place is known (`at`, its distance from `b.object`).
std::string Dispatch(const std::string& bind, const std::string& fastArgs, const std::string& fnArgs,
                     const std::string& done, const std::string& args, const std::string& inPlace = {}) {
    std::string direct = inPlace.empty()
                             ? std::string()
                             : fmt::format("local at = place[0]\n        if at >= 0 then {0} end\n        ", inPlace);
    return fmt::format(R"(    local m = getmetatable(self)
    if m == own and type(self) == "userdata" then
      local b = cast(Own, self)
      if b.magic0 == {5} and b.magic1 == {6} and b.live[0] == b.generation and lent[0] == 0 then
        {7}{0}fast(b.object, {1})
        {3}
        return failed(slow, {4})
      end
    elseif boxes[m] and type(self) == "userdata" then
      {0}fn(cast(Box, self), {2})
      {3}
      return failed(slow, {4})
    end
)",
                       bind, fastArgs, fnArgs, done, args, kMagic0, kMagic1, direct);
}

std::string Static(const std::string& bind, const std::string& fastArgs, const std::string& done,
                   const std::string& args) {
    return fmt::format(R"(    if lent[0] == 0 then
      {0}fast(nil, {1})
      {2}
      return failed(slow, {3})
    end
)",
                       bind, fastArgs, done, args);
}

}  // namespace

void CompiledMembers::WrapGetter(const PropertyInfo& p, int meta, int valueMeta) {
    std::string result;
    if (!m_On || p.getPath != ScriptPath::Compiled || !p.get || !ResultOf(p.type, valueMeta, result) || result.empty())
        return;
    std::string done = fmt::format("if status[0] == 0 then return {0} end", result);
    bool inPlace = !p.isStatic && p.machineType && p.placeOf && meta > 0;
    std::string read = inPlace ? std::string("return cast(Field, cast(Bytes, b.object) + at)[0]") : std::string();
    // A getter of a number has its own entry; anything else goes through the shared one.
    auto* own = reinterpret_cast<const void*>(p.compiledGet);
    std::string ownArgs = own ? "info, status" : "info, status, out";
    std::string inner = p.isStatic ? Static("local v = ", ownArgs, done, "self")
                                   : Dispatch("local v = ", ownArgs, "info, status, out, false", done, "self", read);
    std::string field = inPlace ? fmt::format("  local Field = L.ctype(\"{0} *\")\n", p.machineType) : std::string();
    Wrap(fmt::format("{0}  return function(self)\n{1}    return slow(self)\n  end", field, inner), "get", &p, meta,
         valueMeta, inPlace ? &p.place : nullptr, own, "double (*)(void *, const void *, int32_t *)");
}

void CompiledMembers::WrapSetter(const PropertyInfo& p, int meta) {
    if (!m_On || p.setPath != ScriptPath::Compiled || !p.set || p.isStatic || meta <= 0) return;
    std::string check, args, unpack, close;
    int n = 0;
    if (IsNumber(p.type)) {
        check = "type(v) == \"number\"";
        args = "v, 0, 0, 0";
    } else if (p.type && p.type->kind == TypeKind::Bool) {
        check = "type(v) == \"boolean\"";
        args = "v and 1 or 0, 0, 0, 0";
    } else if (const char* const* names = Components(p.type, n)) {
        check = "type(v) == \"table\"";
        std::string locals, tests;
        for (int i = 0; i < 4; ++i) {
            if (i < n) {
                locals += fmt::format("{0}c{1}", i ? ", " : "", i);
                tests += fmt::format("{0}type(c{1}) == \"number\"", i ? " and " : "", i);
            }
            args += fmt::format("{0}{1}", i ? ", " : "", i < n ? fmt::format("c{0}", i) : "0");
        }
        std::string fields;
        for (int i = 0; i < n; ++i) fields += fmt::format("{0}v.{1}", i ? ", " : "", names[i]);
        unpack = fmt::format("    local {0} = {1}\n    if {2} then\n", locals, fields, tests);
        close = "    end\n";
    } else {
        return;
    }
    // Floating-point fields are written in place: the conversion is the one the host makes.
    bool inPlace = p.machineType && p.placeOf && IsNumber(p.type) &&
                   (std::strcmp(p.machineType, "float") == 0 || std::strcmp(p.machineType, "double") == 0);
    std::string write = inPlace ? std::string("cast(Field, cast(Bytes, b.object) + at)[0] = v return") : std::string();
    std::string inner = Dispatch("", "info, status, " + args, "info, status, false, " + args,
                                 "if status[0] == 0 then return end", "self, v", write);
    std::string body =
        fmt::format(R"({4}  return function(self, v)
  if {0} then
{1}{2}{3}  end
    return slow(self, v)
  end)",
                    check, unpack, inner, close,
                    inPlace ? fmt::format("  local Field = L.ctype(\"{0} *\")\n", p.machineType) : std::string());
    Wrap(body, "set", &p, meta, 0, inPlace ? &p.place : nullptr);
}

void CompiledMembers::WrapMethod(const Overloads& ov, int meta, int valueMeta) {
    // Only a member of one form: a choice between forms is the classic path's.
    if (!m_On || ov.list.size() != 1) return;
    const MethodInfo& m = *ov.list[0];
    std::string result;
    if (m.path != ScriptPath::Compiled || m.params.size() > 3 || !ResultOf(m.result, valueMeta, result)) return;
    std::string params, checks, args;
    for (size_t i = 0; i < m.params.size(); ++i) {
        const TypeDesc* t = m.params[i];
        std::string a = fmt::format("a{0}", i + 1);
        params += ", " + a;
        if (IsNumber(t)) {
            checks += fmt::format("{0}type({1}) == \"number\"", checks.empty() ? "" : " and ", a);
            args += ", " + a;
        } else if (t && t->kind == TypeKind::Bool) {
            checks += fmt::format("{0}type({1}) == \"boolean\"", checks.empty() ? "" : " and ", a);
            args += fmt::format(", {0} and 1 or 0", a);
        } else {
            return;
        }
    }
    for (size_t i = m.params.size(); i < 3; ++i) args += ", 0";
    std::string done = fmt::format("if status[0] == 0 then return {0} end", result);
    std::string sig = m.isStatic ? params.substr(params.empty() ? 0 : 2) : "self" + params;
    // A call on numbers has the member's own entry; anything else goes through the shared one.
    auto* own = reinterpret_cast<const void*>(m.compiled);
    std::string ownArgs = (own ? "info, status" : "info, status, out") + args;
    std::string inner = m.isStatic ? Static("local v = ", ownArgs, done, sig)
                                   : Dispatch("local v = ", ownArgs, "info, status, out, false" + args, done, sig);
    std::string body;
    if (checks.empty())
        body = fmt::format("  return function({0})\n{1}    return slow({0})\n  end", sig, inner);
    else
        body = fmt::format("  return function({0})\n    if {1} then\n{2}    end\n    return slow({0})\n  end", sig,
                           checks, inner);
    Wrap(body, "call", &ov, meta, valueMeta, nullptr, own,
         "double (*)(void *, const void *, int32_t *, double, double, double)");
}

}  // namespace Pellor::Script
