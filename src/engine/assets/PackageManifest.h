// PackageManifest: the data asset that lists every package of a game with its direct
// dependencies, and answers for any package its direct and indirect ones. The packing tool
// writes it (Write) into the manifest package; the framework's asset system loads it at
// start-up and asks it for the dependencies of each package it loads.
//
// Authored as { "type": "PackageManifest", "packages": [ { "name": "ui/shop",
// "dependencies": ["common"] } ] }. A package named twice keeps its first entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"

namespace Pellor {

struct PackageManifestEntry {
    PELLOR_RECORD(PackageManifestEntry)
    std::string name;
    std::vector<std::string> dependencies;  // direct ones, in order
};

class PackageManifest : public Asset {
    PELLOR_CLASS(PackageManifest)
public:
    std::vector<std::string> GetAllPackages() const;
    bool Contains(std::string_view package) const;
    std::vector<std::string> GetDirectDependencies(std::string_view package) const;
    // Direct dependencies first, in order, then theirs, breadth first; each once, never
    // the package itself, and safe against cycles. Empty for an unknown package.
    std::vector<std::string> GetAllDependencies(std::string_view package) const;

    void SetPackages(std::vector<PackageManifestEntry> packages);
    const std::vector<PackageManifestEntry>& packages() const { return m_Packages; }

    // The manifest's JSON bytes, for the packing tool; entries keep the order given.
    static std::vector<uint8_t> Write(const std::vector<PackageManifestEntry>& packages);

protected:
    void OnDestroyContents() override;

private:
    const PackageManifestEntry* Find(std::string_view package) const;
    std::vector<PackageManifestEntry> m_Packages;
    // Built on first query, since fields are set one by one while loading.
    mutable std::unordered_map<std::string, size_t> m_ByName;
    mutable bool m_Indexed = false;
};

}  // namespace Pellor
