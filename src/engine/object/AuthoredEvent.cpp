/*
 * Turns authored event data into lists of calls, retargets those lists and runs them. FromValue()
 * may leave a call with a path instead of a target, so BindPaths() has to run before such a call
 * can reach anything. Remap() and BindPaths() swap a changed copy into the list and leave the old
 * entry as it was, because a pass of Invoke() may be holding it. InvokeOne() does write to the
 * entry itself, but just to keep the class and method it resolved.
 */
#include "engine/object/AuthoredEvent.h"

#include <fmt/format.h>

#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/ValueArgs.h"

namespace Pellor::detail {

namespace {
// Follows base classes and leaves interfaces out, so an interface's name is resolved through the
// registry or not at all.
bool ChainNamed(const ClassInfo& cls, std::string_view name) {
    for (const ClassInfo* c = &cls; c; c = c->base())
        if (c->name() == name) return true;
    return false;
}

// The class a call names: from the registry, or else from what the target carries, so
// that an event works before (or without) its classes being listed by name.
const ClassInfo* FindClass(std::string_view name, Object& target, SceneObject* owner) {
    if (const ClassInfo* c = ClassRegistry::Find(name)) return c;
    auto named = [name](const ClassInfo& cls) -> const ClassInfo* {
        for (const ClassInfo* c = &cls; c; c = c->base())
            if (c->name() == name) return c;
        return nullptr;
    };
    if (const ClassInfo* c = named(target.GetClass())) return c;
    if (!owner) return nullptr;
    if (const ClassInfo* c = named(owner->GetClass())) return c;
    // The result is the ancestor that bears the name, not the component's own class: if a UIButton
    // derives from Button, a call naming "Button" gets the ClassInfo of Button.
    for (Component* comp : owner->components())
        if (!comp->IsDestroying() && ChainNamed(comp->GetClass(), name)) return named(comp->GetClass());
    return nullptr;
}

void InvokeOne(AuthoredCall& call) {
    Object* target = call.target.Get();
    if (!target || target->IsDestroying()) return;  // destroyed targets are skipped
    auto* owner = dynamic_cast<SceneObject*>(target);
    // A component target also opens up its scene object, so the call may name that object's class
    // or a sibling component.
    if (!owner)
        if (auto* c = dynamic_cast<Component*>(target)) owner = c->sceneObject();

    const ClassInfo* cls = call.resolvedClass;
    if (!cls) {
        cls = call.component.empty() ? &target->GetClass() : FindClass(call.component, *target, owner);
        if (!cls) {
            Log::Error(fmt::format("authored event: no component {0} on {1}", call.component, target->name()));
            return;
        }
        // Set on success alone: a failed lookup is tried, and logged, again at the next invoke.
        call.resolvedClass = cls;
    }
    Object* self = nullptr;
    // The target itself comes first, so a call aimed at the second of two like components reaches
    // that one and not whichever GetComponent() would return.
    if (target->GetClass().IsA(*cls))
        self = target;
    else if (owner && owner->GetClass().IsA(*cls))
        self = owner;
    else if (owner)
        self = owner->GetComponent(*cls);
    if (!self) {
        Log::Error(fmt::format("authored event: no component {0} on {1}", cls->name(), target->name()));
        return;
    }

    const MethodInfo* m = call.resolvedMethod;
    if (!m) {
        std::span<const Value> one(&call.argument, 1);
        // A nil argument looks for an overload without parameters first; the one-parameter form is
        // the fallback below.
        m = FindOverload(*cls, call.method, call.argument.isNil() ? std::span<const Value>() : one);
        // An authored nil may still be the argument of a one-argument method.
        if (!m && call.argument.isNil()) m = FindOverload(*cls, call.method, one);
        if (!m) {
            Log::Error(fmt::format("authored event: {0} has no method {1} taking {2}", cls->name(), call.method,
                                   call.argument.isNil() ? "no argument" : "one argument"));
            return;
        }
        call.resolvedMethod = m;
    }
    // The length comes from the chosen method: with 0 parameters the span is empty, with 1 it
    // holds the argument, even a nil one.
    std::span<const Value> args(&call.argument, m->params.size());
    try {
        CallMethod(*self, *m, args);
    } catch (...) {
        Log::Exception(fmt::format("authored event {0}.{1}", cls->name(), call.method));
    }
}
}  // namespace

AuthoredCallList AuthoredCalls::FromValue(const Value& v) {
    AuthoredCallList out;
    for (const Value& e : v.AsList()) {
        // Entries that are not tables are dropped without a message, so the result can be shorter
        // than the authored list.
        if (e.kind() != Value::Kind::Table) continue;
        auto call = std::make_shared<AuthoredCall>();
        const Value& object = e["object"];
        if (object.isString())
            call->path = object.AsString();
        else
            call->target = object.AsRef();
        call->component = ToText(e["component"]);
        call->method = ToText(e["method"]);
        call->argument = e["argument"].Clone();
        out.push_back(std::move(call));
    }
    return out;
}

Value AuthoredCalls::ToValue(const AuthoredCallList& calls) {
    ValueList out;
    out.reserve(calls.size());
    for (const auto& c : calls) {
        ValueTable t;
        // A path still waiting for BindPaths() takes precedence over the target, so writing an
        // unbound call out and reading it back keeps the path.
        t.emplace_back("object", c->path ? Value(*c->path) : Value(c->target));
        t.emplace_back("component", Value(c->component));
        t.emplace_back("method", Value(c->method));
        if (!c->argument.isNil()) t.emplace_back("argument", c->argument.Clone());
        out.emplace_back(std::move(t));
    }
    return Value(std::move(out));
}

AuthoredCallList AuthoredCalls::Clone(const AuthoredCallList& calls) {
    AuthoredCallList out;
    out.reserve(calls.size());
    for (const auto& c : calls) {
        // The member-wise copy carries the resolved class and method along, which spares the copy
        // a second lookup.
        auto copy = std::make_shared<AuthoredCall>(*c);
        copy->argument = c->argument.Clone();
        out.push_back(std::move(copy));
    }
    return out;
}

void AuthoredCalls::Remap(AuthoredCallList& calls, const RemapContext& ctx) {
    for (auto& c : calls) {
        Object* t = ctx.Find(c->target.Get());
        // Only an argument that is itself an object is remapped; references inside a table or list
        // argument stay as they are.
        Object* arg = c->argument.kind() == Value::Kind::Object ? ctx.Find(c->argument.AsObject()) : nullptr;
        // Neither object has a copy in the map, so the entry stays shared and goes on pointing at
        // the original objects.
        if (!t && !arg) continue;
        // Copy on write: a pass of Invoke() may still hold the entry.
        auto copy = std::make_shared<AuthoredCall>(*c);
        if (t) copy->target = Ref<Object>(t);
        if (arg) copy->argument = Value(static_cast<const Object*>(arg));
        c = std::move(copy);
    }
}

void AuthoredCalls::BindPaths(AuthoredCallList& calls, const SceneObject& root) {
    for (auto& c : calls) {
        if (!c->path) continue;
        auto copy = std::make_shared<AuthoredCall>(*c);
        if (copy->path->empty()) {
            copy->target = Ref<Object>(&root);
        } else {
            Transform* t = root.transform()->Find(*copy->path);
            // A path that finds nothing leaves a null target: the error is logged once here, and
            // later invokes skip the call silently.
            copy->target = t ? Ref<Object>(t->sceneObject()) : Ref<Object>();
            if (!t) Log::Error(fmt::format("authored event: no object {0} under {1}", *copy->path, root.name()));
        }
        copy->path.reset();
        // Whatever was resolved earlier did not come from this target, so the next invoke must
        // look both up afresh.
        copy->resolvedClass = nullptr;
        copy->resolvedMethod = nullptr;
        c = std::move(copy);
    }
}

void AuthoredCalls::Invoke(const AuthoredCallList& calls) {
    // Copying the list copies shared pointers, so each entry outlives a callback that replaces or
    // drops the original list.
    AuthoredCallList snapshot = calls;
    for (const auto& c : snapshot) InvokeOne(*c);
}

void AuthoredCalls::ReportListenerFailure() { Log::Exception("an event listener"); }

const TypeDesc& AuthoredCalls::Type() {
    // The element type is reached through a function, so asking for the list's type does not yet
    // build the description of AuthoredCall.
    static const TypeDesc* (*elem)() = [] { return &TypeOf<AuthoredCall>(); };
    static const TypeDesc d{TypeKind::List, "AuthoredEvent", nullptr, nullptr, nullptr, elem};
    return d;
}

}  // namespace Pellor::detail

namespace Pellor {

// The path and the two resolved pointers are not described, so code working through the record
// never sees them; FromValue() above handles a path itself.
void AuthoredCall::Describe(Record<AuthoredCall>& r) {
    r.Field("object", &AuthoredCall::target)
        .Field("component", &AuthoredCall::component)
        .Field("method", &AuthoredCall::method)
        .Field("argument", &AuthoredCall::argument);
}
PELLOR_DEFINE_RECORD(AuthoredCall)

}  // namespace Pellor
