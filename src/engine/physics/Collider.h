// Collider: the part of a scene object that rays, sweeps, overlaps and triggers meet, and its
// three shapes: BoxVolume, SphereVolume and CapsuleVolume. A collider follows its transform,
// scale included; the physics world reads the placement lazily, before any query and before
// each fixed step, so a query sees what was written in the same frame. It takes part while it
// is enabled and its object is active. A trigger is met but never blocks. Components: the scene
// owns them; hold a Ref.
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/object/Component.h"

namespace Pellor {

// A collider's shape in world space, as the physics world builds it.
struct ColliderShape {
    enum Kind : uint8_t { Box, Sphere, Capsule };
    Kind kind = Box;
    Vector3 center;         // world
    Quaternion rotation;    // world
    Vector3 halfExtents;    // box
    float radius = 0;       // sphere, capsule
    float halfSegment = 0;  // capsule: half the distance between its two sphere centres
    int axis = 1;           // capsule: 0 x, 1 y, 2 z, in the rotated frame
};

class Collider : public Behaviour {
    PELLOR_CLASS(Collider)
public:
    Collider();
    ~Collider() override;

    Vector3 center() const { return m_Center; }
    void setCenter(Vector3 c);  // not finite: refused
    bool isTrigger() const { return m_IsTrigger; }
    void setIsTrigger(bool t) {
        if (t == m_IsTrigger) return;
        m_IsTrigger = t;
        ShapeChanged();  // the trigger pairs are looked for again
    }
    // Never reused: pairs of colliders are keyed by it.
    uint32_t serial() const { return m_Serial; }

    // The world-space shape for the transform's present placement; false when it is not
    // finite (the collider is then out of the world until it is again).
    virtual bool WorldShape(ColliderShape& out) const = 0;

    // The physics world's slot of this collider (-1 while it is out).
    int32_t m_Slot = -1;
    // The physics world's next collider on the same transform, while this one is in.
    Collider* m_NextOnTransform = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnAuthored() override { ShapeChanged(); }
    // A shape parameter changed: the world rebuilds its copy before the next query.
    void ShapeChanged();
    Vector3 m_Center;
    bool m_IsTrigger = false;

private:
    uint32_t m_Serial;
};

class BoxVolume : public Collider {
    PELLOR_CLASS(BoxVolume)
public:
    Vector3 size() const { return m_Size; }
    void setSize(Vector3 s);  // each side kept at 0 or more; not finite: refused
    bool WorldShape(ColliderShape& out) const override;

private:
    Vector3 m_Size{1, 1, 1};
};

class SphereVolume : public Collider {
    PELLOR_CLASS(SphereVolume)
public:
    float radius() const { return m_Radius; }
    void setRadius(float r);  // kept at 0 or more; NaN: refused
    // The largest scale of the transform applies.
    bool WorldShape(ColliderShape& out) const override;

private:
    float m_Radius = 0.5f;
};

class CapsuleVolume : public Collider {
    PELLOR_CLASS(CapsuleVolume)
public:
    float radius() const { return m_Radius; }
    void setRadius(float r);
    // The whole length, end caps included; below twice the radius it is a sphere.
    float height() const { return m_Height; }
    void setHeight(float h);
    // The axis of the length: 0 x, 1 y, 2 z; other values are refused.
    int direction() const { return m_Direction; }
    void setDirection(int d);
    bool WorldShape(ColliderShape& out) const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2;
    int m_Direction = 1;
};

namespace PhysicsLimits {
// Sizes and distances beyond this are held to it, so that junk input stays finite.
inline constexpr float kMaxExtent = 1e6f;
// Keeps a shape parameter within [0, kMaxExtent]; NaN gives `fallback`.
float ClampExtent(float v, float fallback);
bool IsFinite(Vector3 v);
}  // namespace PhysicsLimits

}  // namespace Pellor
