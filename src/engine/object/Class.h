// One description per class. A class states once, in a Describe function at the foot of
// its source file, its bases, interfaces, authored fields and script members:
//
//     void UIButton::Describe(Class<UIButton>& c) {
//         c.Base<Button>().Implements<IUIUpdate, IOnReset>()
//             .Authored("m_EventClicker", &UIButton::m_EventClicker)   // authored only
//             .Field("ingoreMask", &UIButton::ingoreMask)               // authored and scripted
//             .Property<&UIButton::grey, &UIButton::setGrey>("grey")
//             .Method<&UIButton::Click>("Click");
//     }
//
// Each script member also states which way scripts call it. A member that cannot run a
// script is compiled: the binding reaches it through the FFI, so a compiled trace calls it
// directly. That is the default for fields, property getters and const methods (queries);
// `.NoScript()` after a member says so of any other (a setter, a plain method), and
// `.CallsScript()` keeps a member that may send a message, run a callback, activate or
// destroy on the classic path. A compiled member that calls a script anyway fails with a
// script error naming it.
//
// Template loading, instantiation, lookup by type name, authored events and the script
// class tables all read the ClassInfo this builds. Nothing is looked up by name per call.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/object/Log.h"
#include "engine/object/Object.h"
#include "engine/object/Value.h"

namespace Pellor {

class ClassInfo;
class RecordInfo;
class EnumInfo;
struct TypeDesc;

// A failure a script caused: wrong argument, bad index. The binding turns it into a
// script error with this message.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A function of some interpreter, held by the engine. Call does nothing once the
// interpreter that made it is closed.
class ScriptCallback : public Boxed {
public:
    virtual bool alive() const = 0;
    virtual Value Call(std::span<const Value> args) = 0;
    std::string_view typeName() const override { return "function"; }
};

enum class TypeKind : uint8_t {
    Void,
    Bool,
    Int,
    UInt,
    Int64,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    Enum,
    Object,
    Shared,
    Record,
    List,
    Callback,
    Value,
    Opaque
};

struct TypeDesc {
    TypeKind kind = TypeKind::Void;
    std::string_view name;
    const ClassInfo* (*objectClass)() = nullptr;  // Object, Shared: the class pointed at
    const RecordInfo* (*record)() = nullptr;
    const EnumInfo* (*enumInfo)() = nullptr;
    const TypeDesc* (*element)() = nullptr;  // List
};

// The arguments and results of one call from a script (or from the engine's generic
// invoke, which reads them from Values). Reads of the wrong type throw ScriptError.
class ScriptArgs {
public:
    enum class Type : uint8_t { None, Nil, Bool, Number, String, Table, Object, Function, Other };
    virtual ~ScriptArgs() = default;
    virtual int Count() const = 0;
    virtual Type TypeOf(int i) const = 0;
    virtual bool ToBool(int i) = 0;
    virtual double ToNumber(int i) = 0;
    virtual std::string ToString(int i) = 0;
    virtual Vector2 ToVector2(int i) = 0;
    virtual Vector3 ToVector3(int i) = 0;
    virtual Vector4 ToVector4(int i) = 0;
    virtual Quaternion ToQuaternion(int i) = 0;
    virtual Color ToColor(int i) = 0;
    virtual Rect ToRect(int i) = 0;
    // nil and destroyed objects give null; an object of another class is an error.
    virtual Object* ToObject(int i, const ClassInfo& cls) = 0;
    virtual std::shared_ptr<Object> ToShared(int i, const ClassInfo& cls) = 0;
    virtual std::shared_ptr<ScriptCallback> ToCallback(int i) = 0;
    virtual Value ToValue(int i) = 0;
    // Writes a list back into an output argument, in place.
    virtual void Assign(int i, const Value& v) = 0;

    virtual void PushNil() = 0;
    virtual void PushBool(bool b) = 0;
    virtual void PushNumber(double d) = 0;
    virtual void PushString(std::string_view s) = 0;
    virtual void PushVector2(Vector2 v) = 0;
    virtual void PushVector3(Vector3 v) = 0;
    virtual void PushVector4(Vector4 v) = 0;
    virtual void PushQuaternion(Quaternion v) = 0;
    virtual void PushColor(Color v) = 0;
    virtual void PushRect(Rect v) = 0;
    virtual void PushObject(Object* o) = 0;
    virtual void PushShared(std::shared_ptr<Object> o) = 0;
    virtual void PushValue(const Value& v) = 0;
};

// Where instantiation remaps references: template objects to their copies.
struct RemapContext {
    const std::unordered_map<const Object*, Object*>* map = nullptr;
    Object* Find(const Object* o) const {
        if (!o || !map) return nullptr;
        auto it = map->find(o);
        return it == map->end() ? nullptr : it->second;
    }
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    const ClassInfo* declaringClass = nullptr;  // null for a record's field
    bool authored = false;
    // Each takes the owner already cast to the declaring type (ClassInfo::Cast).
    Value (*get)(const void* owner, const FieldInfo&) = nullptr;
    void (*set)(void* owner, const Value&, const FieldInfo&) = nullptr;
    void (*copy)(void* dst, const void* src, const FieldInfo&) = nullptr;
    void (*remap)(void* owner, const RemapContext&, const FieldInfo&) = nullptr;
    alignas(8) unsigned char member[16] = {};  // the member pointer
};

// The way scripts call a member (see the top of this file).
enum class ScriptPath : uint8_t { Classic, Compiled };

struct PropertyInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    const ClassInfo* declaringClass = nullptr;
    bool isStatic = false;
    // Reading, and writing, a field or a property of a plain type (number, boolean,
    // enumeration, vector, colour) along the compiled path.
    ScriptPath getPath = ScriptPath::Compiled, setPath = ScriptPath::Classic;
    int (*get)(ScriptArgs&, void* self, const PropertyInfo&) = nullptr;
    void (*set)(ScriptArgs&, void* self, int index, const PropertyInfo&) = nullptr;  // null: read only
    // For a number, boolean or enumeration: the same access with the value as a double.
    double (*getNumber)(void* self, const PropertyInfo&) = nullptr;
    void (*setNumber)(void* self, double v, const PropertyInfo&) = nullptr;
    // The read as the compiled path's own entry (see CompiledEntry), taking the object.
    double (*compiledGet)(Object* o, const void* info, int32_t* status) noexcept = nullptr;
    alignas(8) unsigned char member[16] = {};
    // A field of a machine type ("float", "double", "int32_t", "uint32_t" or "bool"; else null)
    // that compiled code may read in place, and write in place for "float" and "double". Its
    // bytes lie at the same distance from the Object part of every object of the declaring
    // class: `placeOf` measures it on an object, and `place` keeps it once measured (-1 before).
    const char* machineType = nullptr;
    int64_t (*placeOf)(Object* o, const PropertyInfo&) = nullptr;
    mutable int64_t place = -1;
};

