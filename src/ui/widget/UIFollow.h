// UIFollow: keeps a UI element over a scene object, a name tag over a character. After each
// frame's updates, when the target has moved, it projects the target's position (plus an
// offset) through the scene's main camera onto the screen and back through the UI camera,
// and can shrink the element with distance. On a world-space canvas it sits on the point
// itself. Views own it through their templates; the target is only referred to, and a
// destroyed target counts as none.
#pragma once

#include "core/frame/Lifecycle.h"
#include "ui/base/UIObject.h"

namespace Pellor {
class Camera;
class Transform;
}  // namespace Pellor

namespace Varnix {

class UIFollow : public UIObject, public IOnReset {
    PELLOR_CLASS(UIFollow)
public:
    UIFollow() = default;

    bool useDistScale = false;
    bool worldSpace = false;
    float scaleFactor = 8;
    Pellor::Vector3 offset;

    void VX_SetTarget(Pellor::Transform* target);
    void VX_SetTarget(Pellor::SceneObject* target);
    void VX_SetTarget(IUIUpdate* ui);
    // Scripts: a transform, a scene object or a UI element; anything else drops the target.
    void ScriptSetTarget(const Pellor::Value& target);
    Pellor::Transform* target() const;
    // Over a world point once, without distance scaling and without a target.
    void VX_SetPosition(Pellor::Vector3 point);
    void VX_SetActive(bool active) override;
    // A scene object becomes the target; other values are ignored.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_OnReset() override;
    // Places the element over the target now.
    void VX_updaePlace();

    void Start() override;
    void LateUpdate() override;

private:
    Pellor::Camera* UICam();
    void Place(Pellor::Vector3 p, bool distScale);

    Pellor::Ref<Pellor::Transform> m_Target;
    Pellor::Vector3 m_LastTargetPos;
    Pellor::Ref<Pellor::Camera> m_UICamera;
    Pellor::Ref<Pellor::Transform> m_TransUICam;
    Pellor::Ref<Pellor::Transform> m_TransSelf;
};

}  // namespace Varnix
