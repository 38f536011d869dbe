// ScreenMask: a quad just in front of the scene camera, covering its view, whose colour
// fades from one value to another (a fade to black between scenes, a flash). It is built
// once, as the child "ScreenMask" of the camera's object, with the built-in mask shader
// that is drawn on top of everything. Owned by its SceneCamera; the scene owns the quad.
// Without the shader there is no quad and every call does nothing.
#pragma once

#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace Pellor {
class Camera;
class MeshRenderer;
class SceneObject;
}  // namespace Pellor

namespace Varnix {

class ScreenMask {
public:
    void VX_OnAwake(Pellor::Camera* camera);
    void VX_SetActive(bool value);
    void VX_SetColor(Pellor::Color source, Pellor::Color target, float duration);
    void VX_SetAplah(float source, float target, float duration);
    void VX_OnUpdate(float dt);

    Pellor::SceneObject* maskObject() const;
    Pellor::MeshRenderer* renderer() const;
    bool isSmoothing() const { return m_IsSmoothing; }

private:
    void ApplyColor(Pellor::Color c);
    Pellor::Ref<Pellor::SceneObject> m_Object;
    Pellor::Ref<Pellor::MeshRenderer> m_Render;
    float m_OffsetZ = 0.1f;
    float m_OffsetW = 0.1f;
    float m_SmoothDuration = 0;
    float m_SmoothTickbuff = 0;
    bool m_IsSmoothing = false;
    Pellor::Color m_SourceColor;
    Pellor::Color m_TargetColor;
};

}  // namespace Varnix
