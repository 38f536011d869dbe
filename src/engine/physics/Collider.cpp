/*
 * Turns box, sphere and capsule components into world-space shapes and keeps PhysicsWorld informed
 * of them. Enabling adds a collider to the world and disabling removes it; in between, setters
 * that alter the geometry report it through ShapeChanged. The WorldShape methods share Placement
 * for centre, rotation and scale, then apply their own size rules. They return false when there is
 * no transform or the placement is not finite, and the output must then be ignored, as it may be
 * partly written.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace Pellor {

namespace PhysicsLimits {
float ClampExtent(float v, float fallback) {
    // Needed because std::clamp lets NaN through. Infinity becomes kMaxExtent and negative values
    // become 0.
    if (std::isnan(v)) return fallback;
    return std::clamp(v, 0.0f, kMaxExtent);
}
bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace PhysicsLimits

namespace {
// Serials follow the order of construction, starting at 1.
uint32_t s_NextSerial = 1;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// The placement's rotation and its scale as the shapes use them: shear is not modelled.
bool Placement(const Transform& t, Vector3 localCenter, ColliderShape& out, Vector3& scale) {
    out.center = t.TransformPoint(localCenter);
    out.rotation = t.rotation();
    scale = t.lossyScale();
    // A mirrored axis, such as a scale of -2, sizes the shape as 2 would. The centre above still
    // follows the sign.
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    return PhysicsLimits::IsFinite(out.center) && PhysicsLimits::IsFinite(scale) && std::isfinite(out.rotation.x) &&
           std::isfinite(out.rotation.y) && std::isfinite(out.rotation.z) && std::isfinite(out.rotation.w);
}
}  // namespace

Collider::Collider() : m_Serial(s_NextSerial++) {}
Collider::~Collider() = default;

void Collider::setCenter(Vector3 c) {
    // One bad component refuses the whole vector and keeps the old centre.
    if (!PhysicsLimits::IsFinite(c)) return;
    m_Center = c;
    ShapeChanged();
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(this); }

void Collider::ShapeChanged() {
    // With a negative slot the world is not told, so setters can be called on a collider that is
    // not registered.
    if (m_Slot >= 0) PhysicsWorld::Get().MarkShapeDirty(this);
}

void BoxVolume::setSize(Vector3 s) {
    // An infinite size is refused outright here, unlike the radius and height setters, which clamp
    // infinity to the largest extent.
    if (!PhysicsLimits::IsFinite(s)) return;
    m_Size = {PhysicsLimits::ClampExtent(s.x, 0), PhysicsLimits::ClampExtent(s.y, 0),
              PhysicsLimits::ClampExtent(s.z, 0)};
    ShapeChanged();
}

bool BoxVolume::WorldShape(ColliderShape& out) const {
    const Transform* t = transform();
    Vector3 scale;
    if (!t || !Placement(*t, m_Center, out, scale)) return false;
    out.kind = ColliderShape::Box;
    // Halved because the shape stores the distance from centre to face: size 2 at scale 3 gives 3.
    Vector3 h = Vector3::Scale(m_Size, scale) * 0.5f;
    out.halfExtents = {PhysicsLimits::ClampExtent(std::fabs(h.x), 0), PhysicsLimits::ClampExtent(std::fabs(h.y), 0),
                       PhysicsLimits::ClampExtent(std::fabs(h.z), 0)};
    return true;
}

void SphereVolume::setRadius(float r) {
    if (std::isnan(r)) return;
    m_Radius = PhysicsLimits::ClampExtent(r, m_Radius);
    ShapeChanged();
}

bool SphereVolume::WorldShape(ColliderShape& out) const {
    const Transform* t = transform();
    Vector3 scale;
    if (!t || !Placement(*t, m_Center, out, scale)) return false;
    out.kind = ColliderShape::Sphere;
    // A sphere can't stretch by axis, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
    // gives 1.5.
    out.radius = PhysicsLimits::ClampExtent(std::fabs(m_Radius) * std::max(scale.x, MaxAbs(scale.y, scale.z)), 0);
    return true;
}

void CapsuleVolume::setRadius(float r) {
    if (std::isnan(r)) return;
    m_Radius = PhysicsLimits::ClampExtent(r, m_Radius);
    ShapeChanged();
}

void CapsuleVolume::setHeight(float h) {
    if (std::isnan(h)) return;
    m_Height = PhysicsLimits::ClampExtent(h, m_Height);
    ShapeChanged();
}

void CapsuleVolume::setDirection(int d) {
    // 0, 1 and 2 stand for x, y and z. Other values are ignored, not clamped.
    if (d < 0 || d > 2) return;
    m_Direction = d;
    ShapeChanged();
}

bool CapsuleVolume::WorldShape(ColliderShape& out) const {
    const Transform* t = transform();
    Vector3 scale;
    if (!t || !Placement(*t, m_Center, out, scale)) return false;
    out.kind = ColliderShape::Capsule;
    // The direction indexes the array below, and loading can set the field without passing
    // setDirection, so it is clamped again here.
    int axis = std::clamp(m_Direction, 0, 2);
    float s[3] = {scale.x, scale.y, scale.z};
    float along = s[axis];
    // The two axes across the capsule: for axis 1 these are 2 and 0. The larger scale is used so
    // that the section stays round.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    out.axis = axis;
    out.radius = PhysicsLimits::ClampExtent(m_Radius * across, 0);
    float half = PhysicsLimits::ClampExtent(m_Height * along, 0) * 0.5f;
    // Radius and height scale separately, so the caps can use up the height. Height 2 and radius
    // 0.5, scaled by 2 along and 3 across, give half 2, radius 1.5 and segment 0.5; at 5 across
    // the segment would be 0, a sphere.
    out.halfSegment = std::max(0.0f, half - out.radius);
    return true;
}

void Collider::Describe(Class<Collider>& c) {
    // The volume classes name Collider as their base in their own descriptions, so centre and
    // trigger are described just here.
    c.Base<Behaviour>()
        .Authored("center", &Collider::m_Center)
        .Authored("isTrigger", &Collider::m_IsTrigger)
        .Property<&Collider::center, &Collider::setCenter>("center")
        .Property<&Collider::isTrigger, &Collider::setIsTrigger>("isTrigger");
}
PELLOR_DEFINE_CLASS(Collider)

void BoxVolume::Describe(Class<BoxVolume>& c) {
    c.Base<Collider>().Authored("size", &BoxVolume::m_Size).Property<&BoxVolume::size, &BoxVolume::setSize>("size");
}
PELLOR_DEFINE_CLASS(BoxVolume)

void SphereVolume::Describe(Class<SphereVolume>& c) {
    c.Base<Collider>()
        .Authored("radius", &SphereVolume::m_Radius)
        .Property<&SphereVolume::radius, &SphereVolume::setRadius>("radius");
}
PELLOR_DEFINE_CLASS(SphereVolume)

void CapsuleVolume::Describe(Class<CapsuleVolume>& c) {
    using C = CapsuleVolume;
    // As with the other volumes, loading names the fields directly while property writes pass
    // through the setters, which also mark the shape as changed.
    c.Base<Collider>()
        .Authored("radius", &C::m_Radius)
        .Authored("height", &C::m_Height)
        .Authored("direction", &C::m_Direction)
        .Property<&C::radius, &C::setRadius>("radius")
        .Property<&C::height, &C::setHeight>("height")
        .Property<&C::direction, &C::setDirection>("direction");
}
PELLOR_DEFINE_CLASS(CapsuleVolume)

}  // namespace Pellor
