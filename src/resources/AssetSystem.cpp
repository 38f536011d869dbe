/*
 * Loads resource packages on demand, keeps them in a buffer keyed by package name, and hands out
 * assets and scene object copies from them. VX_LoadPackageData takes a record from the buffer or
 * loads it, then sees to its dependencies. Instantiate retains the package for each copy,
 * VX_DestroyObject releases it, and VX_OnUpdate disposes packages that stay unreferenced for too
 * many sweeps. Records are pooled and reused, so a record's name, dispose state or serial is
 * checked before it is taken to stand for a package. VX_InitAssetSystem must read the manifest
 * before dependencies can be found.
 */
#include "resources/AssetSystem.h"

#include <fmt/format.h>

#include "core/collections/Caches.h"
#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/assets/Package.h"
#include "engine/assets/PackageManifest.h"
#include "engine/object/Scene.h"
#include "resources/AssetDataBases.h"

namespace Varnix {

namespace {
std::string AfterLastSlash(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

// "ui@main" gives "ui". Without an '@', find returns npos and the whole name is kept.
std::string AssetSystem::PackageNameOf(std::string_view requestName) {
    return std::string(requestName.substr(0, requestName.find('@')));
}

bool AssetSystem::ContainsAny(const std::string& name, const std::vector<std::string>& flags) {
    for (const std::string& f : flags)
        if (name.find(f) != std::string::npos) return true;
    return false;
}

void AssetSystem::VX_OnAwake() {
    if (!VX_FirstAwake()) return;
    AssetDataBases::VX_LoadAssetInfoFormAssetTable(GlobalPath::RawPath() + "assettable.asset");
}

// More than a lookup: it removes a stale entry, so it must not be called while iterating over the
// buffer.
std::shared_ptr<PackageData> AssetSystem::VX_GetBuffered(const std::string& bundleName) {
    std::shared_ptr<PackageData>* slot = m_DicBundleBuffer.Find(bundleName);
    if (!slot) return nullptr;
    std::shared_ptr<PackageData> data = *slot;
    // A record its owner disposed sits in the pool and may already serve another package:
    // it no longer stands for this name, so the entry goes.
    if (!data || data->isDispose() || data->name() != bundleName) {
        m_DicBundleBuffer.Remove(bundleName);
        return nullptr;
    }
    return data;
}

// Opens a package without putting it in the buffer; that is left to the caller. With both the app
// check and raw asset settings on, a file registered as "re_" plus the name is tried first, and if
// it is missing or fails to load, the normal file is used.
std::shared_ptr<PackageData> AssetSystem::LoadRecord(const std::string& bundleName) {
    const int32_t encKey = GlobalSettings::EncBKey();
    if (GlobalSettings::IsAppCheck() && GlobalSettings::IsRawAsset()) {
        auto replace = AssetDataBases::VX_GetAssetInfo(fmt::format("re_{0}", bundleName));
        if (replace && !replace->path.empty() && GHelper::VX_FileExist(replace->path)) {
            if (auto data = PackageData::VX_LoadFromFile(bundleName, replace->path, UNLOAD_IN_NO_REF)) {
                Debugger::VX_Log(fmt::format("Try Load Replacement Package[{0}] Success", bundleName));
                return data;
            }
        }
        auto info = AssetDataBases::VX_GetAssetInfo(bundleName);
        if (!info || info->path.empty()) return nullptr;
        return PackageData::VX_LoadFromStream(bundleName, info->path, UNLOAD_IN_NO_REF, encKey,
                                              GlobalSettings::ResBKey());
    }
    auto info = AssetDataBases::VX_GetAssetInfo(bundleName);
    if (!info || info->path.empty()) return nullptr;
    return PackageData::VX_LoadFromStream(bundleName, info->path, UNLOAD_IN_NO_REF, encKey, 0);
}

// The flag counts only for a package loaded now; one already buffered keeps the flag it has.
// Failures, exceptions included, are logged and come back as null. A dependency that fails is
// reported on its own and does not fail the package.
std::shared_ptr<PackageData> AssetSystem::VX_LoadPackageData(const std::string& bundleName, LoadPackageOptions flag) {
    try {
        std::string name = PackageNameOf(bundleName);
        if (std::shared_ptr<PackageData> data = VX_GetBuffered(name)) {
            // Dependencies that idled out meanwhile come back with the package that needs them.
            LoadDependencies(name);
            return data;
        }
        std::shared_ptr<PackageData> data = LoadRecord(name);
        if (!data) {
            Debugger::VX_Error(fmt::format("PackageData[{0}] Load Failed", name));
            return nullptr;
        }
        data->setFlag(flag);
        // Cross-package references of templates and data assets go through the buffer.
        data->package()->SetResolver([](std::string_view asset) {
            return AssetSystem::VX_GetInstance()->VX_LoadObjectImage(std::string(asset));
        });
        // This comes after the caller's flag, so a name on the unload list gets DO_NOT_UNLOAD
        // whatever was asked for.
        if (ContainsAny(name, m_ListFlagBundleUnload)) data->setFlag(DO_NOT_UNLOAD);
        // VX_GetBuffered found no entry above, so one present now came in during the load. The new
        // record takes the slot before the old one is disposed, so a lookup meanwhile finds the
        // new one.
        if (std::shared_ptr<PackageData>* old = m_DicBundleBuffer.Find(name)) {
            std::shared_ptr<PackageData> previous = *old;
            *old = data;
            if (previous && !previous->isDispose() && previous->name() == name) {
                previous->VX_Dispose(false);
                Debugger::VX_Error(fmt::format("Same name Package[{0}] loaded, Package has been replace", name));
            }
        } else {
            m_DicBundleBuffer.Set(name, data);
        }
        // The package is in the buffer by now, so two packages that depend on each other do not
        // load each other without end: the second finds the first.
        LoadDependencies(name);
        return data;
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return nullptr;
    }
}

void AssetSystem::LoadDependencies(const std::string& bundleName) {
    if (!m_Manifest) return;
    const std::vector<std::string>* deps = VX_GetDependencies(bundleName);
    if (!deps || ContainsAny(bundleName, m_ListFlagBundleUndependen)) return;
    // The list may be replaced while dependencies load; walk a copy of its names.
    std::vector<std::string>& names = *ListCache<std::string>::Acquire();
    names.assign(deps->begin(), deps->end());
    for (const std::string& d : names)
        if (!VX_GetBuffered(d)) VX_LoadPackageData(d, UNLOAD_IN_NO_REF);
    ListCache<std::string>::Release(&names);
}

// Null means the dependencies are unknown, an empty list that there are none. The pointer may lead
// into the cache, which VX_InitAssetSystem clears, so do not keep it.
const std::vector<std::string>* AssetSystem::VX_GetDependencies(const std::string& bundleName) {
    if (auto it = m_DicBundleDependenBuffer.find(bundleName); it != m_DicBundleDependenBuffer.end()) return &it->second;
    auto full = m_DicMapBundleName.find(bundleName);
    if (full == m_DicMapBundleName.end() || !m_Manifest) {
        if (!m_BetweenManifests)
            Debugger::VX_Error(fmt::format("BundleName[{0}] not Exist In DicMapBundleName", bundleName));
        return nullptr;
    }
    // The manifest works with full names and the buffer with short ones: "ui" is looked up as,
    // say, "res/ui", and each result is cut back to the part after the last slash.
    std::vector<std::string> deps = m_Manifest->GetAllDependencies(full->second);
    if (deps.empty()) {
        static const std::vector<std::string> none;
        return &none;  // not cached: asked again next time
    }
    for (std::string& d : deps) d = AfterLastSlash(d);
    return &m_DicBundleDependenBuffer.emplace(bundleName, std::move(deps)).first->second;
}

// Counts the package and its buffered dependencies together, so a retain needs a matching release.
// If the package itself is not buffered nothing changes, and a dependency not loaded at the moment
// is passed over.
void AssetSystem::WalkRefs(const std::string& name, bool retain) {
    std::shared_ptr<PackageData> data = VX_GetBuffered(name);
    if (!data) return;
    retain ? data->VX_Retain() : data->VX_Release();
    const std::vector<std::string>* deps = VX_GetDependencies(name);
    if (!deps) return;
    for (const std::string& d : *deps)
        if (std::shared_ptr<PackageData> dep = VX_GetBuffered(d)) retain ? dep->VX_Retain() : dep->VX_Release();
}

void AssetSystem::VX_RetainRef(const std::string& bundleName) { WalkRefs(bundleName, true); }
void AssetSystem::VX_RelaseRef(const std::string& bundleName) { WalkRefs(bundleName, false); }

// The package is found by the part before '@', but the full name goes on to VX_LoadAsset. There is
// no retain call here; Instantiate makes one per copy.
std::shared_ptr<Pellor::Object> AssetSystem::VX_LoadObjectImage(const std::string& name) {
    std::shared_ptr<PackageData> data = VX_LoadPackageData(name, UNLOAD_IN_NO_REF);
    if (!data) return nullptr;
    return data->VX_LoadAsset(name);
}

Pellor::SceneObject* AssetSystem::Instantiate(const std::shared_ptr<Pellor::Object>& asset, const std::string& name) {
    auto* tpl = dynamic_cast<Pellor::Template*>(asset.get());
    if (!tpl) {
        Debugger::VX_Error(fmt::format("Asset[{0}] is not a template and cannot be instantiated", name));
        return nullptr;
    }
    Pellor::SceneObject* copy = tpl->Instantiate();
    if (!copy) return nullptr;
    // Retaining only once a copy exists means a failed one leaves the count alone.
    // VX_DestroyObject releases by the object's name, so the name set next decides what is
    // released later.
    VX_RetainRef(name);
    copy->setName(asset->name());
    return copy;
}

Pellor::SceneObject* AssetSystem::VX_LoadObject(const std::string& name) {
    int start = GTime::EnvTick();
    Pellor::SceneObject* copy = nullptr;
    if (std::shared_ptr<Pellor::Object> asset = VX_LoadObjectImage(name)) copy = Instantiate(asset, name);
    // Subtracting as unsigned keeps the time right when the tick wraps: from 2147483647 to
    // -2147483648 gives 1. Failed loads are tracked too.
    Debugger::VX_TrackRes(name,
                          static_cast<int>(static_cast<uint32_t>(GTime::EnvTick()) - static_cast<uint32_t>(start)));
    return copy;
}

// The name and the callback are taken by value because the coroutine outlives the call that starts
// it. Only the asset read is spread over frames; the package is loaded in one go after the first
// wait. If loading fails, the callback still runs, with null.
Pellor::Routine AssetSystem::VX_CoAsyncLoad(std::string name,
                                            std::function<void(std::shared_ptr<Pellor::Object>)> done) {
    int start = GTime::EnvTick();
    co_await Pellor::NextFrame{};
    std::shared_ptr<Pellor::Object> asset;
    // The record may be disposed, and even handed to another package, while the request
    // runs: the request ends without an asset once its package is gone, and the record is
    // touched only while its serial says it still stands for this package.
    std::shared_ptr<Pellor::AssetRequest> request;
    std::shared_ptr<PackageData> data = VX_LoadPackageData(name, UNLOAD_IN_NO_REF);
    uint32_t serial = data ? data->serial() : 0;
    if (data) request = data->VX_LoadAssetAsync(name);
    if (request) {
        while (!request->isDone()) {
            // A package being read from is in use: the idle sweep must not take it meanwhile
            // (fast frames pass its idle time long before a slow read ends).
            if (!data->isDispose() && data->serial() == serial) data->setTick(0);
            co_await Pellor::NextFrame{};
        }
        asset = request->asset();
        if (asset && asset->IsDestroying()) asset.reset();
    }
    if (done) done(asset);
    Debugger::VX_TrackRes(name,
                          static_cast<int>(static_cast<uint32_t>(GTime::EnvTick()) - static_cast<uint32_t>(start)));
}

int AssetSystem::VX_AsyncLoadObjectImage(const std::string& name, DelegateObject callback) {
    return FrameHandle::VX_AddCoroutine(
        VX_CoAsyncLoad(name,
                       [callback = std::move(callback)](std::shared_ptr<Pellor::Object> asset) {
                           // The callback gets a bare pointer, which the coroutine holds only
                           // until shortly after the call; to keep the asset longer, the receiver
                           // needs a hold of its own.
                           if (callback) callback(asset.get());
                       }),
        false);
}

int AssetSystem::VX_AsyncLoadObject(const std::string& name, DelegateObject callback) {
    return FrameHandle::VX_AddCoroutine(
        VX_CoAsyncLoad(name,
                       [name, callback = std::move(callback)](std::shared_ptr<Pellor::Object> asset) {
                           Pellor::SceneObject* copy =
                               asset ? AssetSystem::VX_GetInstance()->Instantiate(asset, name) : nullptr;
                           if (callback) callback(copy);
                       }),
        false);
}

// Releases the package first, since the name is read from the object that Destroy then takes. A
// component other than a script behaviour is destroyed alone, and its object stays.
void AssetSystem::VX_DestroyObject(Pellor::Object* target) {
    if (!target) return;
    if (auto* c = dynamic_cast<Pellor::Component*>(target)) {
        VX_RelaseRef(c->componentName());
        // A script behaviour stands for its object: the whole object goes.
        if (dynamic_cast<Pellor::Behaviour*>(c) && c->sceneObject()) target = c->sceneObject();
    } else {
        VX_RelaseRef(target->name());
    }
    Pellor::Scene::Get().Destroy(target);
}

// These resources come from outside the package buffer, so nothing is retained. A template is
// returned as a new copy, anything else as the shared resource, and a miss as an empty value.
Pellor::Value AssetSystem::VX_LoadFromResources(const std::string& name) {
    std::shared_ptr<Pellor::Object> res = Pellor::BuiltinResources::Load(name);
    if (!res) return Pellor::Value();
    if (auto* tpl = dynamic_cast<Pellor::Template*>(res.get())) {
        Pellor::SceneObject* copy = tpl->Instantiate();
        if (!copy) return Pellor::Value();
        copy->setName(res->name());
        return Pellor::Value(static_cast<const Pellor::Object*>(copy));
    }
    return Pellor::Value(std::move(res));
}

// Sweeps the buffer once per m_TickDuration rather than each frame. An unreferenced package goes
// once its tick is above the limit: with a limit of 3, a tick of 3 stays and 4 goes. Names are
// collected first, as removing entries inside the loop would upset the iteration.
void AssetSystem::VX_OnUpdate() {
    float now = GTime::Time();
    if (now - m_TimeStamp < m_TickDuration) return;
    m_TimeStamp = now;
    std::vector<std::string>& collected = *ListCache<std::string>::Acquire();
    for (auto& [name, data] : m_DicBundleBuffer) {
        if (!data || !data->package() || data->isDispose() || data->name() != name) {
            collected.push_back(name);
            continue;
        }
        if (data->flag() == UNLOAD_IN_NO_REF && data->refCount() <= 0) {
            data->VX_Tick();
            if (data->tick() > m_MaxTickCount) collected.push_back(name);
        }
    }
    for (const std::string& name : collected) {
        // The entry is looked up again because disposing an earlier package may have changed the
        // buffer. The shared pointer taken below keeps the record alive past its removal.
        std::shared_ptr<PackageData>* slot = m_DicBundleBuffer.Find(name);
        if (!slot) continue;
        std::shared_ptr<PackageData> data = *slot;
        m_DicBundleBuffer.Remove(name);
        // Only a record that still stands for this name is this buffer's to dispose.
        if (data && !data->isDispose() && data->name() == name) data->VX_Dispose(false);
    }
    ListCache<std::string>::Release(&collected);
}

// Disposes each package that still stands for its name, whatever its flag or count. It walks a
// copy of the names because VX_GetBuffered can remove entries.
void AssetSystem::VX_ClearAll(bool unloadAllLoadedObjects) {
    std::vector<std::string>& names = *ListCache<std::string>::Acquire();
    for (auto& [name, data] : m_DicBundleBuffer) names.push_back(name);
    for (const std::string& name : names) {
        std::shared_ptr<PackageData> data = VX_GetBuffered(name);
        if (data) data->VX_Dispose(unloadAllLoadedObjects);
    }
    m_DicBundleBuffer.clear();
    ListCache<std::string>::Release(&names);
    // Assets are shared: whatever nothing holds any more was freed with its last holder.
}

// Both flag lists are emptied, so flags must be added again after a reset; the loaded packages
// stay buffered.
void AssetSystem::VX_OnReset() {
    m_DicMapBundleName.clear();
    m_ListFlagBundleUnload.clear();
    m_ListFlagBundleUndependen.clear();
    // The dependency lists stay until the next manifest is read, so that what the reboot
    // releases meanwhile gives its dependencies back; a name asked for meanwhile is not
    // reported missing, since no name map is there to find it in.
    m_BetweenManifests = true;
}

// LoadRecord keeps the manifest package out of the buffer, and it is disposed once the names are
// read. With the app check off, the file index is built first, since LoadRecord looks up paths
// there. A missing manifest package throws. VX_OnReset has to empty the name map before a second
// run, or names already in it are reported as duplicates.
Pellor::Routine AssetSystem::VX_InitAssetSystem() {
    if (!GlobalSettings::IsAppCheck()) AssetDataBases::VX_LoadAssetInfoFromPersistent();
    std::shared_ptr<PackageData> data = LoadRecord(MANIFEST_PACKAGE);
    if (!data) throw std::runtime_error("AssetSystem Exception:Can not Load BundleAssets");
    m_Manifest = data->VX_LoadAsset<Pellor::PackageManifest>(MANIFEST_ASSET);
    // The lists were worked out from the manifest this one replaces.
    m_DicBundleDependenBuffer.clear();
    m_BetweenManifests = false;
    if (m_Manifest) {
        for (const std::string& full : m_Manifest->GetAllPackages()) {
            std::string shortName = AfterLastSlash(full);
            // Full names with the same last part collide, as "a/ui" and "b/ui" do; the first one
            // stays.
            if (m_DicMapBundleName.count(shortName)) {
                Debugger::VX_Error(fmt::format("Same Key({0}) in PackageManifest", shortName));
                continue;
            }
            m_DicMapBundleName.emplace(std::move(shortName), full);
        }
    }
    data->VX_Dispose(false);
    co_await Pellor::NextFrame{};
}

std::string AssetSystem::ToString() const {
    std::string* sb = StrBuilderCache::Acquire(512);
    *sb += fmt::format("[{0}/{1}] [Package] <{2}>\n", static_cast<int>(m_TickDuration), m_MaxTickCount, count());
    // One line per package: a green flag marks one the idle sweep may take, a red tick one that
    // has gathered ticks.
    for (const auto& [name, data] : m_DicBundleBuffer) {
        if (!data) continue;
        *sb += fmt::format(
            "{0} | <color=yellow>ref -> {2}</color> <color={4}>flag[{1}]</color> <color={5}>tick [{3}]</color>\n", name,
            DescribeEnum(static_cast<LoadPackageOptions*>(nullptr)).NameOf(data->flag()), data->refCount(),
            data->tick(), data->flag() == UNLOAD_IN_NO_REF ? "green" : "white", data->tick() > 0 ? "red" : "grey");
    }
    return StrBuilderCache::GetStringAndRelease(sb);
}

void AssetSystem::Describe(Pellor::Class<AssetSystem>& c) {
    // These names are what scripts call, so changing one breaks them even though the C++ still
    // compiles.
    c.Module("Varnix")
        .Implements<IOnAwake, IOnUpdate, IOnReset>()
        .Method<&AssetSystem::VX_GetInstance>("GetInstance")
        .Property<&AssetSystem::count>("count")
        .Method<&AssetSystem::VX_LoadObject>("LoadObject")
        .Method<&AssetSystem::VX_LoadObjectImage>("LoadObjectImage")
        .Method<&AssetSystem::VX_AsyncLoadObject>("AsyncLoadObject")
        .Method<&AssetSystem::VX_AsyncLoadObjectImage>("AsyncLoadObjectImage")
        .Method<&AssetSystem::VX_DestroyObject>("DestroyObject")
        .Method<&AssetSystem::VX_RetainRef>("RetainRef")
        .Method<&AssetSystem::VX_RelaseRef>("RelaseRef")
        .Method<&AssetSystem::VX_AddUndependFlag>("AddUndependFlag")
        .Method<&AssetSystem::VX_AddUnloadFlag>("AddUnloadFlag")
        .Method<&AssetSystem::VX_LoadFromResources>("LoadFromResources")
        .Method<&AssetSystem::VX_ClearAll>("ClearAll")
        .Method<&AssetSystem::VX_OnAwake>("OnAwake")
        .Method<&AssetSystem::VX_OnUpdate>("OnUpdate")
        .Method<&AssetSystem::VX_OnReset>("OnReset")
        .Method<&AssetSystem::ToString>("ToString");
}
PELLOR_DEFINE_CLASS(AssetSystem)

}  // namespace Varnix
