/*
 * Keeps a character's collision shape in step with its size and turns its contacts into messages.
 * VX_OnAwake records the authored shape and binds the avatar's character controller, which
 * VX_Resize then updates from that record. Trigger and collision contacts are filtered by tag, and
 * collisions also by a minimum interval, before a message is sent; a hit on another character
 * controller can push it first. Moves and messages may run scripts, so objects are held through
 * references and checked again after a push.
 */
#include "scene/avatar/AvatarCapsule.h"

#include <cmath>

#include "core/math/MathX.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CharacterController.h"
#include "scene/avatar/AvatarController.h"

namespace Varnix {

using Pellor::Vector3;

// Carries over only the four shape values; the copy has no avatar or collider until its own
// VX_OnAwake.
std::unique_ptr<AvatarCapsule> AvatarCapsule::VX_Copy() const {
    auto c = std::make_unique<AvatarCapsule>();
    c->center = center;
    c->radius = radius;
    c->height = height;
    c->boundRadius = boundRadius;
    return c;
}

Pellor::CharacterController* AvatarCapsule::Controller() const { return m_Collider.Get(); }
Pellor::Collider* AvatarCapsule::collider() const { return m_Collider.Get(); }

void AvatarCapsule::ApplyShape() {
    Pellor::CharacterController* cc = Controller();
    if (!cc) return;
    cc->setHeight(height);
    cc->setCenter(center);
    cc->setRadius(radius);
}

void AvatarCapsule::VX_OnAwake(AvatarController* avatar) {
    m_Avatar = Pellor::Ref<AvatarController>(avatar);
    // Kept so that resizing starts from the authored shape and does not build up: a radius of 0.5
    // becomes 1 at size 2 and then 0.75 at size 1.5.
    m_SourceRadius = radius;
    m_SourceHeight = height;
    m_SourceBoundRadius = boundRadius;
    m_SourceCenter = center;
    m_Collider = Pellor::Ref<Pellor::CharacterController>(avatar ? avatar->controller() : nullptr);
    ApplyShape();
    if (Pellor::CharacterController* cc = Controller()) cc->setEnabled(m_IsActive);
}

void AvatarCapsule::VX_Resize(float size) {
    // Sizes closer than 0.001 to the present one are skipped, so repeated calls do not touch the
    // collider.
    if (!std::isfinite(size) || std::fabs(m_Size - size) < 0.001f) return;
    m_Size = size;
    radius = m_SourceRadius * size;
    height = m_SourceHeight * size;
    boundRadius = m_SourceBoundRadius * size;
    center = m_SourceCenter * size;
    ApplyShape();
}

void AvatarCapsule::VX_OnReset() {
    VX_Resize(1);
    m_LastCollisionTime = 0;
}

bool AvatarCapsule::activeCollider() const {
    Pellor::CharacterController* cc = Controller();
    return cc && cc->enabled();
}

void AvatarCapsule::setActiveCollider(bool v) {
    if (Pellor::CharacterController* cc = Controller()) cc->setEnabled(v);
}

// Unlike setActiveCollider, this remembers the choice, so a value set before VX_OnAwake is applied
// there.
void AvatarCapsule::setIsActive(bool v) {
    m_IsActive = v;
    if (Pellor::CharacterController* cc = Controller()) cc->setEnabled(v);
}

void AvatarCapsule::VX_OnTriggerEnter(Pellor::SceneObject* triTarget) {
    AvatarController* avatar = m_Avatar.Get();
    if (!m_ActiveTriggerCollision || !avatar || !triTarget) return;
    if (avatar->sceneObject()->tag() == triTarget->tag()) return;
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_AVATAR_TRIGGER,
                                             Pellor::ValueList{Pellor::Value(avatar), Pellor::Value(triTarget)});
}

// One interval serves all objects touched: after an accepted hit, others within m_CollisionrRate
// are dropped, whatever they touch. The time is stored only on acceptance, so dropped hits do not
// extend the wait.
bool AvatarCapsule::VX_CheckCollisionIntervalTime() {
    float now = GTime::FixedTime();
    if (std::fabs(now - m_LastCollisionTime) < m_CollisionrRate) return false;
    m_LastCollisionTime = now;
    return true;
}

void AvatarCapsule::VX_OnCollisionHit(const Pellor::ControllerColliderHit& hit) {
    if (!m_ActiveTriggerCollision) return;
    AvatarController* avatar = m_Avatar.Get();
    Pellor::Collider* hitCollider = hit.collider.Get();
    if (!avatar || !hitCollider || !hitCollider->sceneObject()) return;
    Pellor::SceneObject* obj = hitCollider->sceneObject();
    const std::string& tag = obj->tag();
    // Tested before the interval, so that standing on the ground does not use it up and hide real
    // hits.
    if (tag == "Ground") return;
    if (!VX_CheckCollisionIntervalTime()) return;
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    // Obstacles are reported with the contact point and skip the tag comparison, the mask and the
    // push.
    if (tag == "Block" || tag == "Unwalk") {
        bus->VX_Send(DefineEvent::E_AVATAR_BLOCK,
                     Pellor::ValueList{Pellor::Value(avatar), Pellor::Value(obj), Pellor::Value(hit.point)});
        return;
    }
    if (avatar->sceneObject()->tag() == tag) return;
    if (!GHelper::VX_CheckStringMask(collisionMask, tag, ';')) return;
    if (auto* other = dynamic_cast<Pellor::CharacterController*>(hitCollider)) {
        Vector3 dir = MathX::VX_Foward(avatar->position(), other->transform()->position());
        // Without its height part the push stays horizontal. After normalizing, a pushFactor of 2
        // and a step of 0.02 seconds move the other character by 0.04.
        dir.y = 0;
        Vector3 motion = dir.normalized() * pushFactor * GTime::RunDeltaTime();
        Pellor::Ref<Pellor::SceneObject> target(obj);
        if (auto* pushed = obj->GetComponent<AvatarController>()) {
            // A character that is inside its own move (it is pushing us) ignores the push.
            if (!pushed->isInMove()) pushed->VX_MoveController(motion);
        } else {
            other->Move(motion);
        }
        // The pushed character's contacts ran scripts.
        avatar = m_Avatar.Get();
        obj = target.Get();
        if (!avatar || !obj) return;
    }
    bus->VX_Send(DefineEvent::E_AVATAR_COLLISION, Pellor::ValueList{Pellor::Value(avatar), Pellor::Value(obj)});
}

void AvatarCapsule::Describe(Pellor::Class<AvatarCapsule>& c) {
    using Self = AvatarCapsule;
    c.Module("Varnix")
        .Field("center", &Self::center)
        .Field("radius", &Self::radius)
        .Field("height", &Self::height)
        .Field("boundRadius", &Self::boundRadius)
        .Field("collisionMask", &Self::collisionMask)
        .Field("pushFactor", &Self::pushFactor)
        .Property<&Self::activeTriggerCollision, &Self::setActiveTriggerCollision>("activeTriggerCollision")
        .Property<&Self::activeCollider, &Self::setActiveCollider>("activeCollider")
        .Property<&Self::collisionrRate, &Self::setCollisionrRate>("collisionrRate")
        .Property<&Self::isActive, &Self::setIsActive>("isActive")
        .Property<&Self::topHeight>("topHeight")
        .Property<&Self::centerHeight>("centerHeight")
        .Method<&Self::VX_Resize>("Resize")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(AvatarCapsule)

}  // namespace Varnix
