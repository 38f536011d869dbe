// AvatarPart<T>: how a character holds one of its parts (capsule, mark points, motion,
// animator, render). A part is a plain described object, not a scene component: scripts
// hold it through a checked handle, which reads as null once the character is gone. It is
// authored inside the character's template as a nested object of the part's authored
// fields, and instantiation copies those fields (and points the references among them at
// the copy). The character owns its parts; the slot is made with a fresh part.
#pragma once

#include <memory>

#include "engine/object/Class.h"

namespace Varnix {

template <typename T>
class AvatarPart {
public:
    AvatarPart() : m_Part(std::make_unique<T>()) {}
    AvatarPart(const AvatarPart& other) : m_Part(std::make_unique<T>()) { CopyAuthored(*m_Part, *other.m_Part); }
    AvatarPart& operator=(const AvatarPart& other) {
        if (this != &other) CopyAuthored(*m_Part, *other.m_Part);
        return *this;
    }

    T* get() const { return m_Part.get(); }
    T* operator->() const { return m_Part.get(); }
    T& operator*() const { return *m_Part; }

    // The part's authored fields, as a record that templates fill.
    static const Pellor::RecordInfo& Record() {
        static const Pellor::RecordInfo* info = [] {
            auto* r = new Pellor::RecordInfo(T::StaticClass().name());
            for (const Pellor::FieldInfo& f : T::StaticClass().fields())
                if (f.authored) r->m_Fields.push_back(f);
            return r;
        }();
        return *info;
    }

private:
    static void CopyAuthored(T& dst, const T& src) {
        for (const Pellor::FieldInfo& f : Record().fields()) f.copy(&dst, &src, f);
    }
    std::unique_ptr<T> m_Part;
};

}  // namespace Varnix

namespace Pellor {

template <typename T>
struct Traits<Varnix::AvatarPart<T>> {
    using P = Varnix::AvatarPart<T>;
    static const RecordInfo* Info() { return &P::Record(); }
    static const TypeDesc& Type() {
        static const TypeDesc d{TypeKind::Record, T::StaticClass().name(), nullptr, &Info};
        return d;
    }
    static P FromValue(const Value& v) {
        P p;
        for (const auto& [k, e] : v.AsTable())
            if (const FieldInfo* f = P::Record().FindField(k)) f->set(p.get(), e, *f);
        return p;
    }
    static Value ToValue(const P& p) {
        ValueTable t;
        for (const FieldInfo& f : P::Record().fields()) t.emplace_back(f.name, f.get(p.get(), f));
        return Value(std::move(t));
    }
    static P Read(ScriptArgs& a, int i) { return FromValue(a.ToValue(i)); }
    static void Push(ScriptArgs& a, const P& p) { a.PushObject(p.get()); }
    static void Remap(P& p, const RemapContext& ctx) {
        for (const FieldInfo& f : P::Record().fields()) f.remap(p.get(), ctx, f);
    }
};

}  // namespace Pellor
