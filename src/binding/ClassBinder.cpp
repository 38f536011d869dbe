// The class tables: every script-visible described class becomes a table under its module
// table, and its instances' metatable serves its (and its bases' and interfaces') members
// from tables built once here. A classic call does one table lookup and one C call; a
// member that calls no script is reached through its compiled trampoline (CompiledMembers).
#include <fmt/format.h>
#include <lua.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <unordered_map>

#include "binding/CompiledMembers.h"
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
    // The box's own record of its object holds while its handle slot keeps the generation.
    Object* o = b->live && b->live->load(std::memory_order_acquire) == b->generation ? b->object : nullptr;
    if (!o) throw ScriptError(fmt::format("{0}: the object has been destroyed", member));
    if (b->cls == &cls) return cls.Cast(o);  // the class of the box's metatable, which the object is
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

// A member of one form: no choice to make.
int CallSingle(lua_State* L) {
    auto* ov = static_cast<Overloads*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        EnterHost(L);
        const MethodInfo* m = ov->list[0];
        void* self = nullptr;
        if (ov->instance) {
            ObjectBox* box = Registry::ToBox(L, 1);
            if (!box) {
                if (int answer = NilGroupAnswer(L, *ov); answer != 0) return answer;
                throw ScriptError("called without an object (use ':')");
            }
            self = Self(L, *m->declaringClass, ov->name, box);
        }
        LuaArgs args(L, ov->instance ? 2 : 1);
        return m->call(args, self);
    } catch (const std::exception& e) {
        t_Error = fmt::format("{0}.{1}: {2}", ov->className, ov->name, e.what());
    } catch (...) {
        // The interpreter's own exception, as in CallMethod: it travels on.
        throw;
    }
    return Raise(L);
}

// What the call of a member of one form on numbers needs of it, read off its description once:
// its argument count, which of its arguments are booleans (bit i for argument i), and its result
// (0 none, 1 a boolean, 2 a number). The same for every interpreter.
struct NumberMember {
    const MethodInfo* m = nullptr;
    bool instance = false;
    int arity = 0;
    unsigned boolArgs = 0;
    int result = 0;
};

// A member of one form on numbers (and booleans): its arguments are read straight off the
// stack and the member called on doubles, with its object's box checked in place. Arguments
// of any other type (a missing one reads as none), and an object that is not plainly of the
// member's class, go to CallSingle, which converts, checks or reports them as usual. Arguments
// past the member's are left alone, as CallSingle leaves them, so the count needs no test.
[[gnu::noinline]] int CallNumbersOf(lua_State* L, const NumberMember& nm) {
    const int base = nm.instance ? 2 : 1;
    if (ScriptState::AnyLent()) return CallSingle(L);
    double d[3] = {0, 0, 0};
    for (int i = 0; i < nm.arity; ++i) {
        const int at = base + i;
        if (nm.boolArgs & (1u << i)) {
            if (lua_type(L, at) != LUA_TBOOLEAN) return CallSingle(L);
            d[i] = lua_toboolean(L, at) ? 1 : 0;
        } else {
            if (lua_type(L, at) != LUA_TNUMBER) return CallSingle(L);
            d[i] = lua_tonumber(L, at);
        }
    }
    const MethodInfo* m = nm.m;
    Object* o = nullptr;
    if (nm.instance) {
        // A box of our size and mark whose handle still holds, of the member's class or one
        // derived from it (the box's class is the object's or a base of it).
        auto* b = static_cast<const ObjectBox*>(lua_touserdata(L, 1));
        if (!b || lua_objlen(L, 1) != sizeof(ObjectBox) || b->magic != ObjectBox::kMagic || !b->live ||
            b->live->load(std::memory_order_acquire) != b->generation ||
            (b->cls != m->declaringClass && (m->declaringClass->isInterface() || !b->cls->IsA(*m->declaringClass))))
            return CallSingle(L);
        o = b->object;
    }
    try {
        const double r = m->direct(o, d);
        if (nm.result == 0) return 0;
        if (nm.result == 1)
            lua_pushboolean(L, r != 0);
        else
            lua_pushnumber(L, r);
        return 1;
    } catch (const std::exception& e) {
        auto* ov = static_cast<const Overloads*>(lua_touserdata(L, lua_upvalueindex(1)));
        t_Error = fmt::format("{0}.{1}: {2}", ov->className, ov->name, e.what());
    } catch (...) {
        // The interpreter's own exception, as in CallMethod: it travels on.
        throw;
    }
    return Raise(L);
}

// The members on numbers, each given a slot once. The function of slot I knows its member by
// being that function, so the call reads no upvalue. Past the last slot a member takes the
// general call of one form.
constexpr size_t kNumberSlots = 1024;  // more than the framework describes
NumberMember g_NumberSlots[kNumberSlots];

