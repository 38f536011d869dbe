/*
 * Resolves shader names to shaders and builds materials on top of them. Lookups end in VX_Find,
 * which tries the cache, then the shader package, then the engine, and hands a hit to Remember,
 * which fills both the shader cache and the map of kinds. The package is held as a record plus the
 * serial it had when loaded, and the two are compared before use, because the asset system can
 * dispose and reuse a record behind this class. VX_OnStart has to run before the package takes
 * part, and VX_OnReset drops it until the next start.
 */
#include "resources/ShaderManager.h"

#include <fmt/format.h>

#include <vector>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "engine/assets/Package.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "resources/AssetDataBases.h"
#include "resources/AssetSystem.h"

namespace Varnix {

// A second start call finds the record still held and loads nothing, so the package is not
// retained twice.
void ShaderManager::VX_OnStart() {
    if (!Package()) LoadPackage();
}

void ShaderManager::LoadPackage() {
    // Let go first, so that each early return below leaves no package held and Package gives null.
    m_ShaderPackage.reset();
    // The shader package is optional: without one, every lookup goes to the engine.
    if (!AssetDataBases::VX_GetAssetInfo(SHADER_PACKAGE)) return;
    AssetSystem* assets = AssetSystem::VX_GetInstance();
    m_ShaderPackage = assets->VX_LoadPackageData(SHADER_PACKAGE, DO_NOT_UNLOAD);
    if (!m_ShaderPackage) return;
    // Noted at load time: a later difference from the record's own serial means the record no
    // longer stands for this package.
    m_PackageSerial = m_ShaderPackage->serial();
    assets->VX_RetainRef(SHADER_PACKAGE);
}

// The pointer is borrowed from m_ShaderPackage and is null after a reload that fails. Once null it
// stays so until VX_OnStart loads again; lookups do not retry.
PackageData* ShaderManager::Package() {
    if (!m_ShaderPackage) return nullptr;
    // Clearing the asset system disposes every record, ours too, and a disposed record
    // may already serve another package: load ours again rather than read through it.
    if (m_ShaderPackage->isDispose() || m_ShaderPackage->serial() != m_PackageSerial) LoadPackage();
    return m_ShaderPackage.get();
}

// Expects a non-null shader. The cache key is the full name that was asked for. A kind already
// mapped keeps its first shader name, since emplace does not overwrite, and a shader without kinds
// gets no map entry at all.
void ShaderManager::Remember(const std::string& fullName, const std::shared_ptr<Pellor::Shader>& shader) {
    m_DicShareShader.Set(fullName, shader);
    if (shader->kinds().empty()) return;
    auto& kinds = m_DicMapShaderType[fullName];
    for (const Pellor::Shader::Kind& k : shader->kinds()) kinds.emplace(k.kind, k.shader);
}

// Misses are not cached: a name that fails now is searched for again on the next call.
std::shared_ptr<Pellor::Shader> ShaderManager::VX_Find(const std::string& shaderName) {
    if (const std::shared_ptr<Pellor::Shader>* cached = m_DicShareShader.Find(shaderName)) return *cached;
    std::shared_ptr<Pellor::Shader> shader;
    if (PackageData* package = Package()) {
        // "Game/GUI/UIPreview" has its last slash at index 8, so the package is asked for
        // "UIPreview". A name without a slash is used whole; one that ends in a slash leaves an
        // empty short name and goes straight to the engine.
        size_t slash = shaderName.rfind('/');
        std::string shortName = slash == std::string::npos ? shaderName : shaderName.substr(slash + 1);
        const std::shared_ptr<Pellor::Package>& pkg = package->package();
        if (!shortName.empty() && pkg && !pkg->isUnloaded() && pkg->Contains(shortName))
            shader = package->VX_LoadAsset<Pellor::Shader>(shortName);
    }
    if (!shader) shader = Pellor::Shader::Find(shaderName);
    if (shader) Remember(shaderName, shader);
    return shader;
}

std::shared_ptr<Pellor::Shader> ShaderManager::VX_FindWithType(const std::string& shaderName,
                                                               const std::string& typeName) {
    // Finding the shader brings its kinds into the map.
    if (!m_DicMapShaderType.contains(shaderName)) VX_Find(shaderName);
    // Two steps, shader name to kinds and kind to a second shader name; null when either is
    // missing. A cached shader that declares no kinds ends here on each call, after a VX_Find
    // answered from the cache.
    auto byShader = m_DicMapShaderType.find(shaderName);
    if (byShader == m_DicMapShaderType.end()) return nullptr;
    auto byType = byShader->second.find(typeName);
    if (byType == byShader->second.end()) return nullptr;
    std::string mapped = byType->second;  // the find below may add to the map
    return VX_Find(mapped);
}

// Points materials at the shader this manager finds under the name they already use. The shared
// materials themselves are changed, so other renderers using them see it too.
void ShaderManager::VX_ResetShader(Pellor::SceneObject* go) {
    if (!go || go->IsDestroying()) return;
    // Borrowed only after the early return above, so that return has no list to give back.
    std::vector<Pellor::Renderer*>& renderers = *ListCache<Pellor::Renderer*>::Acquire();
    go->GetComponentsInChildren<Pellor::Renderer>(false, renderers);
    for (Pellor::Renderer* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        for (const std::shared_ptr<Pellor::Material>& m : r->sharedMaterials()) {
            if (!m || !m->shader()) continue;
            // A shader that is found nowhere leaves the material as it is.
            if (std::shared_ptr<Pellor::Shader> s = VX_Find(m->shader()->name())) m->setShader(std::move(s));
        }
    }
    ListCache<Pellor::Renderer*>::Release(&renderers);
}

// The limit is set on the cached shader itself, so it reaches the materials that share it. A name
// that is not found is ignored without a log.
void ShaderManager::VX_SetShaderLOD(const std::string& shaderName, int32_t Lod) {
    if (std::shared_ptr<Pellor::Shader> s = VX_Find(shaderName)) s->setMaximumLOD(Lod);
}

// One material per name until the reset: callers get the same object, so a property set by one
// shows for the others. A failed lookup stores nothing, and the next call tries again.
std::shared_ptr<Pellor::Material> ShaderManager::VX_GetShareMaterial(const std::string& shaderName) {
    if (auto it = m_DicShareMaterial.find(shaderName); it != m_DicShareMaterial.end()) return it->second;
    std::shared_ptr<Pellor::Shader> shader = VX_Find(shaderName);
    if (!shader) {
        Debugger::VX_Error(fmt::format("GetShareMaterial Failed, Shader[{0}] is null", shaderName));
        return nullptr;
    }
    auto material = std::make_shared<Pellor::Material>(std::move(shader));
    material->setName(shaderName);
    m_DicShareMaterial.emplace(shaderName, material);
    return material;
}

// Makes a new material on each call and keeps no pointer to it, so changes to it stay with the
// caller. The shader beneath is still the cached, shared one.
std::shared_ptr<Pellor::Material> ShaderManager::VX_GetMaterial(const std::string& shaderName) {
    std::shared_ptr<Pellor::Shader> shader = VX_Find(shaderName);
    if (!shader) {
        Debugger::VX_Error(fmt::format("GetShareMaterial Failed, Shader[{0}] is null", shaderName));
        return nullptr;
    }
    auto material = std::make_shared<Pellor::Material>(std::move(shader));
    material->setName(shaderName);
    return material;
}

// With share true, the result is the material kept for that name and seen by its other users; with
// false, it is a separate one. Either way it is null, with an error logged, when the shader is not
// found.
std::shared_ptr<Pellor::Material> ShaderManager::Named(const char* shaderName, bool share) {
    return share ? VX_GetShareMaterial(shaderName) : VX_GetMaterial(shaderName);
}

std::shared_ptr<Pellor::Material> ShaderManager::VX_GetRayMaterial(bool share) {
    return Named("Game/Transparent/RayTransparent", share);
}
std::shared_ptr<Pellor::Material> ShaderManager::VX_GetUIZWMaterial(bool share) {
    return Named("Game/GUI/UIColorZW", share);
}
std::shared_ptr<Pellor::Material> ShaderManager::VX_GetUIModelMaterial(bool share) {
    return Named("Game/GUI/UIOpauqueMask", share);
}
std::shared_ptr<Pellor::Material> ShaderManager::VX_GetUIGreyMaterial(bool share) {
    return Named("Game/GUI/UIDefaultGrey", share);
}
std::shared_ptr<Pellor::Material> ShaderManager::VX_GetUIGreyMaterialText(bool share) {
    return Named("Game/GUI/UIDefaultGreyText", share);
}
std::shared_ptr<Pellor::Material> ShaderManager::VX_GetUIPreviewMaterial(bool share) {
    return Named("Game/GUI/UIPreview", share);
}

// Only this manager's references go: materials and shaders already handed out live on with their
// holders. A lookup after this fills the caches anew.
void ShaderManager::VX_OnReset() {
    m_DicShareMaterial.clear();
    m_DicShareShader = {};
    m_DicMapShaderType.clear();
    if (m_ShaderPackage) {
        // A record the asset system already disposed may serve another package by now.
        if (!m_ShaderPackage->isDispose() && m_ShaderPackage->serial() == m_PackageSerial)
            m_ShaderPackage->VX_Dispose(true);
        m_ShaderPackage.reset();
    }
    // The hook may be unset, and calling an empty std::function throws.
    if (s_ClearGhostCache) s_ClearGhostCache();
}

std::string ShaderManager::VX_GetShadersInfo() const {
    std::string* sb = StrBuilderCache::Acquire(256);
    *sb += "Shader Info: \n";
    // The shaders are used without a null check, which holds because VX_Find passes only found
    // ones to Remember.
    for (const auto& [name, shader] : m_DicShareShader)
        *sb += fmt::format("\t{0} | {1} | {2}\n", name, shader->isSupported(), shader->maximumLOD());
    return StrBuilderCache::GetStringAndRelease(sb);
}

// Each method is registered under a string, here its C++ name without the VX_, so renaming a C++
// method leaves the registered name as it was.
void ShaderManager::Describe(Pellor::Class<ShaderManager>& c) {
    c.Module("Varnix")
        .Implements<IOnStart, IOnReset>()
        .Method<&ShaderManager::VX_GetInstance>("GetInstance")
        .Method<&ShaderManager::VX_OnStart>("OnStart")
        .Method<&ShaderManager::VX_PreLoad>("PreLoad")
        .Method<&ShaderManager::VX_Find>("Find")
        .Method<&ShaderManager::VX_FindWithType>("FindWithType")
        .Method<&ShaderManager::VX_ResetShader>("ResetShader")
        .Method<&ShaderManager::VX_SetShaderLOD>("SetShaderLOD")
        .Method<&ShaderManager::VX_CheckShader>("CheckShader")
        .Method<&ShaderManager::VX_GetShader>("GetShader")
        .Method<&ShaderManager::VX_GetShareMaterial>("GetShareMaterial")
        .Method<&ShaderManager::VX_GetMaterial>("GetMaterial")
        .Method<&ShaderManager::VX_GetRayMaterial>("GetRayMaterial")
        .Method<&ShaderManager::VX_GetUIZWMaterial>("GetUIZWMaterial")
        .Method<&ShaderManager::VX_GetUIModelMaterial>("GetUIModelMaterial")
        .Method<&ShaderManager::VX_GetUIGreyMaterial>("GetUIGreyMaterial")
        .Method<&ShaderManager::VX_GetUIGreyMaterialText>("GetUIGreyMaterialText")
        .Method<&ShaderManager::VX_GetUIPreviewMaterial>("GetUIPreviewMaterial")
        .Method<&ShaderManager::VX_OnReset>("OnReset")
        .Method<&ShaderManager::VX_GetShadersInfo>("GetShadersInfo");
}
PELLOR_DEFINE_CLASS(ShaderManager)

}  // namespace Varnix
