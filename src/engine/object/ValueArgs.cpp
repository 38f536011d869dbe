/*
 * Presents a list of Values as ScriptArgs, and uses that to choose and run a described method by
 * name. FindOverload gathers candidates by name and argument count and tests them with Accepts.
 * CallMethod checks the count and the target's class, then gives the method a ValueArgs to read
 * arguments from and push results into. Accepts tells in advance what the readers would otherwise
 * tell by throwing ScriptError, so a change to the conversions of one belongs in the other too.
 * Arguments are read in place, while results and written-back arguments go to lists of their own.
 */
#include "engine/object/ValueArgs.h"

#include <fmt/format.h>

namespace Pellor {

// An index outside the list reads as nil, so the readers treat a missing argument like an explicit
// nil. TypeOf and Mismatch repeat the range test because they tell the two apart.
const Value& ValueArgs::At(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_Args.size()) return Value::Nil();
    return m_Args[static_cast<size_t>(i)];
}

// Must throw on every path: the readers that end in it have no return statement after it.
void ValueArgs::Mismatch(int i, std::string_view expected) const {
    std::string_view got =
        i < 0 || static_cast<size_t>(i) >= m_Args.size() ? "no value" : Value::KindName(At(i).kind());
    // Indexes count from 0 but the message counts from 1, so a bad value at index 0 is reported as
    // "argument 1".
    throw ScriptError(fmt::format("argument {0}: {1} expected, got {2}", i + 1, expected, got));
}

ScriptArgs::Type ValueArgs::TypeOf(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_Args.size()) return Type::None;
    const Value& v = At(i);
    switch (v.kind()) {
        case Value::Kind::Nil:
            return Type::Nil;
        case Value::Kind::Bool:
            return Type::Bool;
        case Value::Kind::Int:
        case Value::Kind::Number:
            return Type::Number;
        case Value::Kind::String:
            return Type::String;
        case Value::Kind::List:
        case Value::Kind::Table:
            return Type::Table;
        case Value::Kind::Object:
        case Value::Kind::Shared:
            return Type::Object;
        case Value::Kind::Boxed:
            // A box counts as a function when it holds a ScriptCallback. The cast gives null for
            // other boxes, which then read as Other.
            return std::dynamic_pointer_cast<ScriptCallback>(v.AsBoxed()) ? Type::Function : Type::Other;
        default:
            return Type::Other;  // the value types
    }
}

bool ValueArgs::ToBool(int i) {
    const Value& v = At(i);
    if (v.kind() == Value::Kind::Bool) return v.AsBool();
    if (v.isNil()) return false;  // an absent flag reads as false, as in a script
    // Nothing else is converted: the number 1 and the string "true" both end here.
    Mismatch(i, "boolean");
}

double ValueArgs::ToNumber(int i) {
    const Value& v = At(i);
    // Nil is not a number, so a missing argument throws here, where ToBool would give false.
    if (!v.isNumber()) Mismatch(i, "number");
    return v.AsNumber();
}

std::string ValueArgs::ToString(int i) {
    const Value& v = At(i);
    if (v.isString()) return v.AsString();
    if (v.isNumber()) return ToText(v);  // numbers read as text, as a script's do
    Mismatch(i, "string");
}

// A value type, or an authored array of numbers such as [0, 1, 0].
template <typename V>
V ValueArgs::ReadVector(int i, Value::Kind kind, size_t minCount, size_t maxCount, std::string_view expected) {
    const Value& v = At(i);
    if (v.kind() == kind) return Traits<V>::FromValue(v);
    if (v.kind() == Value::Kind::List) {
        const ValueList& l = v.AsList();
        // Both bounds are inclusive. Color passes 3 and 4, so [1, 0, 0] reads as a Color but not
        // as a Vector4, and one element that is not a number refuses the whole list.
        bool numbers = l.size() >= minCount && l.size() <= maxCount;
        for (const Value& e : l) numbers = numbers && e.isNumber();
        if (numbers) return Traits<V>::FromValue(v);
    }
    Mismatch(i, expected);
}

Vector2 ValueArgs::ToVector2(int i) { return ReadVector<Vector2>(i, Value::Kind::Vector2, 2, 2, "Vector2"); }
Vector3 ValueArgs::ToVector3(int i) { return ReadVector<Vector3>(i, Value::Kind::Vector3, 3, 3, "Vector3"); }
Vector4 ValueArgs::ToVector4(int i) { return ReadVector<Vector4>(i, Value::Kind::Vector4, 4, 4, "Vector4"); }
Quaternion ValueArgs::ToQuaternion(int i) {
    return ReadVector<Quaternion>(i, Value::Kind::Quaternion, 4, 4, "Quaternion");
}
Color ValueArgs::ToColor(int i) { return ReadVector<Color>(i, Value::Kind::Color, 3, 4, "Color"); }
Rect ValueArgs::ToRect(int i) { return ReadVector<Rect>(i, Value::Kind::Rect, 4, 4, "Rect"); }