struct MethodInfo {
    std::string name;
    const ClassInfo* declaringClass = nullptr;
    bool isStatic = false;
    std::vector<const TypeDesc*> params;
    const TypeDesc* result = nullptr;
    // Reads the arguments from index 0, pushes the results, returns their count.
    int (*call)(ScriptArgs&, void* self) = nullptr;
    // For up to three number, boolean or enumeration arguments and such a result or none:
    // the same call on doubles.
    double (*callNumbers)(void* self, const double* args) = nullptr;
    // The same call taking the object's Object part (null for a static member), for the
    // classic path: what the member throws, a script's error among it, reaches the caller.
    double (*direct)(Object* o, const double* args) = nullptr;
    // The same call as the compiled path's own entry (see detail::CompiledEntry), taking the object.
    double (*compiled)(Object* o, const void* info, int32_t* status, double x, double y, double z) noexcept = nullptr;
    // A const member function: a query, which calls no script unless described otherwise.
    bool isQuery = false;
    ScriptPath path = ScriptPath::Classic;
};

class EnumInfo {
public:
    EnumInfo(std::string name, std::vector<std::pair<std::string, int64_t>> values)
        : m_Name(std::move(name)), m_Values(std::move(values)) {}
    const std::string& name() const { return m_Name; }
    const std::vector<std::pair<std::string, int64_t>>& values() const { return m_Values; }
    bool Parse(std::string_view text, int64_t& out) const;
    std::string_view NameOf(int64_t v) const;

private:
    std::string m_Name;
    std::vector<std::pair<std::string, int64_t>> m_Values;
};

class RecordInfo {
public:
    explicit RecordInfo(std::string name) : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }
    const std::vector<FieldInfo>& fields() const { return m_Fields; }
    const FieldInfo* FindField(std::string_view n) const;
    std::vector<FieldInfo> m_Fields;

private:
    std::string m_Name;
};

class ClassInfo {
public:
    ClassInfo(std::string name, const ClassInfo* base) : m_Name(std::move(name)), m_Base(base) {}
    ClassInfo(const ClassInfo&) = delete;

    const std::string& name() const { return m_Name; }
    const ClassInfo* base() const { return m_Base; }
    const std::vector<const ClassInfo*>& interfaces() const { return m_Interfaces; }
    bool isInterface() const { return m_IsInterface; }
    // True for the class itself, its bases and every interface any of them implements.
    bool IsA(const ClassInfo& other) const;

    const std::vector<FieldInfo>& fields() const { return m_Fields; }  // declared here only
    const std::vector<PropertyInfo>& properties() const { return m_Properties; }
    const std::vector<MethodInfo>& methods() const { return m_Methods; }
    // Searches this class, then its bases, then interfaces.
    const FieldInfo* FindField(std::string_view n) const;
    const PropertyInfo* FindProperty(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n, int argc = -1) const;
    // Every authored field of the class and its bases, bases first.
    std::vector<const FieldInfo*> AllAuthoredFields() const;

    // The object as a pointer to this class; null when it is not one.
    void* Cast(Object* o) const { return o && m_Cast ? m_Cast(o) : nullptr; }
    bool canCreate() const { return m_Create != nullptr; }
    // A manager's single instance, for the classes that have one (null otherwise).
    Object* Instance() const { return m_Instance ? m_Instance() : nullptr; }
    Object* Create() const { return m_Create ? m_Create() : nullptr; }
    // Behaviour hooks this class overrides (bits of Behaviour::Hook).
    uint32_t hooks() const { return m_Hooks; }
    // Lower numbers are registered with the script module first.
    bool scriptVisible() const { return m_ScriptVisible; }
    const std::string& scriptModule() const { return m_Module; }

    // Filled by the builders.
    std::string m_Name;
    std::vector<FieldInfo> m_Fields;
    std::vector<PropertyInfo> m_Properties;
    std::vector<MethodInfo> m_Methods;
    std::vector<const ClassInfo*> m_Interfaces;
    const ClassInfo* m_Base;
    void* (*m_Cast)(Object*) = nullptr;
    Object* (*m_Create)() = nullptr;
    Object* (*m_Instance)() = nullptr;
    uint32_t m_Hooks = 0;
    bool m_IsInterface = false;
    bool m_ScriptVisible = true;
    std::string m_Module = "Pellor";
};

// Classes by name, in registration order.
namespace ClassRegistry {
void Register(const ClassInfo& c);
const ClassInfo* Find(std::string_view name);
const std::vector<const ClassInfo*>& All();
}  // namespace ClassRegistry

// ---- type traits: how each field, argument and result type converts ------------------

template <typename T, typename = void>
struct Traits;

template <typename T>
const TypeDesc& TypeOf() {
    return Traits<std::remove_cvref_t<T>>::Type();
}

