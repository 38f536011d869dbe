/*
 * Ties a character's transform, engine controller and five parts together. Waking finds or adds
 * the controller, routes its contacts to the capsule and then wakes the parts, which receive this
 * object as their owner. The fixed step runs motion, animator and render in that order and stops
 * once the character is gone. A reset restores the model scale recorded at awake and then resets
 * the parts.
 */
#include "scene/avatar/AvatarController.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CharacterController.h"

namespace Varnix {

using Pellor::Vector3;

AvatarController::AvatarController() = default;

// The found child is cached in a checked handle, so a destroyed model leads to a new search. Null
// comes back only when the character has no transform.
Pellor::Transform* AvatarController::transModel() {
    if (Pellor::Transform* t = m_TransModel.Get()) return t;
    Pellor::Transform* root = transform();
    if (!root) return nullptr;
    // A root without a "model" child stands for its model, and the lookup is tried again.
    for (int i = 0; i < root->childCount(); ++i) {
        Pellor::Transform* c = root->GetChild(i);
        if (c && c->sceneObject() && c->sceneObject()->name() == "model") {
            m_TransModel = Pellor::Ref<Pellor::Transform>(c);
            return c;
        }
    }
    return root;
}

Vector3 AvatarController::modelForward() {
    Pellor::Transform* t = transModel();
    return t ? t->forward() : Vector3::forward();
}

// Needs a live transform. With a capsule height of 2 and center.y of 1 the result lies 2 * 0.5 + 1
// = 2 above the position.
Vector3 AvatarController::topPosition() const {
    return transform()->position() + Vector3{0, m_Capsule->topHeight(), 0};
}

// The capsule center is added along the world axes; it does not turn with the model.
Vector3 AvatarController::focusPosition() const { return transform()->position() + m_Capsule->center; }

// The angle is relative to the model's facing, so 0 gives modelForward() itself.
Vector3 AvatarController::VX_GetDegForward(float deg) { return Pellor::Quaternion::Euler(0, deg, 0) * modelForward(); }

void AvatarController::VX_Resize(float size) {
    m_Capsule->VX_Resize(size);
    transform()->setLocalScale(m_SourceScale * size);
}

bool AvatarController::VX_MoveController(Vector3 motion) {
    Pellor::CharacterController* cc = m_Controller.Get();
    if (!cc || !cc->isActiveAndEnabled()) return false;
    // A depth rather than a flag, because a contact script may move this same character again
    // inside the call; isInMove() stays true until the outermost move returns.
    ++m_MoveDepth;
    Pellor::Ref<AvatarController> self(this);
    cc->Move(motion);
    // The contacts ran scripts, which may have destroyed this character.
    if (AvatarController* a = self.Get()) --a->m_MoveDepth;
    return true;
}

void AvatarController::VX_OnAwake() {
    Pellor::CharacterController* cc = GetComponent<Pellor::CharacterController>();
    if (!cc) cc = sceneObject()->AddComponent<Pellor::CharacterController>();
    m_Controller = Pellor::Ref<Pellor::CharacterController>(cc);
    if (cc) {
        // The callback holds a checked handle instead of this, so a contact arriving after the
        // character is destroyed does nothing.
        cc->SetHitCallback([self = Pellor::Ref<AvatarController>(this)](const Pellor::ControllerColliderHit& hit) {
            if (AvatarController* a = self.Get()) a->m_Capsule->VX_OnCollisionHit(hit);
        });
    }
    // Recorded before anything resizes the character, since VX_OnReset writes this value back to
    // the model.
    if (Pellor::Transform* t = transModel()) m_SourceScale = t->localScale();
    m_Capsule->VX_OnAwake(this);
    m_MarkPoint->VX_OnAwake(this);
    m_Motion->VX_OnAwake(this);
    m_Animator->VX_OnAwake(this);
    m_Render->VX_OnAwake(this);
}

void AvatarController::VX_OnStart() { m_Capsule->setIsActive(true); }

void AvatarController::VX_OnSyncUpdate() {
    // Each part's step may run scripts that release or destroy the character.
    Pellor::Ref<AvatarController> self(this);
    m_Motion->VX_OnUpdate();
    // The handle is tested first: IsDestroying() reads this object, which may no longer exist
    // after the scripts ran.
    if (!self.Get() || IsDestroying()) return;
    m_Animator->VX_OnUpdate();
    if (!self.Get() || IsDestroying()) return;
    m_Render->VX_OnUpdate();
}

void AvatarController::VX_OnReset() {
    m_Uptr.clear();
    // The root is set before the model because transModel() may return the root itself; the
    // recorded scale then has to be the last one written.
    transform()->setLocalScale(Vector3{1, 1, 1});
    if (Pellor::Transform* t = transModel()) t->setLocalScale(m_SourceScale);
    m_Animator->VX_OnReset();
    m_MarkPoint->VX_OnReset();
    m_Motion->VX_OnReset();
    m_Render->VX_OnReset();
    m_Capsule->VX_OnReset();
    sceneObject()->setTag("Untagged");
}

void AvatarController::OnTriggerEnter(Pellor::Collider* other) {
    if (other && other->sceneObject()) m_Capsule->VX_OnTriggerEnter(other->sceneObject());
}

// The strings are the names that templates and scripts bind to, so renaming a C++ member must
// leave its string alone.
void AvatarController::Describe(Pellor::Class<AvatarController>& c) {
    using Self = AvatarController;
    c.Base<EntityObject>()
        .Implements<IOnAwake, IOnStart, IOnSyncUpdate, IOnReset>()
        .Module("Varnix")
        .Authored("m_Capsule", &Self::m_Capsule)
        .Authored("m_MarkPoint", &Self::m_MarkPoint)
        .Authored("m_Motion", &Self::m_Motion)
        .Authored("m_Animator", &Self::m_Animator)
        .Authored("m_Render", &Self::m_Render)
        .Property<&Self::capsule>("capsule")
        .Property<&Self::markPoint>("markPoint")
        .Property<&Self::motion>("motion")
        .Property<&Self::animator>("animator")
        .Property<&Self::render>("render")
        .Property<&Self::uptr, &Self::setUptr>("uptr")
        .Property<&Self::transAvatar>("transAvatar")
        .Property<&Self::transModel>("transModel")
        .Property<&Self::modelForward>("forward")
        .Property<&Self::topPosition>("topPosition")
        .Property<&Self::focusPosition>("focusPosition")
        .Property<&Self::height>("height")
        .Property<&Self::boundRange>("boundRange")
        .Method<&Self::VX_GetDegForward>("GetDegForward")
        .Method<&Self::VX_Resize>("Resize");
}
PELLOR_DEFINE_CLASS(AvatarController)

}  // namespace Varnix
