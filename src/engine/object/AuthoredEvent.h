// AuthoredEvent: a list of callbacks a component invokes, in two parts. The authored part
// comes with the template: each call names an object (by its path from the template root),
// a component type on it, a method of that component's description and an optional
// argument. The run-time part is a list of C++ functions added and removed by token.
// Invoke() runs the authored calls, then the run-time listeners. An authored call runs
// whether or not its target is active; one whose target is destroyed is skipped, and a
// failing call or listener is logged without stopping the others.
//
// The component that declares the event owns it; main thread only. Copying an event copies its authored
// calls only, as instantiation does: listeners belong to whoever added them to this one.
// AuthoredEventT<A> is the same event whose run-time listeners receive one argument.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/Class.h"

namespace Pellor {

class SceneObject;

// One authored call. The target is a checked handle, so a destroyed target is skipped and
// instantiation points a call at the copy of its target.
struct AuthoredCall {
    PELLOR_RECORD(AuthoredCall)
    Ref<Object> target;               // a scene object, or a component
    std::optional<std::string> path;  // authored as a path that BindPaths has not resolved yet
    std::string component;            // the component's type name; empty: the target itself
    std::string method;
    Value argument;  // nil: the method without argument

    // Found at the first invoke and kept, since descriptions live for the process.
    const ClassInfo* resolvedClass = nullptr;
    const MethodInfo* resolvedMethod = nullptr;
};

namespace detail {
using AuthoredCallList = std::vector<std::shared_ptr<AuthoredCall>>;
// The part of every event that does not depend on the listeners' signature.
struct AuthoredCalls {
    static AuthoredCallList FromValue(const Value& v);
    static Value ToValue(const AuthoredCallList& calls);
    static AuthoredCallList Clone(const AuthoredCallList& calls);
    static void Remap(AuthoredCallList& calls, const RemapContext& ctx);
    static void BindPaths(AuthoredCallList& calls, const SceneObject& root);
    // Runs each call in turn, over a copy of the list; a failing call is logged.
    static void Invoke(const AuthoredCallList& calls);
    static void ReportListenerFailure();  // inside a catch block
    static const TypeDesc& Type();
};
}  // namespace detail

template <typename... A>
class BasicAuthoredEvent {
public:
    using Token = uint64_t;
    using Listener = std::function<void(A...)>;

    BasicAuthoredEvent() = default;
    BasicAuthoredEvent(const BasicAuthoredEvent& o) { CopyAuthored(o); }
    BasicAuthoredEvent& operator=(const BasicAuthoredEvent& o) {
        if (this != &o) CopyAuthored(o);
        return *this;
    }
    BasicAuthoredEvent(BasicAuthoredEvent&&) noexcept = default;
    BasicAuthoredEvent& operator=(BasicAuthoredEvent&&) noexcept = default;

    // A run-time listener; the token removes it. One added during Invoke() runs from the
    // next Invoke() on.
    Token AddListener(Listener fn) {
        State& s = state();
        auto e = std::make_shared<Entry>();
        e->token = s.nextToken++;
        e->fn = std::move(fn);
        s.listeners.push_back(e);
        return e->token;
    }
    // False when no listener has the token. One removed during Invoke() is not called
    // later in that pass.
    bool RemoveListener(Token token) {
        if (!m_State) return false;
        auto& l = m_State->listeners;
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i]->token == token) {
                l[i]->removed = true;
                l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        if (!m_State) return;
        for (auto& e : m_State->listeners) e->removed = true;
        m_State->listeners.clear();
    }

    // The authored calls, then the listeners, each over a copy made before the first call:
    // a callback may add or remove listeners, destroy objects or this event's owner.
    void Invoke(A... args) {
        std::shared_ptr<State> s = m_State;  // keeps the lists alive whatever the callbacks do
        if (!s) return;
        if (!s->authored.empty()) detail::AuthoredCalls::Invoke(s->authored);
        if (s->listeners.empty()) return;
        std::vector<std::shared_ptr<Entry>> snapshot = s->listeners;
        for (const auto& e : snapshot) {
            if (e->removed) continue;
            try {
                e->fn(args...);
            } catch (...) {
                detail::AuthoredCalls::ReportListenerFailure();
            }
        }
    }

    size_t authoredCount() const { return m_State ? m_State->authored.size() : 0; }
    size_t listenerCount() const { return m_State ? m_State->listeners.size() : 0; }
    const AuthoredCall* authoredCall(size_t i) const {
        return i < authoredCount() ? m_State->authored[i].get() : nullptr;
    }

    // The template loader calls this once the template's tree exists: calls authored with
    // a path then point at the object the path names from the root ("" the root itself).
    void BindPaths(const SceneObject& root) {
        if (m_State) detail::AuthoredCalls::BindPaths(m_State->authored, root);
    }

    // For the Traits below.
    const detail::AuthoredCallList& authoredCalls() const {
        static const detail::AuthoredCallList none;
        return m_State ? m_State->authored : none;
    }
    void SetAuthoredCalls(detail::AuthoredCallList calls) { state().authored = std::move(calls); }
    void RemapAuthored(const RemapContext& ctx) {
        if (m_State) detail::AuthoredCalls::Remap(m_State->authored, ctx);
    }

private:
    struct Entry {
        Token token = 0;
        bool removed = false;
        Listener fn;
    };
    struct State {
        detail::AuthoredCallList authored;
        std::vector<std::shared_ptr<Entry>> listeners;
        Token nextToken = 1;
    };
    State& state() {
        if (!m_State) m_State = std::make_shared<State>();
        return *m_State;
    }
    void CopyAuthored(const BasicAuthoredEvent& o) {
        // A new state: an Invoke() running over the old one keeps its own.
        m_State.reset();
        if (o.authoredCount()) state().authored = detail::AuthoredCalls::Clone(o.m_State->authored);
    }

    std::shared_ptr<State> m_State;  // null until something is added
};

using AuthoredEvent = BasicAuthoredEvent<>;
template <typename A>
using AuthoredEventT = BasicAuthoredEvent<A>;

// Authored as a list of { "object": path or object, "component": type name, "method": name,
// "argument": value }.
template <typename... A>
struct Traits<BasicAuthoredEvent<A...>> {
    using E = BasicAuthoredEvent<A...>;
    static const TypeDesc& Type() { return detail::AuthoredCalls::Type(); }
    static E FromValue(const Value& v) {
        E e;
        auto calls = detail::AuthoredCalls::FromValue(v);
        if (!calls.empty()) e.SetAuthoredCalls(std::move(calls));
        return e;
    }
    static Value ToValue(const E& e) { return detail::AuthoredCalls::ToValue(e.authoredCalls()); }
    static void Remap(E& e, const RemapContext& ctx) { e.RemapAuthored(ctx); }
};

}  // namespace Pellor