template <typename T>
concept ObjectType = std::is_base_of_v<Object, T>;
template <typename T>
concept HasClass = requires {
    T::StaticClass();
};
template <typename T>
concept RecordType = requires {
    T::StaticRecord();
};

// The object as T: a plain cast for a class, a checked one for an interface.
template <typename T>
T* SelfCast(Object* o) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(o);
    else
        return dynamic_cast<T*>(o);
}

#define PELLOR_PLAIN_TRAITS(T, KIND, NAME, READ, PUSH, FROMV, TOV) \
    template <>                                                    \
    struct Traits<T> {                                             \
        static const TypeDesc& Type() {                            \
            static const TypeDesc d{TypeKind::KIND, NAME};         \
            return d;                                              \
        }                                                          \
        static T Read(ScriptArgs& a, int i) { return READ; }       \
        static void Push(ScriptArgs& a, const T& v) { PUSH; }      \
        static T FromValue(const Value& v) { return FROMV; }       \
        static Value ToValue(const T& v) { return TOV; }           \
        static void Remap(T&, const RemapContext&) {}              \
    };

int32_t CheckedInt32(double d);  // script numbers to 32-bit: saturating, NaN 0
uint32_t CheckedUInt32(double d);
int64_t CheckedInt64(double d);

// The types that travel as one double on the compiled path, and the conversions, the same
// as their Traits' reads and pushes.
template <typename T>
concept NumberLike = std::is_arithmetic_v<T> || std::is_enum_v<T>;
template <typename T>
T FromDouble(double d) {
    if constexpr (std::is_same_v<T, bool>)
        return d != 0;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(CheckedInt64(d));
    else if constexpr (std::is_same_v<T, int32_t>)
        return CheckedInt32(d);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return CheckedUInt32(d);
    else if constexpr (std::is_same_v<T, int64_t>)
        return CheckedInt64(d);
    else
        return static_cast<T>(d);
}
template <typename T>
double ToDouble(T v) {
    if constexpr (std::is_same_v<T, bool>)
        return v ? 1 : 0;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<double>(static_cast<int64_t>(v));
    else
        return static_cast<double>(v);
}

PELLOR_PLAIN_TRAITS(bool, Bool, "boolean", a.ToBool(i), a.PushBool(v), v.AsBool(), Value(v))
PELLOR_PLAIN_TRAITS(int32_t, Int, "int", CheckedInt32(a.ToNumber(i)), a.PushNumber(v),
                    static_cast<int32_t>(CheckedInt32(v.AsNumber())), Value(v))
PELLOR_PLAIN_TRAITS(uint32_t, UInt, "uint", CheckedUInt32(a.ToNumber(i)), a.PushNumber(v), CheckedUInt32(v.AsNumber()),
                    Value(v))
PELLOR_PLAIN_TRAITS(int64_t, Int64, "long", CheckedInt64(a.ToNumber(i)), a.PushNumber(static_cast<double>(v)),
                    v.AsInt(), Value(v))
PELLOR_PLAIN_TRAITS(float, Float, "float", static_cast<float>(a.ToNumber(i)), a.PushNumber(v), v.AsFloat(), Value(v))
PELLOR_PLAIN_TRAITS(double, Double, "double", a.ToNumber(i), a.PushNumber(v), v.AsNumber(), Value(v))
PELLOR_PLAIN_TRAITS(std::string, String, "string", a.ToString(i), a.PushString(v), ToText(v), Value(v))
PELLOR_PLAIN_TRAITS(Vector2, Vector2, "Vector2", a.ToVector2(i), a.PushVector2(v), v.AsVector2(), Value(v))
PELLOR_PLAIN_TRAITS(Vector3, Vector3, "Vector3", a.ToVector3(i), a.PushVector3(v), v.AsVector3(), Value(v))
PELLOR_PLAIN_TRAITS(Vector4, Vector4, "Vector4", a.ToVector4(i), a.PushVector4(v), v.AsVector4(), Value(v))
PELLOR_PLAIN_TRAITS(Quaternion, Quaternion, "Quaternion", a.ToQuaternion(i), a.PushQuaternion(v), v.AsQuaternion(),
                    Value(v))
PELLOR_PLAIN_TRAITS(Color, Color, "Color", a.ToColor(i), a.PushColor(v), v.AsColor(), Value(v))
PELLOR_PLAIN_TRAITS(Rect, Rect, "Rect", a.ToRect(i), a.PushRect(v), v.AsRect(), Value(v))
PELLOR_PLAIN_TRAITS(Value, Value, "any", a.ToValue(i), a.PushValue(v), v, v)
#undef PELLOR_PLAIN_TRAITS

template <>
struct Traits<std::string_view> : Traits<std::string> {};

template <>
struct Traits<void> {
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Void, "void"};
        return d;
    }
};

// Enumerations travel as numbers; authored text may also give a value's name. An
// enumeration with names declares `const EnumInfo& DescribeEnum(E*)` beside itself.
template <typename E>
concept NamedEnum = requires(E* e) {
    DescribeEnum(e);
};

template <typename E>
struct Traits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const EnumInfo* Info() {
        if constexpr (NamedEnum<E>)
            return &DescribeEnum(static_cast<E*>(nullptr));
        else
            return nullptr;
    }
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Enum, Info() ? std::string_view(Info()->name()) : "enum", nullptr, nullptr,
                                &Info};
        return d;
    }
    static E Read(ScriptArgs& a, int i) { return static_cast<E>(CheckedInt64(a.ToNumber(i))); }
    static void Push(ScriptArgs& a, E v) { a.PushNumber(static_cast<double>(static_cast<int64_t>(v))); }
    static E FromValue(const Value& v) {
        int64_t n = v.AsInt();
        if (v.isString() && Info()) Info()->Parse(v.AsString(), n);
        return static_cast<E>(n);
    }
    static Value ToValue(E v) { return Value(static_cast<int64_t>(v)); }
    static void Remap(E&, const RemapContext&) {}
};

