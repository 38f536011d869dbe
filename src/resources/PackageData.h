// PackageData: the record of one loaded resource package: its engine package, the open
// stream it reads from, its reference count, its unload policy and its idle ticks. The
// asset system's buffer owns the records it holds; disposed records go back to a shared
// pool of 128 so that loading and unloading packages does not make new records.
//
// A record is recycled for another package once disposed, so a holder that keeps one across
// frames compares `serial` (changed at every hand-out) or tests `isDispose` before use.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/collections/TStack.h"
#include "engine/object/Class.h"

namespace Pellor {
class Package;
class ScrambledPackageStream;
class AssetRequest;
class Object;
}  // namespace Pellor

namespace Varnix {

// The unload policy of a loaded package.
enum LoadPackageOptions : int32_t { UNLOAD_IN_NO_REF = 1, DO_NOT_UNLOAD = 2 };
const Pellor::EnumInfo& DescribeEnum(LoadPackageOptions*);

class PackageData : public std::enable_shared_from_this<PackageData> {
public:
    static constexpr int POOL_CAPACITY = 128;

    PackageData() = default;
    ~PackageData();
    PackageData(const PackageData&) = delete;
    PackageData& operator=(const PackageData&) = delete;

    const std::string& name() const { return m_Name; }
    int32_t refCount() const { return m_RefCount; }
    const std::shared_ptr<Pellor::Package>& package() const { return m_Package; }
    const std::shared_ptr<Pellor::ScrambledPackageStream>& stream() const { return m_Stream; }
    LoadPackageOptions flag() const { return m_Flag; }
    void setFlag(LoadPackageOptions f) { m_Flag = f; }
    int32_t tick() const { return m_Tick; }
    void setTick(int32_t t) { m_Tick = t; }
    bool isDispose() const { return m_IsDispose; }
    // Changes each time the record is handed out for a package.
    uint32_t serial() const { return m_Serial; }

    void VX_Retain();
    void VX_Release();
    void VX_Tick();
    std::shared_ptr<Pellor::Object> VX_LoadAsset(std::string_view strName);
    template <typename T>
    std::shared_ptr<T> VX_LoadAsset(std::string_view strName) {
        return std::dynamic_pointer_cast<T>(VX_LoadAsset(strName));
    }
    std::shared_ptr<Pellor::AssetRequest> VX_LoadAssetAsync(std::string_view strName);
    void VX_Dispose(bool unloadAllLoadedObjects);

    static std::shared_ptr<PackageData> VX_LoadFromStream(const std::string& bundleName, const std::string& path,
                                                          LoadPackageOptions flag, int32_t byteKey, int32_t byteofs);
    static std::shared_ptr<PackageData> VX_LoadFromFile(const std::string& bundleName, const std::string& path,
                                                        LoadPackageOptions flag);

    // Tests: the idle records.
    static int PoolCount();

private:
    static std::shared_ptr<PackageData> VX_Acquire(const std::string& bundleName, std::shared_ptr<Pellor::Package> ab,
                                                   std::shared_ptr<Pellor::ScrambledPackageStream> stream,
                                                   LoadPackageOptions flag);
    struct Pool {
        std::mutex lock;
        TStack<std::shared_ptr<PackageData>> records{POOL_CAPACITY};
        uint32_t serial = 0;
    };
    static Pool& s_DataPool();

    std::string m_Name;
    int32_t m_RefCount = 0;
    std::shared_ptr<Pellor::Package> m_Package;
    std::shared_ptr<Pellor::ScrambledPackageStream> m_Stream;
    LoadPackageOptions m_Flag = UNLOAD_IN_NO_REF;
    int32_t m_Tick = 0;
    bool m_IsDispose = false;
    uint32_t m_Serial = 0;
};

}  // namespace Varnix