// Null has two sources here, a nil argument and a handle whose target is gone, and the called
// method can't tell them apart. A live object of another class throws instead.
Object* ValueArgs::ToObject(int i, const ClassInfo& cls) {
    const Value& v = At(i);
    if (v.isNil()) return nullptr;
    if (v.kind() != Value::Kind::Object && v.kind() != Value::Kind::Shared) Mismatch(i, cls.name());
    Object* o = v.AsObject();
    if (!o) return nullptr;  // destroyed
    // The class test comes first: the description's cast is a plain one for classes.
    if (!o->GetClass().IsA(cls)) Mismatch(i, cls.name());
    return o;
}

std::shared_ptr<Object> ValueArgs::ToShared(int i, const ClassInfo& cls) {
    const Value& v = At(i);
    if (v.isNil()) return nullptr;
    // A plain object handle is refused even when its class fits, because the result must be a
    // shared pointer and the handle has none to give.
    if (v.kind() != Value::Kind::Shared) Mismatch(i, cls.name());
    const std::shared_ptr<Object>& o = v.AsShared();
    if (o && !o->GetClass().IsA(cls)) Mismatch(i, cls.name());
    return o;
}

std::shared_ptr<ScriptCallback> ValueArgs::ToCallback(int i) {
    const Value& v = At(i);
    if (v.isNil()) return nullptr;
    // No test of the kind is needed first: AsBoxed gives a null pointer for other kinds, the cast
    // keeps it null, and the mismatch follows.
    auto cb = std::dynamic_pointer_cast<ScriptCallback>(v.AsBoxed());
    if (!cb) Mismatch(i, "function");
    return cb;
}

Value ValueArgs::ToValue(int i) { return At(i); }

// The arguments are const, so a write-back goes to a parallel list, sized to the argument count on
// the first write. With three arguments, Assign(1, v) leaves nil, v, nil. An index outside the
// arguments is ignored.
void ValueArgs::Assign(int i, const Value& v) {
    if (i < 0 || static_cast<size_t>(i) >= m_Args.size()) return;
    if (m_Assigned.size() < m_Args.size()) m_Assigned.resize(m_Args.size());
    m_Assigned[static_cast<size_t>(i)] = v;
}

const Value& ValueArgs::assigned(int i) const {
    // The list stays empty until the first Assign, so this test also covers a call that wrote
    // nothing back.
    if (i < 0 || static_cast<size_t>(i) >= m_Assigned.size()) return Value::Nil();
    return m_Assigned[static_cast<size_t>(i)];
}

// Null is pushed as a true nil, not as an Object value with an empty handle, so isNil() holds for
// the result.
void ValueArgs::PushObject(Object* o) {
    if (o)
        m_Results.emplace_back(static_cast<const Object*>(o));
    else
        m_Results.emplace_back();
}

// Keeps the same rule as PushObject: an empty pointer becomes nil, not an empty Shared value.
void ValueArgs::PushShared(std::shared_ptr<Object> o) {
    if (o)
        m_Results.emplace_back(std::move(o));
    else
        m_Results.emplace_back();
}

// ---- overloads and calls ----------------------------------------------------------------

namespace {
// The same test as in ReadVector, with inclusive bounds, so that a list accepted when choosing an
// overload can also be read by the call.
bool IsNumberList(const Value& v, size_t lo, size_t hi) {
    if (v.kind() != Value::Kind::List) return false;
    const ValueList& l = v.AsList();
    if (l.size() < lo || l.size() > hi) return false;
    for (const Value& e : l)
        if (!e.isNumber()) return false;
    return true;
}

// Order matters, since FindOverload takes the first fit: a class's own methods come first, then
// those of its interfaces, then its base's. A derived method therefore wins over a base method
// with the same parameters. An interface reached by two paths is listed twice, which does not
// change the first fit.
void Collect(const ClassInfo& cls, std::string_view name, size_t argc, std::vector<const MethodInfo*>& out) {
    for (const ClassInfo* c = &cls; c; c = c->base()) {
        for (const MethodInfo& m : c->methods())
            if (m.name == name && m.params.size() == argc) out.push_back(&m);
        for (const ClassInfo* i : c->interfaces()) Collect(*i, name, argc, out);
    }
}
}  // namespace