// Scene objects and components: checked handles. A raw pointer argument is valid for
// the length of the call only.
template <typename T>
struct Traits<Ref<T>> {
    static const ClassInfo* Cls() { return &T::StaticClass(); }
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Object, "object", &Cls};
        return d;
    }
    static Ref<T> Read(ScriptArgs& a, int i) { return Ref<T>(SelfCast<T>(a.ToObject(i, T::StaticClass()))); }
    static void Push(ScriptArgs& a, const Ref<T>& v) { a.PushObject(v.Get()); }
    static Ref<T> FromValue(const Value& v) { return Ref<T>(dynamic_cast<T*>(v.AsObject())); }
    static Value ToValue(const Ref<T>& v) { return Value(Ref<Object>(v)); }
    static void Remap(Ref<T>& r, const RemapContext& ctx) {
        if (Object* m = ctx.Find(r.Get())) r = Ref<T>(dynamic_cast<T*>(m));
    }
};

template <typename T>
struct Traits<T*, std::enable_if_t<HasClass<T>>> {
    static const ClassInfo* Cls() { return &T::StaticClass(); }
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Object, "object", &Cls};
        return d;
    }
    static T* Read(ScriptArgs& a, int i) { return SelfCast<T>(a.ToObject(i, T::StaticClass())); }
    static void Push(ScriptArgs& a, T* v) {
        if constexpr (std::is_base_of_v<Object, T>)
            a.PushObject(v);
        else
            a.PushObject(dynamic_cast<Object*>(v));
    }
    static T* FromValue(const Value& v) { return dynamic_cast<T*>(v.AsObject()); }
    static Value ToValue(T* v) {
        if constexpr (std::is_base_of_v<Object, T>)
            return Value(static_cast<const Object*>(v));
        else
            return Value(static_cast<const Object*>(dynamic_cast<Object*>(v)));
    }
};

// Shared engine objects such as assets.
template <typename T>
struct Traits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static const ClassInfo* Cls() { return &T::StaticClass(); }
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Shared, "object", &Cls};
        return d;
    }
    static std::shared_ptr<T> Read(ScriptArgs& a, int i) {
        return std::dynamic_pointer_cast<T>(a.ToShared(i, T::StaticClass()));
    }
    static void Push(ScriptArgs& a, const std::shared_ptr<T>& v) { a.PushShared(v); }
    static std::shared_ptr<T> FromValue(const Value& v) { return std::dynamic_pointer_cast<T>(v.AsShared()); }
    static Value ToValue(const std::shared_ptr<T>& v) { return Value(std::shared_ptr<Object>(v)); }
    static void Remap(std::shared_ptr<T>&, const RemapContext&) {}
};

// Records: plain structs with a description of their own (`static const RecordInfo&
// StaticRecord()` and `static void Describe(Record<T>&)`). Nested records copy deeply.
template <typename T>
struct Traits<T, std::enable_if_t<RecordType<T>>> {
    static const RecordInfo* Info() { return &T::StaticRecord(); }
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Record, T::StaticRecord().name(), nullptr, &Info};
        return d;
    }
    static T FromValue(const Value& v) {
        T r{};
        for (const auto& [k, e] : v.AsTable())
            if (const FieldInfo* f = T::StaticRecord().FindField(k)) f->set(&r, e, *f);
        return r;
    }
    static Value ToValue(const T& r) {
        ValueTable t;
        for (const FieldInfo& f : T::StaticRecord().fields()) t.emplace_back(f.name, f.get(&r, f));
        return Value(std::move(t));
    }
    static T Read(ScriptArgs& a, int i) { return FromValue(a.ToValue(i)); }
    static void Push(ScriptArgs& a, const T& v) { a.PushValue(ToValue(v)); }
    static void Remap(T& r, const RemapContext& ctx) {
        for (const FieldInfo& f : T::StaticRecord().fields()) f.remap(&r, ctx, f);
    }
};

// Lists: script arrays; authored arrays.
template <typename E>
struct Traits<std::vector<E>> {
    static const TypeDesc* Elem() { return &TypeOf<E>(); }
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::List, "list", nullptr, nullptr, nullptr, &Elem};
        return d;
    }
    static std::vector<E> FromValue(const Value& v) {
        std::vector<E> out;
        out.reserve(v.AsList().size());
        for (const Value& e : v.AsList()) out.push_back(Traits<E>::FromValue(e));
        return out;
    }
    static Value ToValue(const std::vector<E>& l) {
        ValueList out;
        out.reserve(l.size());
        for (const E& e : l) out.push_back(Traits<E>::ToValue(e));
        return Value(std::move(out));
    }
    static std::vector<E> Read(ScriptArgs& a, int i) {
        if (a.TypeOf(i) == ScriptArgs::Type::Nil || a.TypeOf(i) == ScriptArgs::Type::None) return {};
        return FromValue(a.ToValue(i));
    }
    static void Push(ScriptArgs& a, const std::vector<E>& v) { a.PushValue(ToValue(v)); }
    static void Remap(std::vector<E>& l, const RemapContext& ctx) {
        for (E& e : l) Traits<E>::Remap(e, ctx);
    }
};

// Callbacks: a script function (or a C++ one) behind a std::function.
template <typename R, typename... A>
struct Traits<std::function<R(A...)>> {
    using F = std::function<R(A...)>;
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Callback, "function"};
        return d;
    }
    static F Wrap(std::shared_ptr<ScriptCallback> cb) {
        if (!cb) return {};
        return [cb](A... args) -> R {
            Value argv[sizeof...(A) + 1] = {Traits<std::remove_cvref_t<A>>::ToValue(args)...};
            Value r = cb->Call(std::span<const Value>(argv, sizeof...(A)));
            if constexpr (!std::is_void_v<R>) return Traits<std::remove_cvref_t<R>>::FromValue(r);
        };
    }
    static F Read(ScriptArgs& a, int i) { return Wrap(a.ToCallback(i)); }
    static F FromValue(const Value& v) { return Wrap(std::dynamic_pointer_cast<ScriptCallback>(v.AsBoxed())); }
    static void Push(ScriptArgs& a, const F&) { a.PushNil(); }
    static Value ToValue(const F&) { return Value(); }
    static void Remap(F&, const RemapContext&) {}
};

