/*
 * Answers lookups on class, record and enumeration descriptions, and keeps the process-wide table
 * of classes by name. Member searches are linear and start at the class asked, so a derived member
 * hides a base member of the same name. The results point into the descriptions' own vectors, so a
 * description must be complete before anyone keeps one.
 */
#include "engine/object/Class.h"

#include <cmath>
#include <mutex>

namespace Pellor {

int32_t CheckedInt32(double d) { return Mathf::ToInt(d); }
uint32_t CheckedUInt32(double d) { return Mathf::ToUInt(d); }
int64_t CheckedInt64(double d) { return Mathf::ToInt64(d); }

// Leaves `out` untouched on failure; the enumeration Traits rely on this to keep their numeric
// fallback.
bool EnumInfo::Parse(std::string_view text, int64_t& out) const {
    for (const auto& [n, v] : m_Values)
        if (n == text) {
            out = v;
            return true;
        }
    return false;
}

// If two names share a value, the one described first is returned.
std::string_view EnumInfo::NameOf(int64_t v) const {
    for (const auto& [n, val] : m_Values)
        if (val == v) return n;
    return {};
}

const FieldInfo* RecordInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : m_Fields)
        if (f.name == n) return &f;
    return nullptr;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->m_Base) {
        if (c == &other) return true;
        // Recursing into the interface makes its own bases and interfaces count too. Identity is
        // the description's address, not its name.
        for (const ClassInfo* i : c->m_Interfaces)
            if (i->IsA(other)) return true;
    }
    return false;
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->m_Base)
        for (const FieldInfo& f : c->m_Fields)
            if (f.name == n) return &f;
    return nullptr;
}

const PropertyInfo* ClassInfo::FindProperty(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->m_Base) {
        for (const PropertyInfo& p : c->m_Properties)
            if (p.name == n) return &p;
        // A class's interfaces are tried before its base, so they hide a base property of the same
        // name.
        for (const ClassInfo* i : c->m_Interfaces)
            if (const PropertyInfo* p = i->FindProperty(n)) return p;
    }
    return nullptr;
}

// A negative argc accepts any parameter count and yields the first method described under the
// name.
const MethodInfo* ClassInfo::FindMethod(std::string_view n, int argc) const {
    for (const ClassInfo* c = this; c; c = c->m_Base) {
        for (const MethodInfo& m : c->m_Methods)
            if (m.name == n && (argc < 0 || static_cast<int>(m.params.size()) == argc)) return &m;
        for (const ClassInfo* i : c->m_Interfaces)
            if (const MethodInfo* m = i->FindMethod(n, argc)) return m;
    }
    return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::AllAuthoredFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->m_Base) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    // The chain was gathered from derived to base, so walking it backwards puts base fields first.
    // A name authored at two levels appears twice.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->m_Fields)
            if (f.authored) out.push_back(&f);
    return out;
}

namespace ClassRegistry {
namespace {
struct Registry {
    std::mutex mutex;
    std::vector<const ClassInfo*> all;
    // The keys are views of each ClassInfo's own name, so a registered description must stay alive
    // and keep its name.
    std::unordered_map<std::string_view, const ClassInfo*> byName;
};
Registry& Get() {
    static Registry r;
    return r;
}
}  // namespace

void Register(const ClassInfo& c) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    // The first class registered under a name wins; a later one is ignored in both containers,
    // which keeps them in step.
    if (r.byName.emplace(c.name(), &c).second) r.all.push_back(&c);
}

const ClassInfo* Find(std::string_view name) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const ClassInfo*>& All() { return Get().all; }
}  // namespace ClassRegistry

}  // namespace Pellor
