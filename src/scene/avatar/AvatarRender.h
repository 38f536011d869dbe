// AvatarRender: the render part of a character. At awake it records every material of the
// character's mesh renderers (the renderer's own instances) with the render queue, main
// colour and shader it had then; scripts change shaders, queues, colours and properties on
// all of them at once, run timed colour and value bounces, emit after-images, and revert.
// Owned by its AvatarController; the after-image trail is made on first use.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"

namespace Pellor {
class Material;
class Shader;
class SkinnedMeshRenderer;
}  // namespace Pellor

namespace Varnix {

class AvatarController;
class GhostImageRender;

class AvatarRender : public Pellor::Object {
    PELLOR_CLASS(AvatarRender)
public:
    struct ReMaterialData {
        int32_t reQueue = 0;
        Pellor::Color reColor;
        std::shared_ptr<Pellor::Shader> reShader;
    };

    AvatarRender();
    ~AvatarRender() override;

    void VX_OnAwake(AvatarController* entity);
    void VX_SetTexture(const std::string& textureName);
    void VX_SetShader(const std::string& shaderName);
    void VX_SetShaderType(const std::string& typeName);
    void VX_SetQueue(int32_t value);
    void VX_SetColor(const std::string& name, Pellor::Color color);
    void VX_SetValue(const std::string& name, float value);
    void VX_SetVector(const std::string& name, Pellor::Vector3 vector);
    void VX_SetDarken(bool value);
    void VX_VX_SetGrey(bool value);
    void VX_SetTransparent(bool value);
    void VX_RevertShader();
    void VX_Revert();
    void VX_SetGhostImageAffter(float duration, float pval, Pellor::Color color);
    void VX_StopGhostImageAffter();
    void VX_CreateChostImage(float life, Pellor::Color color);
    void VX_CreateChostImage(float life, Pellor::Vector3 pos, Pellor::Color color);
    int VX_BounceColor(Pellor::Color target, Pellor::Color source, float duration, const std::string& colorName);
    int VX_BounceValue(float target, float source, float duration, const std::string& valueName);
    void VX_OnUpdate();
    void VX_OnReset();

    GhostImageRender* ghostImage();
    bool hasGhostImage() const { return m_GhostImage != nullptr; }
    bool isChanged() const { return m_IsChanged; }
    int materialCount() const { return static_cast<int>(m_ListMats.size()); }
    const std::vector<std::pair<std::shared_ptr<Pellor::Material>, ReMaterialData>>& materials() const {
        return m_ListMats;
    }
    Pellor::SkinnedMeshRenderer* bodySkinnedMesh() const;

private:
    static Pellor::Routine VX_IBounceColor(Pellor::Ref<AvatarRender> self, Pellor::Color target, Pellor::Color source,
                                           float duration, std::string colorName);
    static Pellor::Routine VX_IBounceValue(Pellor::Ref<AvatarRender> self, float target, float source, float duration,
                                           std::string valueName);
    bool OwnerActive() const;

    // In the order the materials were recorded.
    std::vector<std::pair<std::shared_ptr<Pellor::Material>, ReMaterialData>> m_ListMats;
    Pellor::Ref<AvatarController> m_Avatar;
    bool m_IsChanged = false;
    std::unique_ptr<GhostImageRender> m_GhostImage;
    Pellor::Ref<Pellor::SkinnedMeshRenderer> m_BodySkinnedMesh;
};

}  // namespace Varnix