// Anything else a class declares as opaque travels as a boxed value scripts can pass back.
template <typename T>
struct OpaqueBox : Boxed {
    T value;
    explicit OpaqueBox(T v) : value(std::move(v)) {}
    std::string_view typeName() const override { return "userdata"; }
};

// ---- builders -------------------------------------------------------------------------

namespace detail {
template <typename M>
void StoreMember(unsigned char (&dst)[16], M m) {
    static_assert(sizeof(M) <= 16);
    std::memcpy(dst, &m, sizeof(M));
}
template <typename M>
M LoadMember(const unsigned char (&src)[16]) {
    M m;
    std::memcpy(&m, src, sizeof(M));
    return m;
}

template <typename T, typename V>
FieldInfo MakeField(std::string name, V T::*member, bool authored) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &TypeOf<V>();
    f.authored = authored;
    StoreMember(f.member, member);
    using MP = V T::*;
    f.get = [](const void* o, const FieldInfo& fi) {
        return Traits<V>::ToValue(static_cast<const T*>(o)->*LoadMember<MP>(fi.member));
    };
    f.set = [](void* o, const Value& v, const FieldInfo& fi) {
        static_cast<T*>(o)->*LoadMember<MP>(fi.member) = Traits<V>::FromValue(v);
    };
    f.copy = [](void* d, const void* s, const FieldInfo& fi) {
        auto m = LoadMember<MP>(fi.member);
        static_cast<T*>(d)->*m = static_cast<const T*>(s)->*m;
    };
    f.remap = [](void* o, const RemapContext& ctx, const FieldInfo& fi) {
        Traits<V>::Remap(static_cast<T*>(o)->*LoadMember<MP>(fi.member), ctx);
    };
    return f;
}

// Calls F with arguments read from `a` starting at index 0, and pushes its result.
template <typename Arg>
using Plain = std::remove_cvref_t<Arg>;
// What an argument is read into for the length of the call: text views read as text.
template <typename Arg>
using Stored = std::conditional_t<std::is_same_v<Plain<Arg>, std::string_view>, std::string, Plain<Arg>>;

template <typename Arg>
constexpr bool IsOutList = std::is_lvalue_reference_v<Arg> && !std::is_const_v<std::remove_reference_t<Arg>>;

template <typename R, typename... A, typename Call, size_t... I>
int Invoke(ScriptArgs& a, Call&& call, std::index_sequence<I...>) {
    std::tuple<Stored<A>...> args{Traits<Stored<A>>::Read(a, static_cast<int>(I))...};
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(args)...);
    } else {
        R r = call(std::get<I>(args)...);
        Traits<Plain<R>>::Push(a, r);
    }
    // Output lists are written back in place.
    ((IsOutList<A> ? a.Assign(static_cast<int>(I), Traits<Stored<A>>::ToValue(std::get<I>(args))) : void()), ...);
    return std::is_void_v<R> ? 0 : 1;
}

// Whether a call on doubles serves a function of these arguments and result.
template <typename R, typename... A>
constexpr bool kOnNumbers = sizeof...(A) <= 3 && (NumberLike<Plain<A>> && ...) &&
                            (std::is_void_v<R> || NumberLike<Plain<R>>)&&!(IsOutList<A> || ...);
template <typename R, typename... A, typename Call>
double CallOnNumbers(const double* d, Call&& call) {
    if constexpr (kOnNumbers<R, A...>) {
        return [&]<size_t... I>(std::index_sequence<I...>)->double {
            if constexpr (std::is_void_v<R>) {
                call(FromDouble<Plain<A>>(d[I])...);
                return 0;
            } else {
                return ToDouble<Plain<R>>(call(FromDouble<Plain<A>>(d[I])...));
            }
        }
        (std::index_sequence_for<A...>{});
    } else {
        (void)d;
        (void)call;
        return 0;
    }
}
template <typename R, typename... A>
constexpr bool OnNumbers(R (*)(A...)) {
    return kOnNumbers<R, A...>;
}
template <typename C, typename R, typename... A>
constexpr bool OnNumbers(R (C::*)(A...)) {
    return kOnNumbers<R, A...>;
}
template <typename C, typename R, typename... A>
constexpr bool OnNumbers(R (C::*)(A...) const) {
    return kOnNumbers<R, A...>;
}

// The compiled path's own entries, which the script binding calls from compiled code: each
// takes the object's Object part (null for a static member), the binding's record of the
// member (handed back on failure), a status word and up to three numbers, and returns the
// result as a number, with everything between the call and the member resolved when it was
// described. Nothing thrown leaves one: a failure hands its message to the binding's `failed`
// and sets the status to 2; an object of another class sets it to 1 (the classic path decides).
struct CompiledEntry {
    static inline void (*methodFailed)(const void* info, const char* what) = nullptr;
    static inline void (*propertyFailed)(const void* info, const char* what) = nullptr;
    template <typename Body>
    static double Run(const void* info, int32_t* status, void (*failed)(const void*, const char*),
                      Body&& body) noexcept {
        ++Log::t_CompiledScriptCalls;
        double r = 0;
        try {
            r = body();
        } catch (const std::exception& e) {
            Fail(info, status, failed, e.what());
        } catch (...) {
            Fail(info, status, failed, "unknown failure");
        }
        --Log::t_CompiledScriptCalls;
        return r;
    }

private:
    static void Fail(const void* info, int32_t* status, void (*failed)(const void*, const char*),
                     const char* what) noexcept {
        try {
            if (failed) failed(info, what);
        } catch (...) {
        }
        *status = 2;
    }
};

