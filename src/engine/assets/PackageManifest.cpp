/*
 * Answers dependency queries over a list of packages and writes that list as JSON. Lookups by name
 * go through Find, which builds a map from name to position when first needed and keeps it until
 * the list is replaced. The keys that Write emits are the ones the Describe functions register, so
 * the two must change together.
 */
#include "engine/assets/PackageManifest.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <unordered_set>

namespace Pellor {

// Although const, the first query after SetPackages writes the mutable map. emplace ignores a name
// already present, which is what makes the first of two equal entries win.
const PackageManifestEntry* PackageManifest::Find(std::string_view package) const {
    if (!m_Indexed) {
        m_ByName.clear();
        for (size_t i = 0; i < m_Packages.size(); ++i) m_ByName.emplace(m_Packages[i].name, i);
        m_Indexed = true;
    }
    auto it = m_ByName.find(std::string(package));
    return it == m_ByName.end() ? nullptr : &m_Packages[it->second];
}

std::vector<std::string> PackageManifest::GetAllPackages() const {
    std::vector<std::string> out;
    out.reserve(m_Packages.size());
    for (const auto& p : m_Packages) out.push_back(p.name);
    return out;
}

bool PackageManifest::Contains(std::string_view package) const { return Find(package) != nullptr; }

std::vector<std::string> PackageManifest::GetDirectDependencies(std::string_view package) const {
    const PackageManifestEntry* e = Find(package);
    return e ? e->dependencies : std::vector<std::string>{};
}

std::vector<std::string> PackageManifest::GetAllDependencies(std::string_view package) const {
    std::vector<std::string> out;
    const PackageManifestEntry* start = Find(package);
    if (!start) return out;
    // Seeding the set with the start keeps a cycle from listing the package itself. If a needs b
    // and c, b needs d, and c needs d and a, the result is b, c, d.
    std::unordered_set<std::string> seen{start->name};
    std::deque<const PackageManifestEntry*> queue{start};
    while (!queue.empty()) {
        const PackageManifestEntry* e = queue.front();
        queue.pop_front();
        for (const std::string& d : e->dependencies) {
            if (!seen.insert(d).second) continue;
            out.push_back(d);
            // A dependency without an entry of its own is still listed, but there is nothing to
            // follow from it.
            if (const PackageManifestEntry* next = Find(d)) queue.push_back(next);
        }
    }
    return out;
}

void PackageManifest::SetPackages(std::vector<PackageManifestEntry> packages) {
    m_Packages = std::move(packages);
    // The stored positions refer to the old list, so the next Find must rebuild the map.
    m_Indexed = false;
}

void PackageManifest::OnDestroyContents() {
    m_Packages.clear();
    m_ByName.clear();
    // An empty map already matches the empty list, so later queries find nothing without a
    // rebuild.
    m_Indexed = true;
}

std::vector<uint8_t> PackageManifest::Write(const std::vector<PackageManifestEntry>& packages) {
    // The ordered variant keeps keys in insertion order, so "type" comes first. dump throws on a
    // string that is not valid UTF-8.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& p : packages) list.push_back({{"name", p.name}, {"dependencies", p.dependencies}});
    nlohmann::ordered_json doc{{"type", "PackageManifest"}, {"packages", std::move(list)}};
    std::string text = doc.dump(1, '\t');
    return std::vector<uint8_t>(text.begin(), text.end());
}

void PackageManifestEntry::Describe(Record<PackageManifestEntry>& r) {
    r.Field("name", &PackageManifestEntry::name).Field("dependencies", &PackageManifestEntry::dependencies);
}
PELLOR_DEFINE_RECORD(PackageManifestEntry)

void PackageManifest::Describe(Class<PackageManifest>& c) {
    c.Base<Asset>()
        .Authored("packages", &PackageManifest::m_Packages)
        .Method<&PackageManifest::GetAllPackages>("GetAllPackages")
        .Method<&PackageManifest::GetDirectDependencies>("GetDirectDependencies")
        .Method<&PackageManifest::GetAllDependencies>("GetAllDependencies");
}
PELLOR_DEFINE_CLASS(PackageManifest)

}  // namespace Pellor
