// AssetSystem: manager #5. Loads the game's resources out of the resource packages listed
// in the asset table: a request name "package@item" (or a bare package name) loads the
// package with its dependencies through the scrambled package stream, keeps it in a buffer
// by package name with a reference count, and hands out the asset itself or an instantiated
// copy that holds one reference. Once a second it unloads packages that stayed without
// references for 30 checks. It also loads the built-in resources by path.
//
// The buffer owns its package records. Only loading cuts a request name at "@": counting
// operations take the name as given, so "@" names hold no reference. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/data/InsertionMap.h"
#include "core/frame/HandleSingleton.h"
#include "core/util/Delegates.h"
#include "engine/assets/Template.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/routine/Routine.h"
#include "resources/PackageData.h"

namespace Pellor {
class PackageManifest;
}

namespace Varnix {

class AssetSystem : public HandleSingleton<AssetSystem>, public IOnAwake, public IOnUpdate, public IOnReset {
    PELLOR_CLASS(AssetSystem)
public:
    static constexpr const char* MANIFEST_PACKAGE = "BundleAssets";
    static constexpr const char* MANIFEST_ASSET = "PackageManifest";

    int count() const { return static_cast<int>(m_DicBundleBuffer.size()); }

    void VX_OnAwake() override;
    void VX_OnUpdate() override;
    void VX_OnReset() override;
    // The start-up step: rebuilds the asset table (outside check mode) and loads the manifest.
    Pellor::Routine VX_InitAssetSystem();

    // The asset itself; no reference is taken.
    std::shared_ptr<Pellor::Object> VX_LoadObjectImage(const std::string& name);
    // A copy of the template asset, named after it, in the scene; one reference is taken.
    Pellor::SceneObject* VX_LoadObject(const std::string& name);
    template <typename T>
    T* VX_LoadObjectComponent(const std::string& name);
    template <typename T>
    T* VX_LoadObjectImageComponent(const std::string& name);
    // Load on later frames; the callback gets the asset (or a copy) or null. Returns the
    // tracked routine's handle.
    int VX_AsyncLoadObjectImage(const std::string& name, DelegateObject callback);
    int VX_AsyncLoadObject(const std::string& name, DelegateObject callback);
    void VX_DestroyObject(Pellor::Object* target);
    void VX_RetainRef(const std::string& bundleName);
    void VX_RelaseRef(const std::string& bundleName);
    void VX_AddUnloadFlag(const std::string& val) { m_ListFlagBundleUnload.push_back(val); }
    void VX_AddUndependFlag(const std::string& val) { m_ListFlagBundleUndependen.push_back(val); }
    // A built-in resource by path: a template comes back as a copy in the scene, anything
    // else as loaded; nil when there is none.
    static Pellor::Value VX_LoadFromResources(const std::string& name);
    template <typename T>
    static T* VX_LoadComponentFromResources(const std::string& name);
    void VX_ClearAll(bool unloadAllLoadedObjects);
    // The buffered or newly loaded record of the package named by the request name.
    std::shared_ptr<PackageData> VX_LoadPackageData(const std::string& bundleName, LoadPackageOptions flag);
    std::string ToString() const;

    // Read by the debug board and tests.
    float m_TimeStamp = 0;
    int32_t m_MaxTickCount = 30;
    float m_TickDuration = 1;
    const std::shared_ptr<Pellor::PackageManifest>& manifest() const { return m_Manifest; }
    std::shared_ptr<PackageData> VX_GetBuffered(const std::string& bundleName);

private:
    friend class HandleSingleton<AssetSystem>;
    AssetSystem() = default;

    static std::string PackageNameOf(std::string_view requestName);
    static bool ContainsAny(const std::string& name, const std::vector<std::string>& flags);
    std::shared_ptr<PackageData> LoadRecord(const std::string& bundleName);
    void LoadDependencies(const std::string& bundleName);
    const std::vector<std::string>* VX_GetDependencies(const std::string& bundleName);
    void WalkRefs(const std::string& name, bool retain);
    Pellor::SceneObject* Instantiate(const std::shared_ptr<Pellor::Object>& asset, const std::string& name);
    Pellor::Routine VX_CoAsyncLoad(std::string name, std::function<void(std::shared_ptr<Pellor::Object>)> done);

    std::shared_ptr<Pellor::PackageManifest> m_Manifest;
    // Walks in the order packages entered it, which the debug text shows.
    InsertionMap<std::shared_ptr<PackageData>> m_DicBundleBuffer;
    std::unordered_map<std::string, std::vector<std::string>> m_DicBundleDependenBuffer;
    std::unordered_map<std::string, std::string> m_DicMapBundleName;
    bool m_BetweenManifests = false;  // reset, the next manifest not read yet
    std::vector<std::string> m_ListFlagBundleUnload;
    std::vector<std::string> m_ListFlagBundleUndependen;
};

template <typename T>
T* AssetSystem::VX_LoadObjectComponent(const std::string& name) {
    Pellor::SceneObject* copy = VX_LoadObject(name);
    if (!copy) return nullptr;
    if (T* c = copy->GetComponent<T>()) return c;
    // A copy without the wanted component is of no use to anyone: it goes, and so does
    // the reference it took.
    VX_DestroyObject(copy);
    return nullptr;
}

template <typename T>
T* AssetSystem::VX_LoadObjectImageComponent(const std::string& name) {
    std::shared_ptr<Pellor::Object> asset = VX_LoadObjectImage(name);
    auto* tpl = dynamic_cast<Pellor::Template*>(asset.get());
    Pellor::SceneObject* root = tpl ? tpl->root() : nullptr;
    return root ? root->GetComponent<T>() : nullptr;
}

template <typename T>
T* AssetSystem::VX_LoadComponentFromResources(const std::string& name) {
    Pellor::SceneObject* obj = dynamic_cast<Pellor::SceneObject*>(VX_LoadFromResources(name).AsObject());
    return obj ? obj->GetComponent<T>() : nullptr;
}

}  // namespace Varnix