template <typename T, auto F>
struct MethodThunk;

template <typename T, typename C, typename R, typename... A, R (C::*F)(A...)>
struct MethodThunk<T, F> {
    static int Call(ScriptArgs& a, void* self) {
        if (!self) throw ScriptError("method called on a destroyed object");
        C* obj = static_cast<T*>(self);
        return Invoke<R, A...>(
            a, [obj](auto&&... x) -> R { return (obj->*F)(x...); }, std::index_sequence_for<A...>{});
    }
    static double Numbers(void* self, const double* d) {
        C* obj = static_cast<T*>(self);
        return CallOnNumbers<R, A...>(d, [obj](auto... x) -> R { return (obj->*F)(x...); });
    }
    static double Direct(Object* o, const double* d) {
        C* obj = SelfCast<T>(o);
        if (!obj) throw ScriptError("method called on a destroyed object");
        return CallOnNumbers<R, A...>(d, [obj](auto... x) -> R { return (obj->*F)(x...); });
    }
    static double Compiled(Object* o, const void* info, int32_t* status, double x, double y, double z) noexcept {
        C* obj = SelfCast<T>(o);
        if (!obj) return *status = 1, 0;
        return CompiledEntry::Run(info, status, CompiledEntry::methodFailed, [&] {
            const double d[3] = {x, y, z};
            return CallOnNumbers<R, A...>(d, [obj](auto... v) -> R { return (obj->*F)(v...); });
        });
    }
    static std::vector<const TypeDesc*> Params() { return {&TypeOf<A>()...}; }
    static const TypeDesc* Result() { return &TypeOf<R>(); }
    static constexpr bool isStatic = false;
};
template <typename T, typename C, typename R, typename... A, R (C::*F)(A...) const>
struct MethodThunk<T, F> {
    static int Call(ScriptArgs& a, void* self) {
        if (!self) throw ScriptError("method called on a destroyed object");
        const C* obj = static_cast<T*>(self);
        return Invoke<R, A...>(
            a, [obj](auto&&... x) -> R { return (obj->*F)(x...); }, std::index_sequence_for<A...>{});
    }
    static double Numbers(void* self, const double* d) {
        const C* obj = static_cast<T*>(self);
        return CallOnNumbers<R, A...>(d, [obj](auto... x) -> R { return (obj->*F)(x...); });
    }
    static double Direct(Object* o, const double* d) {
        const C* obj = SelfCast<T>(o);
        if (!obj) throw ScriptError("method called on a destroyed object");
        return CallOnNumbers<R, A...>(d, [obj](auto... x) -> R { return (obj->*F)(x...); });
    }
    static double Compiled(Object* o, const void* info, int32_t* status, double x, double y, double z) noexcept {
        const C* obj = SelfCast<T>(o);
        if (!obj) return *status = 1, 0;
        return CompiledEntry::Run(info, status, CompiledEntry::methodFailed, [&] {
            const double d[3] = {x, y, z};
            return CallOnNumbers<R, A...>(d, [obj](auto... v) -> R { return (obj->*F)(v...); });
        });
    }
    static std::vector<const TypeDesc*> Params() { return {&TypeOf<A>()...}; }
    static const TypeDesc* Result() { return &TypeOf<R>(); }
    static constexpr bool isStatic = false;
    static constexpr bool isQuery = true;
};
template <typename T, typename R, typename... A, R (*F)(A...)>
struct MethodThunk<T, F> {
    static int Call(ScriptArgs& a, void*) {
        return Invoke<R, A...>(
            a, [](auto&&... x) -> R { return F(x...); }, std::index_sequence_for<A...>{});
    }
    static double Numbers(void*, const double* d) {
        return CallOnNumbers<R, A...>(d, [](auto... x) -> R { return F(x...); });
    }
    static double Direct(Object*, const double* d) {
        return CallOnNumbers<R, A...>(d, [](auto... x) -> R { return F(x...); });
    }
    static double Compiled(Object*, const void* info, int32_t* status, double x, double y, double z) noexcept {
        return CompiledEntry::Run(info, status, CompiledEntry::methodFailed, [&] {
            const double d[3] = {x, y, z};
            return CallOnNumbers<R, A...>(d, [](auto... v) -> R { return F(v...); });
        });
    }
    static std::vector<const TypeDesc*> Params() { return {&TypeOf<A>()...}; }
    static const TypeDesc* Result() { return &TypeOf<R>(); }
    static constexpr bool isStatic = true;
};

