// Package: one loaded package file (PackageFormat.h). Opening reads and checks only the
// header and the index; each asset is read from the stream, decoded and built when first
// asked for, and is the same object on every later request until the package unloads.
// Loading an asset may be asynchronous: the package worker reads and parses, and the main
// thread builds the objects when the request is polled.
//
// Whoever loaded the package owns it (the framework's package record). Unloading drops
// the package's hold on its assets: without `destroyObjects` those held elsewhere stay
// valid; with it they are destroyed even while held (templates lose their trees). Main
// thread only, except where noted.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/JsonAsset.h"
#include "engine/assets/PackageFormat.h"
#include "engine/assets/PackageStream.h"

namespace Pellor {

class Package;
struct PackageSource;

// A polled asynchronous load. isDone() finishes the main-thread part once the worker has
// read the asset, so poll it on the main thread (once a frame is enough).
class AssetRequest {
public:
    bool isDone();
    // Valid once isDone(): the asset, or null when it could not be loaded.
    const std::shared_ptr<Object>& asset() const { return m_Asset; }
    const std::string& error() const { return m_Error; }
    const std::string& name() const { return m_Name; }

private:
    friend class Package;
    struct Decoded;
    std::string m_Name;
    std::weak_ptr<Package> m_Package;
    std::shared_ptr<Decoded> m_Decoded;  // written by the worker, then flagged ready
    std::shared_ptr<Object> m_Asset;
    std::string m_Error;
    bool m_Done = false;
};

class Package : public std::enable_shared_from_this<Package> {
public:
    // Null, with the reason logged and given in `error`, for a file or stream that is not
    // a whole, well-formed package. A stream is kept open and read on demand.
    static std::shared_ptr<Package> LoadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Package> LoadFromStream(std::shared_ptr<PackageStream> stream, std::string* error = nullptr);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // The name the packing tool gave the package, and its direct dependencies.
    const std::string& name() const;
    const std::vector<std::string>& dependencies() const;
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetName) const;

    // Resolves {"asset": ...} references of this package's templates and data assets.
    // Without one, they are looked up in this package.
    void SetResolver(AssetResolver resolver) { m_Resolver = std::move(resolver); }

    // The asset of that full name ("@" included); null, with the reason logged, when it is
    // missing or broken, or the package is unloaded.
    std::shared_ptr<Object> LoadAsset(std::string_view assetName, std::string* error = nullptr);
    template <typename T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
    }
    std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view assetName);

    void Unload(bool destroyObjects);
    bool isUnloaded() const { return m_Unloaded; }
    size_t loadedAssetCount() const { return m_Loaded.size(); }

private:
    friend class AssetRequest;
    explicit Package(std::shared_ptr<PackageSource> source) : m_Source(std::move(source)) {}
    static std::shared_ptr<Package> Open(std::shared_ptr<PackageStream> stream, std::string* error);
    std::shared_ptr<Object> Build(const PackageEntry& entry, std::vector<uint8_t> bytes,
                                  std::shared_ptr<const JsonDocument> doc, std::string& error);
    std::shared_ptr<Object> Finish(const std::string& name, std::shared_ptr<Object> asset, const std::string& error,
                                   std::string* errorOut);

    std::shared_ptr<PackageSource> m_Source;  // shared with the worker's jobs
    std::unordered_map<std::string, std::shared_ptr<Object>> m_Loaded;
    std::unordered_set<std::string> m_Building;  // refuses an asset that refers to itself
    AssetResolver m_Resolver;
    bool m_Unloaded = false;
};

namespace Packages {
// Joins the package worker; pending requests end without an asset. The player calls it at
// exit; a later asynchronous load starts the worker again.
void Shutdown();
}  // namespace Packages

}  // namespace Pellor
