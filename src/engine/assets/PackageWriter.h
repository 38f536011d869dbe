// PackageWriter: builds a package file (PackageFormat.h) from a name, direct dependencies
// and assets. The packing tool owns one per package it writes. The same input gives the same
// bytes: assets are stored in name order, whatever order they were added in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/PackageFormat.h"

namespace Pellor {

class PackageWriter {
public:
    explicit PackageWriter(std::string packageName) : m_Name(std::move(packageName)) {}

    // Kept in the order given; a repeat is ignored.
    void AddDependency(std::string name);
    // False, adding nothing, for an empty or over-long name or one already added.
    bool AddAsset(std::string name, AssetKind kind, std::vector<uint8_t> bytes);
    size_t assetCount() const { return m_Assets.size(); }

    std::vector<uint8_t> Build() const;
    // Written to a temporary name, synced and renamed, so a package is never half there.
    bool WriteFile(const std::string& path, std::string& error) const;

private:
    struct Item {
        std::string name;
        AssetKind kind;
        std::vector<uint8_t> bytes;
    };
    std::string m_Name;
    std::vector<std::string> m_Dependencies;
    std::vector<Item> m_Assets;
};

}  // namespace Pellor
