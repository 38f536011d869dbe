/*
 * Builds a quad as a child of the camera's object and blends the colour of its material over time.
 * VX_OnAwake has to succeed first, because the colour calls reach the quad through references that
 * it fills in last. VX_SetColor either paints at once or stores a fade, which VX_OnUpdate then
 * advances by the time step it is given. Whichever way a change ends, a target alpha of 0 switches
 * the object off, and any other alpha leaves it on.
 */
#include "scene/camera/ScreenMask.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "resources/ShaderManager.h"

namespace Varnix {

namespace {
constexpr const char* MASK_SHADER = "Game/Transparent/ScreenBlackMask";
constexpr int MASK_SORTING_ORDER = 32767;
constexpr float DEG2RAD = 0.017453292519943295f;
}  // namespace

Pellor::SceneObject* ScreenMask::maskObject() const { return m_Object.Get(); }
Pellor::MeshRenderer* ScreenMask::renderer() const { return m_Render.Get(); }

void ScreenMask::VX_OnAwake(Pellor::Camera* camera) {
    if (!camera) return;
    auto shader = ShaderManager::VX_GetInstance()->VX_Find(MASK_SHADER);
    if (!shader) return;  // no shader, no mask: the colour calls do nothing
    float z, hh, hw;
    if (camera->orthographic()) {
        z = camera->nearClipPlane() * 0.5f + m_OffsetZ;
        hh = camera->orthographicSize() + m_OffsetW;
        hw = camera->orthographicSize() * camera->aspect() + m_OffsetW;
    } else {
        // The half height follows the opening of the view at depth z, plus a margin against gaps
        // at the edges. With a near plane of 0.3 and a field of view of 60 degrees, z is 0.4 and
        // hh is 0.4 * tan(30) + 0.1, about 0.33.
        z = camera->nearClipPlane() + m_OffsetZ;
        hh = z * std::tan(camera->fieldOfView() * 0.5f * DEG2RAD) + m_OffsetW;
        hw = hh * camera->aspect() + m_OffsetW;
    }
    Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("ScreenMask");
    o->setLayer(camera->sceneObject()->layer());
    // The vertices below are in the camera's space, so the local pose must stay zero or the quad
    // shifts off the view.
    o->transform()->SetParent(camera->transform(), false);
    o->transform()->setLocalPosition({0, 0, 0});
    o->transform()->setLocalRotation(Pellor::Quaternion::identity());

    auto mesh = std::make_shared<Pellor::Mesh>();
    mesh->setVertices({{-hw, hh, z}, {-hw, -hh, z}, {hw, -hh, z}, {hw, hh, z}});
    mesh->setUV({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
    mesh->setTriangles({0, 2, 1, 0, 3, 2});
    mesh->RecalculateBounds();
    auto* filter = o->GetComponent<Pellor::MeshFilter>();
    if (!filter) filter = o->AddComponent<Pellor::MeshFilter>();
    filter->setSharedMesh(mesh);
    auto* render = o->GetComponent<Pellor::MeshRenderer>();
    if (!render) render = o->AddComponent<Pellor::MeshRenderer>();
    render->setSharedMaterial(std::make_shared<Pellor::Material>(shader));
    // Renderers sort by their order before their queue: the highest order keeps the mask over
    // sprites and effects that raise theirs.
    render->setSortingOrder(MASK_SORTING_ORDER);
    m_Object = o;
    m_Render = render;
}

void ScreenMask::VX_SetActive(bool value) {
    if (Pellor::SceneObject* o = m_Object.Get()) o->SetActive(value);
}

void ScreenMask::ApplyColor(Pellor::Color c) {
    if (Pellor::MeshRenderer* r = m_Render.Get())
        if (auto m = r->sharedMaterial()) m->setColor(c);
}

void ScreenMask::VX_SetColor(Pellor::Color source, Pellor::Color target, float duration) {
    if (!m_Render.Get()) return;
    // The negated test also sends NaN down the immediate path, along with zero and negative
    // durations. The source colour is then unused, and a running fade is cancelled so that it
    // can't paint over the target.
    if (!(duration > 0)) {
        ApplyColor(target);
        m_IsSmoothing = false;
        VX_SetActive(target.a != 0);
        return;
    }
    // Nothing is painted yet: the quad keeps its last colour until the next VX_OnUpdate.
    m_SourceColor = source;
    m_TargetColor = target;
    m_SmoothDuration = duration;
    m_SmoothTickbuff = 0;
    m_IsSmoothing = true;
    VX_SetActive(true);
}

void ScreenMask::VX_SetAplah(float source, float target, float duration) {
    Pellor::MeshRenderer* r = m_Render.Get();
    if (!r) return;
    // The red, green and blue come from the material as it is now, so a call in the middle of a
    // colour fade freezes the blend reached so far.
    Pellor::Color c = r->sharedMaterial() ? r->sharedMaterial()->color() : Pellor::Color{};
    VX_SetColor({c.r, c.g, c.b, source}, {c.r, c.g, c.b, target}, duration);
}

void ScreenMask::VX_OnUpdate(float dt) {
    if (!m_IsSmoothing || !m_Render.Get()) return;
    m_SmoothTickbuff += dt;
    // With a duration of 2, k is 0.25 after 0.5 seconds. The clamp makes a late frame land on
    // exactly 1, which the end test below relies on.
    float k = std::clamp(m_SmoothTickbuff / m_SmoothDuration, 0.0f, 1.0f);
    // NaN passes through the clamp and would never equal 1, so it is taken as the end of the fade.
    if (std::isnan(k)) k = 1;
    ApplyColor(m_SourceColor * (1 - k) + m_TargetColor * k);
    if (k == 1) {
        m_IsSmoothing = false;
        VX_SetActive(m_TargetColor.a != 0);
    }
}

}  // namespace Varnix