// Getter: a const member function without arguments, or a free/static function.
template <typename T, auto G>
struct GetterThunk;
template <typename T, typename C, typename R, R (C::*G)() const>
struct GetterThunk<T, G> {
    using Type = Plain<R>;
    static constexpr bool isStatic = false;
    static int Get(ScriptArgs& a, void* self, const PropertyInfo&) {
        if (!self) throw ScriptError("property read on a destroyed object");
        Traits<Type>::Push(a, (static_cast<const T*>(self)->*G)());
        return 1;
    }
    static double Number(void* self, const PropertyInfo&) {
        if constexpr (NumberLike<Type>)
            return ToDouble<Type>((static_cast<const T*>(self)->*G)());
        else
            return 0;
    }
    static double Compiled(Object* o, const void* info, int32_t* status) noexcept {
        const T* obj = SelfCast<T>(o);
        if (!obj) return *status = 1, 0;
        return CompiledEntry::Run(info, status, CompiledEntry::propertyFailed,
                                  [&] { return ToDouble<Type>((obj->*G)()); });
    }
};
template <typename T, typename C, typename R, R (C::*G)()>
struct GetterThunk<T, G> {
    using Type = Plain<R>;
    static constexpr bool isStatic = false;
    static int Get(ScriptArgs& a, void* self, const PropertyInfo&) {
        if (!self) throw ScriptError("property read on a destroyed object");
        Traits<Type>::Push(a, (static_cast<T*>(self)->*G)());
        return 1;
    }
    static double Number(void* self, const PropertyInfo&) {
        if constexpr (NumberLike<Type>)
            return ToDouble<Type>((static_cast<T*>(self)->*G)());
        else
            return 0;
    }
    static double Compiled(Object* o, const void* info, int32_t* status) noexcept {
        T* obj = SelfCast<T>(o);
        if (!obj) return *status = 1, 0;
        return CompiledEntry::Run(info, status, CompiledEntry::propertyFailed,
                                  [&] { return ToDouble<Type>((obj->*G)()); });
    }
};
template <typename T, typename R, R (*G)()>
struct GetterThunk<T, G> {
    using Type = Plain<R>;
    static constexpr bool isStatic = true;
    static int Get(ScriptArgs& a, void*, const PropertyInfo&) {
        Traits<Type>::Push(a, G());
        return 1;
    }
    static double Number(void*, const PropertyInfo&) {
        if constexpr (NumberLike<Type>)
            return ToDouble<Type>(G());
        else
            return 0;
    }
    static double Compiled(Object*, const void* info, int32_t* status) noexcept {
        return CompiledEntry::Run(info, status, CompiledEntry::propertyFailed, [] { return ToDouble<Type>(G()); });
    }
};
template <typename T, auto S>
struct SetterThunk;
template <typename T, typename C, typename R, typename V, R (C::*S)(V)>
struct SetterThunk<T, S> {
    static void Set(ScriptArgs& a, void* self, int i, const PropertyInfo&) {
        if (!self) throw ScriptError("property written on a destroyed object");
        (static_cast<T*>(self)->*S)(Traits<Plain<V>>::Read(a, i));
    }
    static void Number(void* self, double d, const PropertyInfo&) {
        if constexpr (NumberLike<Plain<V>>) (static_cast<T*>(self)->*S)(FromDouble<Plain<V>>(d));
    }
};
template <typename T, typename R, typename V, R (*S)(V)>
struct SetterThunk<T, S> {
    static void Set(ScriptArgs& a, void*, int i, const PropertyInfo&) { S(Traits<Plain<V>>::Read(a, i)); }
    static void Number(void*, double d, const PropertyInfo&) {
        if constexpr (NumberLike<Plain<V>>) S(FromDouble<Plain<V>>(d));
    }
};
}  // namespace detail

// Builds a RecordInfo.
template <typename T>
class Record {
public:
    explicit Record(RecordInfo& info) : m_Info(info) {}
    template <typename V>
    Record& Field(std::string name, V T::*member) {
        m_Info.m_Fields.push_back(detail::MakeField<T, V>(std::move(name), member, true));
        return *this;
    }

private:
    RecordInfo& m_Info;
};

template <typename T>
class Class {
public:
    explicit Class(ClassInfo& info) : m_Info(info) {
        m_Info.m_Cast = [](Object* o) -> void* { return SelfCast<T>(o); };
        if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            m_Info.m_Create = []() -> Object* { return new T(); };
        if constexpr (!std::is_base_of_v<Object, T> && std::is_abstract_v<T>) m_Info.m_IsInterface = true;
        if constexpr (std::is_base_of_v<Object, T> && requires { T::VX_GetInstance(); })
            m_Info.m_Instance = []() -> Object* { return T::VX_GetInstance(); };
    }
    ClassInfo& info() { return m_Info; }

