// AvatarCapsule: the collision part of a character. It sizes the character's engine
// controller from its authored capsule, reports trigger entries and controller contacts to
// the scripts (messages 101, 102, 105) and pushes the characters it walks into. Owned by
// its AvatarController; scripts hold a checked handle.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"

namespace Pellor {
class CharacterController;
class Collider;
class SceneObject;
struct ControllerColliderHit;
}  // namespace Pellor

namespace Varnix {

class AvatarController;

class AvatarCapsule : public Pellor::Object {
    PELLOR_CLASS(AvatarCapsule)
public:
    // A new capsule with this one's shape; everything else at its initial value.
    std::unique_ptr<AvatarCapsule> VX_Copy() const;
    void VX_OnAwake(AvatarController* avatar);
    void VX_Resize(float size);
    void VX_OnReset();
    void VX_OnTriggerEnter(Pellor::SceneObject* triTarget);
    void VX_OnCollisionHit(const Pellor::ControllerColliderHit& hit);

    Pellor::Collider* collider() const;
    bool activeTriggerCollision() const { return m_ActiveTriggerCollision; }
    void setActiveTriggerCollision(bool v) { m_ActiveTriggerCollision = v; }
    bool activeCollider() const;
    void setActiveCollider(bool v);
    float collisionrRate() const { return m_CollisionrRate; }
    void setCollisionrRate(float v) { m_CollisionrRate = v; }
    bool isActive() const { return m_IsActive; }
    void setIsActive(bool v);
    float topHeight() const { return height * 0.5f + center.y; }
    float centerHeight() const { return center.y; }
    float size() const { return m_Size; }
    float lastCollisionTime() const { return m_LastCollisionTime; }

    Pellor::Vector3 center;
    float radius = 0.5f;
    float height = 1;
    float boundRadius = 0.5f;
    std::string collisionMask = "Player;Monster";
    float pushFactor = 2;

private:
    bool VX_CheckCollisionIntervalTime();
    Pellor::CharacterController* Controller() const;
    void ApplyShape();

    Pellor::Ref<Pellor::CharacterController> m_Collider;
    Pellor::Ref<AvatarController> m_Avatar;
    bool m_IsActive = true;
    float m_Size = 1;
    float m_SourceRadius = 0.5f;
    float m_SourceBoundRadius = 0.5f;
    float m_SourceHeight = 0.5f;
    Pellor::Vector3 m_SourceCenter;
    float m_LastCollisionTime = 0;
    float m_CollisionrRate = 0.25f;
    bool m_ActiveTriggerCollision = true;
};

}  // namespace Varnix
