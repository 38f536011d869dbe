/*
 * Applies look changes to a character by looping over one shared list, m_ListMats, which
 * VX_OnAwake has to fill before the setters can reach a material. The shader, queue and colour
 * setters also mark the object as changed, and VX_Revert reads that mark to decide whether to
 * write the recorded values back. The two bounces run as coroutines that go through the same
 * setters frame by frame. After-images take a separate path: a GhostImageRender made on demand is
 * given the body mesh, a position and the model's rotation.
 */
#include "scene/avatar/AvatarRender.h"

#include <cmath>
#include <numbers>

#include "core/collections/Caches.h"
#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/avatar/AvatarController.h"
#include "scene/ghost/GhostImageRender.h"

namespace Varnix {

using Pellor::Color;
using Pellor::Vector3;

// Defined here, where GhostImageRender is a complete type: the header only declares it, and a
// unique_ptr cannot delete an incomplete type.
AvatarRender::AvatarRender() = default;
AvatarRender::~AvatarRender() = default;

// The owner is stored first, so m_Avatar is set even when the check below fails and no material is
// recorded. Running this again rebuilds the list from the materials' present state, which then
// becomes what VX_Revert goes back to.
void AvatarRender::VX_OnAwake(AvatarController* entity) {
    m_Avatar = Pellor::Ref<AvatarController>(entity);
    if (!entity || !entity->sceneObject()) {
        Debugger::VX_Error("AvatarRender need AvatarController Component Instance");
        return;
    }
    m_ListMats.clear();
    // The list is borrowed from a cache and goes back through Release at the end; a new return in
    // between would have to release it too.
    std::vector<Pellor::Renderer*>& renderers = *ListCache<Pellor::Renderer*>::Acquire();
    entity->sceneObject()->GetComponentsInChildren<Pellor::Renderer>(true, renderers);
    for (Pellor::Renderer* r : renderers) {
        auto* skinned = dynamic_cast<Pellor::SkinnedMeshRenderer*>(r);
        // Other kinds of renderer are left out: their materials are not recorded, so the setters
        // pass them by.
        if (!skinned && !dynamic_cast<Pellor::MeshRenderer*>(r)) continue;
        // The first skinned mesh found becomes the body that after-images are taken from; later
        // ones add only their materials.
        if (skinned && !m_BodySkinnedMesh.Get()) m_BodySkinnedMesh = Pellor::Ref<Pellor::SkinnedMeshRenderer>(skinned);
        // The renderer's own instances: changes reach this character only.
        for (const std::shared_ptr<Pellor::Material>& m : r->materials())
            if (m) m_ListMats.push_back({m, ReMaterialData{m->renderQueue(), m->color(), m->shader()}});
    }
    ListCache<Pellor::Renderer*>::Release(&renderers);
}

// A mesh that is being destroyed counts as absent, so callers have only null to deal with.
Pellor::SkinnedMeshRenderer* AvatarRender::bodySkinnedMesh() const {
    Pellor::SkinnedMeshRenderer* s = m_BodySkinnedMesh.Get();
    return s && !s->IsDestroying() ? s : nullptr;
}

// Creates the trail on the first call. Code that only stops, updates or resets it tests
// m_GhostImage instead, so a character without after-images does not get one by accident.
GhostImageRender* AvatarRender::ghostImage() {
    if (!m_GhostImage) m_GhostImage = std::make_unique<GhostImageRender>();
    return m_GhostImage.get();
}

void AvatarRender::VX_SetTexture(const std::string& textureName) {
    std::shared_ptr<Pellor::Texture2D> tex = TextureManager::VX_GetInstance()->VX_LoadTexture(textureName);
    if (!tex) return;
    for (auto& [m, data] : m_ListMats) {
        // The try sits inside the loop, so a material that throws is logged and the rest still get
        // the texture.
        try {
            m->setMainTexture(tex);
        } catch (const std::exception& e) {
            Debugger::VX_Exception(e);
        }
    }
}

void AvatarRender::VX_SetShader(const std::string& shaderName) {
    // Marked before the lookup, so a name that finds nothing also counts as a change; VX_Revert
    // then merely writes the recorded values again.
    m_IsChanged = true;
    std::shared_ptr<Pellor::Shader> s = ShaderManager::VX_GetInstance()->VX_Find(shaderName);
    // A shader found nowhere leaves the materials as they are.
    if (!s) return;
    for (auto& [m, data] : m_ListMats)
        if (m->shader()) m->setShader(s);
}

void AvatarRender::VX_SetShaderType(const std::string& typeName) {
    m_IsChanged = true;
    ShaderManager* sm = ShaderManager::VX_GetInstance();
    // The variant is looked up per material, because the materials of one character may use
    // different shaders.
    for (auto& [m, data] : m_ListMats) {
        if (!m->shader()) continue;
        // A material whose shader has no variant of that type keeps its shader.
        if (std::shared_ptr<Pellor::Shader> s = sm->VX_FindWithType(m->shader()->name(), typeName))
            m->setShader(std::move(s));
    }
}

void AvatarRender::VX_SetQueue(int32_t value) {
    m_IsChanged = true;
    for (auto& [m, data] : m_ListMats) m->setRenderQueue(value);
}

void AvatarRender::VX_SetColor(const std::string& name, Color color) {
    m_IsChanged = true;
    for (auto& [m, data] : m_ListMats) m->SetColor(name, color);
}

void AvatarRender::VX_SetValue(const std::string& name, float value) {
    for (auto& [m, data] : m_ListMats) m->SetFloat(name, value);
}

void AvatarRender::VX_SetVector(const std::string& name, Vector3 vector) {
    for (auto& [m, data] : m_ListMats) m->SetVector(name, Pellor::Vector4(vector.x, vector.y, vector.z, 0));
}

void AvatarRender::VX_SetDarken(bool value) {
    VX_SetColor("_Color", value ? Color(0.4f, 0.4f, 0.4f, 1) : Color(1, 1, 1, 1));
}

void AvatarRender::VX_VX_SetGrey(bool value) {
    if (value)
        VX_SetShaderType("Grey");
    else
        VX_RevertShader();
}

void AvatarRender::VX_SetTransparent(bool value) {
    if (value)
        VX_SetShaderType("Transparent");
    else
        VX_RevertShader();
}

// Restores the shader alone. Queue, colour and the change mark stay as they are, so a later
// VX_Revert still does its full work.
void AvatarRender::VX_RevertShader() {
    for (auto& [m, data] : m_ListMats) m->setShader(data.reShader);
}

// Covers just the three recorded things; textures, values and vectors keep what was last set. The
// mark stays set here, so a second call writes again until VX_OnReset clears it.
void AvatarRender::VX_Revert() {
    if (!m_IsChanged) return;
    for (auto& [m, data] : m_ListMats) {
        m->setShader(data.reShader);
        m->setRenderQueue(data.reQueue);
        m->setColor(data.reColor);
    }
}

void AvatarRender::VX_SetGhostImageAffter(float duration, float pval, Color color) {
    GhostImageRender* g = ghostImage();
    g->VX_SetColor(color);
    g->VX_Show(duration, pval);
}

void AvatarRender::VX_StopGhostImageAffter() {
    if (m_GhostImage) m_GhostImage->VX_Close();
}

void AvatarRender::VX_CreateChostImage(float life, Color color) {
    AvatarController* a = m_Avatar.Get();
    if (!a || !a->transform()) return;
    VX_CreateChostImage(life, a->position(), color);
}

// The position is the caller's, but the rotation is the model's present one, so an image can be
// left somewhere the character does not stand.
void AvatarRender::VX_CreateChostImage(float life, Vector3 pos, Color color) {
    AvatarController* a = m_Avatar.Get();
    if (!a || !a->transform()) return;
    GhostImageRender* g = ghostImage();
    Pellor::Quaternion rot = a->transModel()->rotation();
    g->VX_Add(bodySkinnedMesh(), pos, rot, life, color);
}

bool AvatarRender::OwnerActive() const {
    AvatarController* a = m_Avatar.Get();
    return a && !a->IsDestroying() && a->sceneObject() && a->sceneObject()->activeInHierarchy();
}

// Returns 0 and starts nothing while the character is missing or inactive in the scene; otherwise
// returns what VX_AddCoroutine gives.
int AvatarRender::VX_BounceColor(Color target, Color source, float duration, const std::string& colorName) {
    if (!OwnerActive()) return 0;
    return FrameHandle::VX_AddCoroutine(
        VX_IBounceColor(Pellor::Ref<AvatarRender>(this), target, source, duration, colorName), false);
}

int AvatarRender::VX_BounceValue(float target, float source, float duration, const std::string& valueName) {
    if (!OwnerActive()) return 0;
    return FrameHandle::VX_AddCoroutine(
        VX_IBounceValue(Pellor::Ref<AvatarRender>(this), target, source, duration, valueName), false);
}

// Swings from source to target and back along half a sine wave: with duration 2, the weight is
// about 0.71 at t = 0.5, 1 at t = 1 and about 0 at t = 2. The handle and the name are taken by
// value, because the routine outlives the call that started it.
Pellor::Routine AvatarRender::VX_IBounceColor(Pellor::Ref<AvatarRender> self, Color target, Color source,
                                              float duration, std::string colorName) {
    // A duration that is no number ends at once rather than never.
    if (!std::isfinite(duration)) duration = 0;
    float t = 0;
    for (;;) {
        // Fetched again after each wait, since the object may be gone by the next frame.
        AvatarRender* r = self.Get();
        if (!r) co_return;
        // Tested before time advances, so the frame that reaches the end is still blended and the
        // next one writes source exactly, free of the sine's rounding. A zero duration lands here
        // at once.
        if (t >= duration) {
            r->VX_SetColor(colorName, source);
            co_return;
        }
        t += GTime::RunDeltaTime();
        float w = std::sin(Pellor::Mathf::Clamp01(duration > 0 ? t / duration : 1) * std::numbers::pi_v<float>);
        r->VX_SetColor(colorName, Color(source.r + (target.r - source.r) * w, source.g + (target.g - source.g) * w,
                                        source.b + (target.b - source.b) * w, source.a + (target.a - source.a) * w));
        co_await Pellor::NextFrame{};
    }
}

Pellor::Routine AvatarRender::VX_IBounceValue(Pellor::Ref<AvatarRender> self, float target, float source,
                                              float duration, std::string valueName) {
    if (!std::isfinite(duration)) duration = 0;
    float t = 0;
    for (;;) {
        AvatarRender* r = self.Get();
        if (!r) co_return;
        if (t >= duration) {
            r->VX_SetValue(valueName, source);
            co_return;
        }
        t += GTime::RunDeltaTime();
        // Unlike the colour bounce, this one starts near the target: the cosine falls from 1 to 0
        // at half the duration, and the outer clamp holds it at 0 from there. With source 0,
        // target 10 and duration 2, t = 0.5 gives about 7.1, and from t = 1 on the value stays 0.
        float w = Pellor::Mathf::Clamp01(
            std::cos(Pellor::Mathf::Clamp01(duration > 0 ? t / duration : 1) * std::numbers::pi_v<float>));
        r->VX_SetValue(valueName, source + (target - source) * w);
        co_await Pellor::NextFrame{};
    }
}

void AvatarRender::VX_OnUpdate() {
    AvatarController* a = m_Avatar.Get();
    if (!a || !a->transform() || !m_GhostImage) return;
    Pellor::Quaternion rot = a->transModel()->rotation();
    m_GhostImage->VX_OnUpdate(bodySkinnedMesh(), a->position(), rot);
}

// The order matters: VX_Revert returns early when m_IsChanged is false, so the mark is cleared
// only after it has run.
void AvatarRender::VX_OnReset() {
    VX_Revert();
    m_IsChanged = false;
    if (m_GhostImage) m_GhostImage->VX_OnReset();
}

// Script names drop the VX_ prefix. CreateChostImage is registered twice, and the casts pick the
// overload each entry stands for.
void AvatarRender::Describe(Pellor::Class<AvatarRender>& c) {
    using Self = AvatarRender;
    using C = Pellor::Color;
    c.Module("Varnix")
        .Property<&Self::isChanged>("isChanged")
        .Method<&Self::VX_SetTexture>("SetTexture")
        .Method<&Self::VX_SetShader>("SetShader")
        .Method<&Self::VX_SetShaderType>("SetShaderType")
        .Method<&Self::VX_SetQueue>("SetQueue")
        .Method<&Self::VX_SetColor>("SetColor")
        .Method<&Self::VX_SetValue>("SetValue")
        .Method<&Self::VX_SetVector>("SetVector")
        .Method<&Self::VX_SetDarken>("SetDarken")
        .Method<&Self::VX_VX_SetGrey>("SetGrey")
        .Method<&Self::VX_SetTransparent>("SetTransparent")
        .Method<&Self::VX_RevertShader>("RevertShader")
        .Method<&Self::VX_Revert>("Revert")
        .Method<&Self::VX_SetGhostImageAffter>("SetGhostImageAffter")
        .Method<&Self::VX_StopGhostImageAffter>("StopGhostImageAffter")
        .Method<static_cast<void (Self::*)(float, C)>(&Self::VX_CreateChostImage)>("CreateChostImage")
        .Method<static_cast<void (Self::*)(float, Vector3, C)>(&Self::VX_CreateChostImage)>("CreateChostImage")
        .Method<&Self::VX_BounceColor>("BounceColor")
        .Method<&Self::VX_BounceValue>("BounceValue")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(AvatarRender)

}  // namespace Varnix