bool Accepts(const TypeDesc& type, const Value& v) {
    using K = Value::Kind;
    switch (type.kind) {
        case TypeKind::Bool:
            return v.kind() == K::Bool || v.isNil();
        case TypeKind::Int:
        case TypeKind::UInt:
        case TypeKind::Int64:
        case TypeKind::Float:
        case TypeKind::Double:
            return v.isNumber();
        case TypeKind::Enum:
            // The text itself is not looked at, so any string passes here, whether or not it names
            // an enumerator.
            return v.isNumber() || v.isString();
        case TypeKind::String:
            return v.isString() || v.isNumber();
        case TypeKind::Vector2:
            return v.kind() == K::Vector2 || IsNumberList(v, 2, 2);
        case TypeKind::Vector3:
            return v.kind() == K::Vector3 || IsNumberList(v, 3, 3);
        case TypeKind::Vector4:
            return v.kind() == K::Vector4 || IsNumberList(v, 4, 4);
        case TypeKind::Quaternion:
            return v.kind() == K::Quaternion || IsNumberList(v, 4, 4);
        case TypeKind::Color:
            return v.kind() == K::Color || IsNumberList(v, 3, 4);
        case TypeKind::Rect:
            return v.kind() == K::Rect || IsNumberList(v, 4, 4);
        case TypeKind::Object:
        case TypeKind::Shared: {
            if (v.isNil()) return true;
            if (v.kind() != K::Object && v.kind() != K::Shared) return false;
            // Mirrors ToShared: a shared parameter needs a Shared value, while an object parameter
            // takes either kind.
            if (type.kind == TypeKind::Shared && v.kind() != K::Shared) return false;
            Object* o = v.AsObject();
            // A destroyed target passes because ToObject reads it as null. A type without an
            // objectClass takes any object.
            return !o || !type.objectClass || o->GetClass().IsA(*type.objectClass());
        }
        case TypeKind::Record:
        case TypeKind::List:
            // The contents are not examined, so overloads that differ just in element type are
            // settled by their order.
            return v.isNil() || v.kind() == K::List || v.kind() == K::Table;
        case TypeKind::Callback:
            return v.isNil() || static_cast<bool>(std::dynamic_pointer_cast<ScriptCallback>(v.AsBoxed()));
        case TypeKind::Value:
            return true;
        case TypeKind::Void:
        case TypeKind::Opaque:
            return false;
    }
    return false;
}

const MethodInfo* FindOverload(const ClassInfo& cls, std::string_view name, std::span<const Value> args) {
    std::vector<const MethodInfo*> found;
    Collect(cls, name, args.size(), found);
    for (const MethodInfo* m : found) {
        bool all = true;
        // A parameter without a type description never fits. Numeric types accept any number, so
        // for 2.5 an Int overload listed before a Float one is chosen. With no arguments the loop
        // is skipped and the first candidate is taken.
        for (size_t i = 0; i < args.size() && all; ++i) all = m->params[i] && Accepts(*m->params[i], args[i]);
        if (all) return m;
    }
    // None fits: the first still names the call, and its argument error says what is wrong.
    return found.empty() ? nullptr : found.front();
}

Value CallMethod(Object& target, const MethodInfo& method, std::span<const Value> args) {
    if (args.size() != method.params.size())
        throw ScriptError(
            fmt::format("{0} takes {1} argument(s), {2} given", method.name, method.params.size(), args.size()));
    void* self = nullptr;
    if (!method.isStatic) {
        // This test must precede the Cast below, which relies on the target really being of the
        // declaring class. A static method skips both and gets a null self.
        if (!method.declaringClass || !target.GetClass().IsA(*method.declaringClass))
            throw ScriptError(fmt::format("{0} called on {1}, which is not a {2}", method.name,
                                          target.GetClass().name(),
                                          method.declaringClass ? method.declaringClass->name() : "?"));
        self = method.declaringClass->Cast(&target);
    }
    ValueArgs a(args);
    int n = 0;
    try {
        n = method.call(a, self);
    } catch (const ScriptError& e) {
        // Adds the method's name, since the readers know just the argument's position: "argument
        // 1: ..." becomes "Name: argument 1: ...". Other exception types pass through unchanged.
        throw ScriptError(fmt::format("{0}: {1}", method.name, e.what()));
    }
    // Just the first result is returned. Further results, and anything written back through
    // Assign, go away with the ValueArgs.
    return n > 0 && !a.results().empty() ? a.results().front() : Value();
}

}  // namespace Pellor