template <size_t I>
int CallNumbersAt(lua_State* L) {
    return CallNumbersOf(L, g_NumberSlots[I]);
}

template <size_t... I>
constexpr std::array<lua_CFunction, sizeof...(I)> SlotFunctions(std::index_sequence<I...>) {
    return {&CallNumbersAt<I>...};
}
constexpr std::array<lua_CFunction, kNumberSlots> kNumberSlotFunctions =
    SlotFunctions(std::make_index_sequence<kNumberSlots>{});

// The call of a member on numbers as a script calls it (its record made and its slot given on
// first need), to be made a closure over its Overloads.
lua_CFunction NumberCallOf(const MethodInfo& m, bool instance) {
    static std::mutex mutex;
    static std::map<std::pair<const MethodInfo*, bool>, size_t> slots;
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, added] = slots.emplace(std::make_pair(&m, instance), slots.size());
    if (it->second >= kNumberSlots) return CallSingle;
    if (added) {
        NumberMember& nm = g_NumberSlots[it->second];
        nm.m = &m;
        nm.instance = instance;
        nm.arity = static_cast<int>(m.params.size());
        for (size_t i = 0; i < m.params.size(); ++i)
            if (m.params[i]->kind == TypeKind::Bool) nm.boolArgs |= 1u << i;
        const TypeKind r = m.result ? m.result->kind : TypeKind::Void;
        nm.result = r == TypeKind::Void ? 0 : r == TypeKind::Bool ? 1 : 2;
    }
    return kNumberSlotFunctions[it->second];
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

// Only a real box is taken apart (a script may give any userdata a box's metatable), and a
// taken one loses its mark, so nothing reads it again.
int BoxGc(lua_State* L) {
    if (auto* b = Registry::ToBox(L, 1)) {
        b->magic = 0;
        b->~ObjectBox();
    }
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

// What building a class's tables takes, made once per interpreter by the first BindClasses.
struct ScriptState::Binding {
    explicit Binding(lua_State* L) : compiled(L) {}
    CompiledMembers compiled;
    int packers[4] = {};                                // registry references: xy, xyz, xyzw, rgba
    int factory = 0;                                    // registry reference of the __index/__newindex factory
    std::unordered_map<const ClassInfo*, bool> listed;  // class -> built
    // (module, name) -> the class that name stands for there.
    std::map<std::pair<std::string, std::string>, const ClassInfo*> named;
};

void ScriptState::BindingDeleter::operator()(Binding* b) const { delete b; }

namespace {

// The __index of a module table: a listed class's name builds its class table there.
int ModuleIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    ScriptState* state = ScriptState::FromLua(L);
    const ClassInfo* cls =
        state ? state->ListedClass(lua_tostring(L, lua_upvalueindex(1)), lua_tostring(L, 2)) : nullptr;
    if (!cls) return 0;
    try {
        state->BindListed(L, cls);
    } catch (const std::exception& e) {
        t_Error = e.what();
        return Raise(L);
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, 1);
    return 1;
}

}  // namespace

const ClassInfo* ScriptState::ListedClass(const std::string& module, const std::string& name) const {
    if (!m_Binding) return nullptr;
    auto it = m_Binding->named.find({module, name});
    return it == m_Binding->named.end() ? nullptr : it->second;
}

