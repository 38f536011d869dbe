/*
 * Moves an upright capsule by sweeping it through PhysicsWorld, stopping short of each surface met
 * and sliding the rest of the motion along it. Move puts its sweeps between BeginMove and EndMove,
 * then stores the position, flags and velocity, and runs the hit callback last, so that a callback
 * sees the finished move. WorldShape describes the same capsule as a collider shape; its half
 * segment and the one in Move use one formula and must stay alike.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace Pellor {

namespace {
// Bounds the sweeps of one move. In a corner where every slide meets another surface, the motion
// left after the fourth is dropped.
constexpr int kMaxSlides = 4;
constexpr float kMinMove = 1e-6f;
}  // namespace

void CharacterController::setRadius(float r) {
    // NaN keeps the old radius. Infinity gets past this test and is clamped to the largest extent.
    if (std::isnan(r)) return;
    m_Radius = PhysicsLimits::ClampExtent(r, m_Radius);
    ShapeChanged();
}

void CharacterController::setHeight(float h) {
    if (std::isnan(h)) return;
    m_Height = PhysicsLimits::ClampExtent(h, m_Height);
    ShapeChanged();
}

void CharacterController::setSlopeLimit(float d) {
    if (!std::isnan(d)) m_SlopeLimit = std::clamp(d, 0.0f, 180.0f);
}

void CharacterController::setStepOffset(float s) {
    if (!std::isnan(s)) m_StepOffset = PhysicsLimits::ClampExtent(s, m_StepOffset);
}

void CharacterController::setSkinWidth(float s) {
    if (!std::isnan(s)) m_SkinWidth = std::clamp(s, 0.0001f, 10.0f);
}

bool CharacterController::WorldShape(ColliderShape& out) const {
    const Transform* t = transform();
    if (!t) return false;
    out.kind = ColliderShape::Capsule;
    out.center = t->position() + m_Center;
    // The transform's rotation and scale are left out on purpose: no rotation and axis 1 keep the
    // capsule along world y.
    out.rotation = Quaternion{};
    out.axis = 1;
    out.radius = PhysicsLimits::ClampExtent(m_Radius, 0);
    // The height includes both caps: height 2 and radius 0.5 give 2 * 0.5 - 0.5 = 0.5. A height
    // under twice the radius gives 0, which makes a sphere.
    out.halfSegment = std::max(0.0f, PhysicsLimits::ClampExtent(m_Height, 0) * 0.5f - out.radius);
    return PhysicsLimits::IsFinite(out.center);
}

int CharacterController::Move(Vector3 motion) {
    Transform* t = transform();
    if (!t || !isActiveAndEnabled() || IsDestroying() || !PhysicsLimits::IsFinite(motion)) return None;
    float total = motion.magnitude();
    // Finite components can still overflow when squared, so the length needs its own test.
    if (!std::isfinite(total)) return None;
    if (total > PhysicsLimits::kMaxExtent) {
        motion = motion * (PhysicsLimits::kMaxExtent / total);
        total = PhysicsLimits::kMaxExtent;
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    Vector3 start = t->position();
    // Stands before BeginMove, so that this early return leaves no move open.
    if (!PhysicsLimits::IsFinite(start)) return None;
    world.BeginMove(*this, m_SkinWidth);
    m_Hits.clear();
    int flags = None;
    Vector3 pos = start;
    Vector3 remaining = motion;
    Vector3 moveDir = total > 0 ? motion * (1.0f / total) : Vector3{};
    float radius = PhysicsLimits::ClampExtent(m_Radius, 0);
    float halfSegment = std::max(0.0f, PhysicsLimits::ClampExtent(m_Height, 0) * 0.5f - radius);
    // A surface normal's y is the cosine of its slope: at a limit of 45 degrees, a normal with y
    // below about 0.707 is too steep.
    float wallCos = std::cos(m_SlopeLimit * Mathf::Deg2Rad);
    for (int i = 0; i < kMaxSlides; ++i) {
        float len = remaining.magnitude();
        if (len < kMinMove) break;
        Vector3 dir = remaining * (1.0f / len);
        PhysicsWorld::SweepHit hit;
        if (!world.SweepController(*this, pos + m_Center, dir, len, hit)) {
            pos += remaining;
            break;
        }
        // Stop the skin's width short of the surface, measured along its normal.
        float approach = -Vector3::Dot(dir, hit.normal);
        // Turns the gap along the normal into a distance along the path. With a skin of 0.08, a
        // head-on hit backs off 0.08, and one with approach 0.5 backs off 0.16. A nearly parallel
        // hit uses 0, which avoids dividing by almost nothing.
        float back = approach > 1e-4f ? m_SkinWidth / approach : 0;
        // The lower bound keeps a surface already nearer than the skin from pushing the capsule
        // backwards.
        float advance = std::clamp(hit.distance - back, 0.0f, len);
        pos += dir * advance;
        Vector3 centre = pos + m_Center;
        float h = hit.point.y - centre.y;
        // Sorted by the contact's height, not by its normal. With a half segment of 0.5, a contact
        // 0.8 under the centre is Below and one 0.3 under it is Sides.
        int flag = h < -halfSegment ? Below : h > halfSegment ? Above : Sides;
        flags |= flag;
        // The last field, the length moved, is not known until the sweeps end, and is filled in
        // before the callback runs.
        m_Hits.push_back({this, hit.collider, hit.point, hit.normal, moveDir, 0});
        // Slide: what is left, without its part into the surface.
        Vector3 left = remaining - dir * advance;
        left -= hit.normal * Vector3::Dot(left, hit.normal);
        // A slope steeper than the limit is a wall: the slide does not climb it.
        if (flag == Sides && hit.normal.y < wallCos && left.y > 0) left.y = 0;
        remaining = left;
    }
    world.EndMove();
    t->setPosition(pos);
    m_Flags = flags;
    float dt = Time::deltaTime;
    // Uses the distance really covered, so a blocked move reports less than was asked. A frame
    // time of zero gives zero velocity.
    m_Velocity = dt > 0 ? (pos - start) * (1.0f / dt) : Vector3{};
    if (m_Hits.empty()) return flags;

    // Report after the sweep. The callback may move, destroy or release anything, this
    // controller and its callback included: both are copied, and the controller checked.
    float moved = (pos - start).magnitude();
    std::vector<ControllerColliderHit> hits;
    // Taken out of the member because a callback may call Move again, which clears m_Hits while
    // this loop is still running.
    hits.swap(m_Hits);
    HitCallback cb = m_OnHit;
    Ref<CharacterController> self(this);
    for (ControllerColliderHit& h : hits) {
        if (!self || self->IsDestroying() || !cb) break;
        h.moveLength = moved;
        cb(h);
    }
    if (self && m_Hits.empty()) {
        hits.clear();
        m_Hits.swap(hits);  // keeps its room for the next move
    }
    return flags;
}

void CharacterController::Describe(Class<CharacterController>& c) {
    using C = CharacterController;
    // Authored names the fields themselves, while Property goes through the setters. A loaded
    // value may thus not have been clamped, which is why WorldShape and Move clamp radius and
    // height again.
    c.Base<Collider>()
        .Authored("radius", &C::m_Radius)
        .Authored("height", &C::m_Height)
        .Authored("slopeLimit", &C::m_SlopeLimit)
        .Authored("stepOffset", &C::m_StepOffset)
        .Authored("skinWidth", &C::m_SkinWidth)
        .Property<&C::radius, &C::setRadius>("radius")
        .Property<&C::height, &C::setHeight>("height")
        .Property<&C::slopeLimit, &C::setSlopeLimit>("slopeLimit")
        .Property<&C::stepOffset, &C::setStepOffset>("stepOffset")
        .Property<&C::skinWidth, &C::setSkinWidth>("skinWidth")
        .Property<&C::isGrounded>("isGrounded")
        .Property<&C::collisionFlags>("collisionFlags")
        .Property<&C::velocity>("velocity")
        .Method<&C::Move>("Move");
}
PELLOR_DEFINE_CLASS(CharacterController)

}  // namespace Pellor