    template <typename B>
    Class& Base() {
        static_assert(std::is_base_of_v<B, T>);
        m_Info.m_Base = &B::StaticClass();
        return *this;
    }
    template <typename... I>
    Class& Implements() {
        static_assert((std::is_base_of_v<I, T> && ...));
        (m_Info.m_Interfaces.push_back(&I::StaticClass()), ...);
        return *this;
    }
    // The script module table the class is listed under ("Pellor", "Varnix").
    Class& Module(std::string m) {
        m_Info.m_Module = std::move(m);
        return *this;
    }
    Class& Hidden() {
        m_Info.m_ScriptVisible = false;
        return *this;
    }
    // Authored only: loaded from templates and copied by instantiation.
    template <typename V>
    Class& Authored(std::string name, V T::*member) {
        FieldInfo f = detail::MakeField<T, V>(std::move(name), member, true);
        f.declaringClass = &m_Info;
        m_Info.m_Fields.push_back(std::move(f));
        return *this;
    }
    // Authored and visible to scripts as a read-write property.
    template <typename V>
    Class& Field(std::string name, V T::*member) {
        Authored(name, member);
        return ScriptField(std::move(name), member);
    }
    // Visible to scripts only.
    template <typename V>
    Class& ScriptField(std::string name, V T::*member) {
        PropertyInfo p;
        p.name = std::move(name);
        p.type = &TypeOf<V>();
        p.declaringClass = &m_Info;
        detail::StoreMember(p.member, member);
        using MP = V T::*;
        p.get = [](ScriptArgs& a, void* self, const PropertyInfo& pi) {
            if (!self) throw ScriptError("property read on a destroyed object");
            Traits<V>::Push(a, static_cast<T*>(self)->*detail::LoadMember<MP>(pi.member));
            return 1;
        };
        p.set = [](ScriptArgs& a, void* self, int i, const PropertyInfo& pi) {
            if (!self) throw ScriptError("property written on a destroyed object");
            static_cast<T*>(self)->*detail::LoadMember<MP>(pi.member) = Traits<V>::Read(a, i);
        };
        p.setPath = ScriptPath::Compiled;  // a plain write
        if constexpr (NumberLike<V>) {
            p.getNumber = [](void* self, const PropertyInfo& pi) {
                return ToDouble<V>(static_cast<T*>(self)->*detail::LoadMember<MP>(pi.member));
            };
            p.setNumber = [](void* self, double v, const PropertyInfo& pi) {
                static_cast<T*>(self)->*detail::LoadMember<MP>(pi.member) = FromDouble<V>(v);
            };
        }
        if constexpr (std::is_base_of_v<Object, T> && !std::is_volatile_v<V>) {
            p.machineType = std::is_same_v<V, float>      ? "float"
                            : std::is_same_v<V, double>   ? "double"
                            : std::is_same_v<V, int32_t>  ? "int32_t"
                            : std::is_same_v<V, uint32_t> ? "uint32_t"
                            : std::is_same_v<V, bool>     ? "bool"
                                                          : nullptr;
            p.placeOf = [](Object* o, const PropertyInfo& pi) -> int64_t {
                auto* field = &(static_cast<T*>(o)->*detail::LoadMember<MP>(pi.member));
                return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(o);
            };
        }
        m_Info.m_Properties.push_back(std::move(p));
        m_Last = kLastProperty;
        return *this;
    }
    template <auto G>
    Class& Property(std::string name) {
        using GT = detail::GetterThunk<T, G>;
        PropertyInfo p;
        p.name = std::move(name);
        p.type = &TypeOf<typename GT::Type>();
        p.declaringClass = &m_Info;
        p.isStatic = GT::isStatic;
        p.get = &GT::Get;
        if constexpr (NumberLike<typename GT::Type>) {
            p.getNumber = &GT::Number;
            p.compiledGet = &GT::Compiled;
        }
        m_Info.m_Properties.push_back(std::move(p));
        m_Last = kLastProperty;
        return *this;
    }
    template <auto G, auto S>
    Class& Property(std::string name) {
        Property<G>(std::move(name));
        m_Info.m_Properties.back().set = &detail::SetterThunk<T, S>::Set;
        if constexpr (NumberLike<typename detail::GetterThunk<T, G>::Type>)
            m_Info.m_Properties.back().setNumber = &detail::SetterThunk<T, S>::Number;
        return *this;
    }
    // A method or a static function; several under one name are overloads, chosen by
    // argument count and argument types.
    template <auto F>
    Class& Method(std::string name) {
        using MT = detail::MethodThunk<T, F>;
        MethodInfo m;
        m.name = std::move(name);
        m.declaringClass = &m_Info;
        m.isStatic = MT::isStatic;
        m.params = MT::Params();
        m.result = MT::Result();
        m.call = &MT::Call;
        if constexpr (detail::OnNumbers(F)) {
            m.callNumbers = &MT::Numbers;
            m.direct = &MT::Direct;
            m.compiled = &MT::Compiled;
        }
        if constexpr (requires { MT::isQuery; }) m.isQuery = MT::isQuery;
        m.path = m.isQuery ? ScriptPath::Compiled : ScriptPath::Classic;
        m_Info.m_Methods.push_back(std::move(m));
        m_Last = kLastMethod;
        return *this;
    }
    // The member just described calls no script: a method, or a property's getter and
    // setter, may take the compiled path.
    Class& NoScript() { return SetPath(ScriptPath::Compiled); }
    // The member just described may call a script: it keeps the classic path.
    Class& CallsScript() { return SetPath(ScriptPath::Classic); }

private:
    Class& SetPath(ScriptPath path) {
        if (m_Last == kLastMethod) {
            m_Info.m_Methods.back().path = path;
        } else if (m_Last == kLastProperty) {
            PropertyInfo& p = m_Info.m_Properties.back();
            p.getPath = path;
            if (p.set) p.setPath = path;
        }
        return *this;
    }
    ClassInfo& m_Info;
    enum { kLastNone, kLastMethod, kLastProperty } m_Last = kLastNone;
};

// Class declaration helpers. In the class body:   PELLOR_CLASS(UIButton)
// In the source file:                              PELLOR_DEFINE_CLASS(UIButton)
#define PELLOR_CLASS(T)                                                            \
public:                                                                            \
    static const ::Pellor::ClassInfo& StaticClass();                               \
    const ::Pellor::ClassInfo& GetClass() const override { return StaticClass(); } \
    static void Describe(::Pellor::Class<T>& c);                                   \
                                                                                   \
private:

// For interfaces and static classes, which are not Objects.
#define PELLOR_INTERFACE(T)                          \
public:                                              \
    static const ::Pellor::ClassInfo& StaticClass(); \
    static void Describe(::Pellor::Class<T>& c);

#define PELLOR_RECORD(T)                               \
    static const ::Pellor::RecordInfo& StaticRecord(); \
    static void Describe(::Pellor::Record<T>& r);

namespace detail {
template <typename T>
void FinishClass(ClassInfo& info) {
    if constexpr (requires { T::template HookMaskOf<T>(); }) info.m_Hooks = T::template HookMaskOf<T>();
}
}  // namespace detail

#define PELLOR_DEFINE_CLASS_NAMED(T, NAME)                    \
    const ::Pellor::ClassInfo& T::StaticClass() {             \
        static ::Pellor::ClassInfo* info = [] {               \
            auto* i = new ::Pellor::ClassInfo(NAME, nullptr); \
            ::Pellor::Class<T> c(*i);                         \
            T::Describe(c);                                   \
            ::Pellor::detail::FinishClass<T>(*i);             \
            return i;                                         \
        }();                                                  \
        return *info;                                         \
    }
#define PELLOR_DEFINE_CLASS(T) PELLOR_DEFINE_CLASS_NAMED(T, #T)

#define PELLOR_DEFINE_RECORD(T)                     \
    const ::Pellor::RecordInfo& T::StaticRecord() { \
        static ::Pellor::RecordInfo* info = [] {    \
            auto* i = new ::Pellor::RecordInfo(#T); \
            ::Pellor::Record<T> r(*i);              \
            T::Describe(r);                         \
            return i;                               \
        }();                                        \
        return *info;                               \
    }

}  // namespace Pellor