void ScriptState::BindClasses(const std::vector<const ClassInfo*>& listed) {
    lua_State* L = m_L;
    int top = lua_gettop(L);
    if (!m_Binding) {
        m_Binding.reset(new Binding(L));
        if (luaL_loadstring(L, kPackers) != 0 || lua_pcall(L, 0, 4, 0) != 0) throw ScriptError(lua_tostring(L, -1));
        for (int i = 3; i >= 0; --i) m_Binding->packers[i] = luaL_ref(L, LUA_REGISTRYINDEX);
        if (luaL_loadstring(L, kFactory) != 0) throw ScriptError(lua_tostring(L, -1));
        m_Binding->factory = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    std::vector<const ClassInfo*> classes = {&Object::StaticClass()};
    for (const ClassInfo* c : listed)
        if (c && c != classes[0]) classes.push_back(c);
    for (const ClassInfo* c : classes) {
        m_Binding->listed.emplace(c, false);
        if (!c->scriptVisible() || c == &Object::StaticClass()) continue;
        m_Binding->named[{c->scriptModule(), c->name()}] = c;
        // The module table, whose missing names are looked up among the listed classes.
        PushModule(L, c->scriptModule());
        if (!lua_getmetatable(L, -1)) {
            lua_newtable(L);
            lua_pushstring(L, c->scriptModule().c_str());
            lua_pushcclosure(L, ModuleIndex, 1);
            lua_setfield(L, -2, "__index");
            lua_setmetatable(L, -2);
        } else {
            lua_pop(L, 1);
        }
        // A name bound by an earlier pass now stands for this class.
        lua_pushstring(L, c->name().c_str());
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

bool ScriptState::BindListed(lua_State* L, const ClassInfo* cls) {
    if (!m_Binding || !cls) return false;
    auto it = m_Binding->listed.find(cls);
    if (it == m_Binding->listed.end()) return false;
    if (!it->second) {
        it->second = true;
        int top = lua_gettop(L);
        try {
            BindClass(L, *cls);
        } catch (...) {
            m_Binding->listed[cls] = false;  // looked up again: nothing keeps an iterator across the build
            lua_settop(L, top);
            throw;
        }
        lua_settop(L, top);
    }
    return true;
}

void ScriptState::BindClass(lua_State* L, const ClassInfo& klass) {
    const ClassInfo* c = &klass;
    CompiledMembers& compiled = m_Binding->compiled;
    compiled.SetThread(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_Binding->factory);
    int factory = lua_gettop(L);
    // Which packer and value metatable a property's type takes, if any.
    auto packer = [&](const TypeDesc* t, int& which) -> int {
        switch (t ? t->kind : TypeKind::Void) {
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
    auto valueMeta = [&](const TypeDesc* t) {
        int which = 0;
        return packer(t, which) < 0 ? 0 : m_ValueMeta[which];
    };
    // The classic getter, then its compiled trampoline where the member has one. `meta` is the
    // instances' metatable, 0 for a static property.
    auto pushGetter = [&](const PropertyInfo* p, int meta) {
        int which = 0;
        int k = packer(p->type, which);
        if (k < 0 || m_ValueMeta[which] <= 0) {
            lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
            lua_pushcclosure(L, GetProperty, 1);
        } else {
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_Binding->packers[k]);
            lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
            lua_pushcclosure(L, GetPropertyUnpacked, 1);
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_ValueMeta[which]);
            if (lua_pcall(L, 2, 1, 0) != 0) throw ScriptError(lua_tostring(L, -1));
        }
        compiled.WrapGetter(*p, meta, valueMeta(p->type));
    };
    auto pushSetter = [&](const PropertyInfo* p, int meta) {
        lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
        lua_pushcclosure(L, SetProperty, 1);
        if (meta > 0) compiled.WrapSetter(*p, meta);
    };

    bool visible = c->scriptVisible() && c != &Object::StaticClass();
    Members mem;
    std::vector<const ClassInfo*> seen;
    Collect(*c, mem, seen);

    // The instances' metatable, which the compiled trampolines know as their own.
    lua_newtable(L);
    int meta = lua_gettop(L);
    compiled.AddBoxMeta(meta);

    auto closure = [&](std::vector<const MethodInfo*> list, bool instance, const std::string& name) {
        auto ov = std::make_unique<Overloads>();
        ov->list = std::move(list);
        ov->instance = instance;
        ov->name = name;
        ov->className = c->name();
        lua_pushlightuserdata(L, ov.get());
        lua_pushcclosure(L,
                         ov->list.size() != 1  ? CallMethod
                         : ov->list[0]->direct ? NumberCallOf(*ov->list[0], instance)
                                               : CallSingle,
                         1);
        compiled.WrapMethod(*ov, instance ? meta : 0, ov->list.size() == 1 ? valueMeta(ov->list[0]->result) : 0);
        m_Overloads.push_back(std::move(ov));
    };

    // Instance members.
    lua_newtable(L);  // methods
    int methods = lua_gettop(L);
    for (auto& [name, list] : mem.methods) {
        closure(list, true, name);
        lua_setfield(L, methods, name.c_str());
    }
    lua_newtable(L);  // getters
    int getters = lua_gettop(L);
    lua_newtable(L);  // setters
    int setters = lua_gettop(L);
    for (auto& [name, p] : mem.props) {
        pushGetter(p, meta);
        lua_setfield(L, getters, name.c_str());
        if (p->set) {
            pushSetter(p, meta);
            lua_setfield(L, setters, name.c_str());
        }
    }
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

    if (!visible || ListedClass(c->scriptModule(), c->name()) != c) return;
    // The class table: static methods, instance methods to call with an explicit self, and
    // static properties through its own metatable.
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
            pushGetter(p, 0);
            lua_setfield(L, sg, name.c_str());
            if (p->set) {
                pushSetter(p, 0);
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
    lua_pushstring(L, c->name().c_str());
    lua_insert(L, -2);
    lua_rawset(L, -3);  // module[name] = table
}

}  // namespace Pellor::Script
