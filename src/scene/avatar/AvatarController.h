// AvatarController: a character in the scene, one pooled entity made by asset name and
// driven by the entity system. It owns its five parts (capsule, mark points, motion,
// animator, render), which are authored with the character's template, wires them at
// awake, forwards the fixed step to motion, animator and render, and resets them all when
// the character goes back to the pool. The scene owns the object; the entity system its
// place in the active list or the pool; scripts hold checked handles to it and its parts.
#pragma once

#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"
#include "resources/EntityObject.h"
#include "scene/avatar/AvatarAnimator.h"
#include "scene/avatar/AvatarCapsule.h"
#include "scene/avatar/AvatarMarkPoint.h"
#include "scene/avatar/AvatarMotion.h"
#include "scene/avatar/AvatarPart.h"
#include "scene/avatar/AvatarRender.h"

namespace Pellor {
class CharacterController;
class Collider;
class Transform;
}  // namespace Pellor

namespace Varnix {

class AvatarController : public EntityObject, public IOnAwake, public IOnStart, public IOnSyncUpdate, public IOnReset {
    PELLOR_CLASS(AvatarController)
public:
    AvatarController();

    AvatarCapsule* capsule() const { return m_Capsule.get(); }
    AvatarMarkPoint* markPoint() const { return m_MarkPoint.get(); }
    AvatarMotion* motion() const { return m_Motion.get(); }
    AvatarAnimator* animator() const { return m_Animator.get(); }
    AvatarRender* render() const { return m_Render.get(); }
    Pellor::CharacterController* controller() const { return m_Controller.Get(); }
    const std::string& uptr() const { return m_Uptr; }
    void setUptr(std::string v) { m_Uptr = std::move(v); }
    Pellor::Transform* transAvatar() const { return transform(); }
    Pellor::Transform* transModel();
    Pellor::Vector3 modelForward();
    Pellor::Vector3 topPosition() const;
    Pellor::Vector3 focusPosition() const;
    float height() const { return m_Capsule->height; }
    float boundRange() const { return m_Capsule->boundRadius; }

    Pellor::Vector3 VX_GetDegForward(float deg);
    void VX_Resize(float size);

    // One move of the engine controller, which reports its contacts inside the call. While
    // a move runs, pushes from the characters it meets are ignored (mutual pushes would
    // otherwise nest without end). False when there is no enabled controller.
    bool VX_MoveController(Pellor::Vector3 motion);
    bool isInMove() const { return m_MoveDepth > 0; }

    void VX_OnAwake() override;
    void VX_OnStart() override;
    void VX_OnSyncUpdate() override;
    void VX_OnReset() override;
    void OnTriggerEnter(Pellor::Collider* other) override;

private:
    AvatarPart<AvatarCapsule> m_Capsule;
    AvatarPart<AvatarMarkPoint> m_MarkPoint;
    AvatarPart<AvatarMotion> m_Motion;
    AvatarPart<AvatarAnimator> m_Animator;
    AvatarPart<AvatarRender> m_Render;
    Pellor::Ref<Pellor::Transform> m_TransModel;
    Pellor::Ref<Pellor::CharacterController> m_Controller;
    std::string m_Uptr;
    Pellor::Vector3 m_SourceScale{1, 1, 1};
    int m_MoveDepth = 0;
};

}  // namespace Varnix
