// ShaderManager: manager #9. Finds shaders by their full names ("Game/GUI/UIPreview"),
// first in the game's shader package (where a shader is stored under the part after the
// last "/") and then among the engine's own, and caches those it finds. It hands out one
// shared material per shader name, fresh materials, and the named materials of the UI
// and the effects. Its start call loads and retains the shader package; its reset forgets
// everything and disposes the package record.
//
// The type map (shader name -> kind such as "Grey" -> shader name) is filled from the
// shaders themselves: each shader found brings the kinds it declares. The manager owns
// its caches; materials and shaders are shared with whoever takes them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/data/InsertionMap.h"
#include "core/frame/HandleSingleton.h"
#include "resources/PackageData.h"

namespace Pellor {
class Material;
class SceneObject;
class Shader;
}  // namespace Pellor

namespace Varnix {

class ShaderManager : public HandleSingleton<ShaderManager>, public IOnStart, public IOnReset {
    PELLOR_CLASS(ShaderManager)
public:
    static constexpr const char* SHADER_PACKAGE = "shader_package";

    // Empties the after-images' shared mesh pool at reset; set by the application once the
    // after-images exist, empty until then.
    static inline std::function<void()> s_ClearGhostCache;

    void VX_OnStart() override;
    void VX_OnReset() override;

    std::shared_ptr<Pellor::Shader> VX_Find(const std::string& shaderName);
    std::shared_ptr<Pellor::Shader> VX_GetShader(const std::string& shaderName) { return VX_Find(shaderName); }
    bool VX_PreLoad(const std::string& shaderName) { return VX_Find(shaderName) != nullptr; }
    bool VX_CheckShader(const std::string& shaderName) { return VX_Find(shaderName) != nullptr; }
    std::shared_ptr<Pellor::Shader> VX_FindWithType(const std::string& shaderName, const std::string& typeName);
    void VX_ResetShader(Pellor::SceneObject* go);
    void VX_SetShaderLOD(const std::string& shaderName, int32_t Lod);

    std::shared_ptr<Pellor::Material> VX_GetShareMaterial(const std::string& shaderName);
    std::shared_ptr<Pellor::Material> VX_GetMaterial(const std::string& shaderName);
    std::shared_ptr<Pellor::Material> VX_GetRayMaterial(bool share);
    std::shared_ptr<Pellor::Material> VX_GetUIZWMaterial(bool share);
    std::shared_ptr<Pellor::Material> VX_GetUIModelMaterial(bool share);
    std::shared_ptr<Pellor::Material> VX_GetUIGreyMaterial(bool share);
    std::shared_ptr<Pellor::Material> VX_GetUIGreyMaterialText(bool share);
    std::shared_ptr<Pellor::Material> VX_GetUIPreviewMaterial(bool share);

    std::string VX_GetShadersInfo() const;

    // Tests and the debug board.
    bool hasPackage() const { return m_ShaderPackage != nullptr; }
    int cachedShaderCount() const { return static_cast<int>(m_DicShareShader.size()); }

private:
    friend class HandleSingleton<ShaderManager>;
    ShaderManager() = default;

    std::shared_ptr<Pellor::Material> Named(const char* shaderName, bool share);
    // The held package record, loaded again when the asset system disposed it meanwhile.
    PackageData* Package();
    void LoadPackage();
    void Remember(const std::string& fullName, const std::shared_ptr<Pellor::Shader>& shader);

    std::unordered_map<std::string, std::shared_ptr<Pellor::Material>> m_DicShareMaterial;
    // Walked in the order shaders were found, which the debug text shows.
    InsertionMap<std::shared_ptr<Pellor::Shader>> m_DicShareShader;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> m_DicMapShaderType;
    std::shared_ptr<PackageData> m_ShaderPackage;
    uint32_t m_PackageSerial = 0;
};

}  // namespace Varnix
