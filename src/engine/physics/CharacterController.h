// CharacterController: a capsule that a character moves through the world. It ignores its
// transform's scale and rotation (the capsule stands upright), and is itself a collider that
// rays, triggers and other controllers meet. A move starts from the transform's present
// position, sweeps and slides along what it meets without gravity, writes the transform, then
// reports every contact to the hit callback, inside the call. What the capsule overlaps deeply
// when the move begins (a capsule half below the ground) neither blocks nor deflects it, and
// triggers never block it. A component: the scene owns it; hold a Ref.
#pragma once

#include <functional>
#include <vector>

#include "engine/physics/Collider.h"

namespace Pellor {

class CharacterController;

// One contact of a move, reported after its sweep.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    Vector3 moveDirection;  // of the whole move
    float moveLength = 0;   // how far the move went
};

class CharacterController : public Collider {
    PELLOR_CLASS(CharacterController)
public:
    enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

    float radius() const { return m_Radius; }
    void setRadius(float r);
    float height() const { return m_Height; }
    void setHeight(float h);
    // Degrees from the vertical beyond which a surface is a wall, 0..180.
    float slopeLimit() const { return m_SlopeLimit; }
    void setSlopeLimit(float d);
    float stepOffset() const { return m_StepOffset; }
    void setStepOffset(float s);
    // The gap the capsule keeps from what it meets.
    float skinWidth() const { return m_SkinWidth; }
    void setSkinWidth(float s);

    // Moves by `motion` and returns the CollisionFlags of the contacts. An object that is not
    // active, a disabled controller or a motion that is not finite does not move.
    int Move(Vector3 motion);
    bool isGrounded() const { return (m_Flags & Below) != 0; }
    int collisionFlags() const { return m_Flags; }
    // The last move's displacement over the frame time.
    Vector3 velocity() const { return m_Velocity; }

    // Called once per contact of a move, after the move. It may move, destroy or release
    // anything, this controller included.
    using HitCallback = std::function<void(const ControllerColliderHit&)>;
    void SetHitCallback(HitCallback cb) { m_OnHit = std::move(cb); }

    bool WorldShape(ColliderShape& out) const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2;
    float m_SlopeLimit = 45;
    float m_StepOffset = 0.3f;
    float m_SkinWidth = 0.08f;
    int m_Flags = None;
    Vector3 m_Velocity;
    HitCallback m_OnHit;
    std::vector<ControllerColliderHit> m_Hits;  // reused between moves
};

}  // namespace Pellor
