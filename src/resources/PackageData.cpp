/*
 * Loads a package from a plain file or a scrambled stream and wraps it in a reference-counted
 * record. Both loaders end in VX_Acquire, which takes a record from the shared pool or makes one,
 * and VX_Dispose empties the record and puts it back. The counts and ticks are only kept here;
 * reaching zero references unloads nothing by itself. The mutex guards the pool and its serial
 * counter, not the fields of a record.
 */
#include "resources/PackageData.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "core/util/GHelper.h"
#include "engine/assets/Package.h"
#include "engine/assets/PackageStream.h"

namespace Varnix {

// The pointer argument is unnamed and unread; its type alone selects this overload.
const Pellor::EnumInfo& DescribeEnum(LoadPackageOptions*) {
    static const Pellor::EnumInfo info("LoadPackageOptions",
                                       {{"UNLOAD_IN_NO_REF", UNLOAD_IN_NO_REF}, {"DO_NOT_UNLOAD", DO_NOT_UNLOAD}});
    return info;
}

PackageData::Pool& PackageData::s_DataPool() {
    static Pool* pool = new Pool();  // records may be disposed while statics are torn down
    return *pool;
}

int PackageData::PoolCount() {
    Pool& pool = s_DataPool();
    std::lock_guard lock(pool.lock);
    return pool.records.Count();
}

// VX_Dispose leaves the stream null, so this matters for a record dropped without being disposed.
PackageData::~PackageData() {
    if (m_Stream) m_Stream->Close();
}

// A new reference also restarts the idle count, while VX_Release leaves it as it is.
void PackageData::VX_Retain() {
    if (m_IsDispose) return;
    m_Tick = 0;
    ++m_RefCount;
}

void PackageData::VX_Release() {
    if (m_IsDispose) return;
    --m_RefCount;  // no floor: an unmatched release shows as a negative count
}

void PackageData::VX_Tick() {
    if (!m_IsDispose) ++m_Tick;
}

std::shared_ptr<Pellor::Object> PackageData::VX_LoadAsset(std::string_view strName) {
    if (!m_Package) return nullptr;
    return m_Package->LoadAsset(strName);
}

std::shared_ptr<Pellor::AssetRequest> PackageData::VX_LoadAssetAsync(std::string_view strName) {
    if (!m_Package) return nullptr;
    return m_Package->LoadAssetAsync(strName);
}

// The package is unloaded before its stream is closed, because it reads from that stream. The
// disposed mark is set before the record enters the pool, and it makes a second call return early,
// so one record is not pushed twice.
void PackageData::VX_Dispose(bool unloadAllLoadedObjects) {
    if (m_IsDispose) return;
    if (m_Package) m_Package->Unload(unloadAllLoadedObjects);
    m_Package.reset();
    if (m_Stream) m_Stream->Close();
    m_Stream.reset();
    m_IsDispose = true;
    // A full pool refuses the record with the stack's warning; its last holder frees it.
    std::shared_ptr<PackageData> self = weak_from_this().lock();
    // Null when no shared_ptr owns the record; there is then nothing to pool.
    if (!self) return;
    Pool& pool = s_DataPool();
    std::lock_guard lock(pool.lock);
    pool.records.Push(std::move(self));
}

// A recycled record still carries its old name, counts and disposed mark, so every field is set
// again. The count starts at 0, which leaves the first VX_Retain to the caller. A record disposed
// under serial 7 gets a higher one, say 9 if another hand-out came between.
std::shared_ptr<PackageData> PackageData::VX_Acquire(const std::string& bundleName, std::shared_ptr<Pellor::Package> ab,
                                                     std::shared_ptr<Pellor::ScrambledPackageStream> stream,
                                                     LoadPackageOptions flag) {
    std::shared_ptr<PackageData> data;
    uint32_t serial;
    {
        Pool& pool = s_DataPool();
        std::lock_guard lock(pool.lock);
        data = pool.records.Pop();
        serial = ++pool.serial;
    }
    if (!data) data = std::make_shared<PackageData>();
    data->m_Name = bundleName;
    data->m_Package = std::move(ab);
    data->m_Stream = std::move(stream);
    data->m_Flag = flag;
    data->m_RefCount = 0;
    data->m_Tick = 0;
    data->m_IsDispose = false;
    data->m_Serial = serial;
    return data;
}

std::shared_ptr<PackageData> PackageData::VX_LoadFromStream(const std::string& bundleName, const std::string& path,
                                                            LoadPackageOptions flag, int32_t byteKey, int32_t byteofs) {
    if (!GHelper::VX_FileExist(path)) {
        Debugger::VX_Error(fmt::format("File[{0}] not exist ,LoadFromStream failed", path));
        return nullptr;
    }
    // Declared outside the try block so that the handler can close a stream opened before the
    // failure.
    std::shared_ptr<Pellor::ScrambledPackageStream> stream;
    try {
        std::string error;
        stream = Pellor::ScrambledPackageStream::Open(path, byteKey, byteofs, &error);
        // Thrown so that a failed open is logged by the handler below, like any other exception.
        if (!stream) throw std::runtime_error(error);
        std::shared_ptr<Pellor::Package> ab = Pellor::Package::LoadFromStream(stream, &error);
        if (!ab) {
            stream->Close();
            return nullptr;
        }
        return VX_Acquire(bundleName, std::move(ab), std::move(stream), flag);
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        if (stream) stream->Close();
        return nullptr;
    }
}

std::shared_ptr<PackageData> PackageData::VX_LoadFromFile(const std::string& bundleName, const std::string& path,
                                                          LoadPackageOptions flag) {
    try {
        std::shared_ptr<Pellor::Package> ab = Pellor::Package::LoadFromFile(path);
        if (!ab) return nullptr;
        return VX_Acquire(bundleName, std::move(ab), nullptr, flag);
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return nullptr;
    }
}

}  // namespace Varnix
