/*
 * Moves and turns a character step by step from requests that scripts store beforehand. The
 * request calls set targets and flags, and VX_OnUpdate then runs walking, jumping, rushing,
 * turning and following in that order. A path is the current point, m_DirectionPoint, plus a list
 * of the points still to come. Walking and rushing go through VX_MoveAvatarPostion, which puts the
 * character back at height 0, while a jump writes the position itself. Callbacks and contacts may
 * change or destroy the character, so the owner is looked up again after them.
 */
#include "scene/avatar/AvatarMotion.h"

#include <cmath>
#include <numbers>

#include "core/log/Debugger.h"
#include "core/math/MathX.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CharacterController.h"
#include "scene/avatar/AvatarController.h"

namespace Varnix {

using Pellor::Vector3;

namespace {
// Squared, which spares a root; m_DistanceBounds is therefore in squared units, and a bound of
// 0.01 means arrival within 0.1.
float DistSq(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude(); }
}  // namespace

// Also null when the owner has lost its transform, so callers can use the transform, and the
// result of transModel(), without a further test.
AvatarController* AvatarMotion::Owner() const {
    AvatarController* a = m_Avatar.Get();
    return a && a->transform() ? a : nullptr;
}

Vector3 AvatarMotion::position() const {
    AvatarController* a = Owner();
    return a ? a->position() : Vector3{};
}

// Replaces only the yaw and keeps the model's pitch and roll. A non-finite angle is dropped before
// it can reach the transform.
void AvatarMotion::SetModelYaw(float deg) {
    AvatarController* a = Owner();
    if (!a || !std::isfinite(deg)) return;
    Pellor::Transform* model = a->transModel();
    Vector3 e = model->eulerAngles();
    model->setEulerAngles({e.x, deg, e.z});
}

void AvatarMotion::VX_OnAwake(AvatarController* contoller) {
    isActive = true;
    m_Avatar = Pellor::Ref<AvatarController>(contoller);
    // Applies the stored angle at once, so that the model and m_TurnAngle agree before the first
    // step.
    SetModelYaw(m_TurnAngle);
}

void AvatarMotion::VX_CopyTo(AvatarMotion* motion) const {
    if (!motion || motion == this) return;
    motion->speedMove = speedMove;
    motion->speedTurn = speedTurn;
    motion->setClampAngleBounds(m_ClampAngleBounds);
    motion->setDistanceBounds(m_DistanceBounds);
    motion->VX_SetEuler(m_TurnAngle);
    // Must come before the path points: VX_SetPosition calls VX_SetStay, which clears the path and
    // its finish callback.
    motion->VX_SetPosition(position());
    motion->VX_AddPathPoints(m_ListPathPoints, m_EventPathFinish);
}

void AvatarMotion::VX_AddPathPoint(Vector3 point, DelegateVoid eventPathFinish) {
    if (!isActive) return;
    // With no points waiting, the current point becomes the character's own position, so the next
    // step counts it as reached and takes the new point. A point added during the last leg thus
    // replaces that leg, while one added earlier queues behind the others.
    if (m_ListPathPoints.empty() && Owner()) m_DirectionPoint = position();
    m_ListPathPoints.push_back(point);
    // One callback serves the whole path: the latest call replaces the earlier one, and passing
    // null removes it.
    m_EventPathFinish = std::move(eventPathFinish);
    isMoving = isTurning = true;
}

void AvatarMotion::VX_AddPathPoints(const std::vector<Vector3>& points, DelegateVoid eventPathFinish) {
    if (!isActive || points.empty()) return;
    if (m_ListPathPoints.empty() && Owner()) m_DirectionPoint = position();
    m_ListPathPoints.insert(m_ListPathPoints.end(), points.begin(), points.end());
    m_EventPathFinish = std::move(eventPathFinish);
    isMoving = isTurning = true;
}

// Drops the waiting points only. Without stopMove the character still walks on to its current
// point.
void AvatarMotion::VX_ClearPathPoint(bool stopMove) {
    m_ListPathPoints.clear();
    if (stopMove && isMoving) isMoving = false;
}

// The vector's length counts as well as its direction: {0, 0, 3} asks for a walk of 3 units from
// here. Waiting path points are dropped.
void AvatarMotion::VX_Move(Vector3 forward) {
    if (!isActive) return;
    m_ListPathPoints.clear();
    isMoving = true;
    Vector3 pos = position();
    m_DirectionPoint = pos + forward;
    m_MoveForward = (m_DirectionPoint - pos).normalized();
    isTurning = true;
    if (!lockMoveTurn) VX_TurnTo(m_DirectionPoint);
}

// The ground track runs from the present position to the point over the duration; height is the
// peak of the arc that VX_UpdateJump adds.
void AvatarMotion::VX_JumpTo(Vector3 point, float height, float duration) {
    if (!isActive) return;
    m_JumpLerp.Reset(position(), point, duration);
    m_JumpHeight = height;
    isJumping = true;
    VX_TurnTo(point);
}

void AvatarMotion::VX_RushTo(Vector3 point, float duration, bool needTurn) {
    if (!isActive) return;
    // Guards the division by duration below.
    if (duration <= 0.0001f) {
        Debugger::VX_Warn("Duration is Zero,Rush Failed");
        return;
    }
    Vector3 pos = position();
    // A velocity, not a unit direction: 6 units in 0.5 seconds gives a length of 12. The lerp from
    // 0 to 1 serves only as the rush's clock.
    m_RushForward = (point - pos).normalized() * (Vector3::Distance(point, pos) / duration);
    m_RushLerp.Reset(0, 1, duration);
    isRushing = true;
    if (needTurn) VX_TurnTo(point);
}

void AvatarMotion::VX_TurnTo(Vector3 point) {
    if (!isActive) return;
    if (!Owner()) {
        Debugger::VX_Warn("m_TransAvatar is null TurnToPoint Fial");
        return;
    }
    float yaw = MathX::VX_EulerAngle(position(), point).y;
    // A yaw that is not finite leaves the previous turn target in place.
    if (!std::isfinite(yaw)) return;
    m_TurnAngle = yaw;
    isTurning = true;
}

// Stores the target for VX_UpdateTurn to approach gradually; VX_SetEuler turns the model at once
// instead.
void AvatarMotion::VX_TurnTo(float angle) {
    if (!isActive || !std::isfinite(angle)) return;
    m_TurnAngle = angle;
    isTurning = true;
}

void AvatarMotion::TurnForward(Vector3 forward) {
    if (!isActive) return;
    float yaw = MathX::VX_EulerAngle(forward).y;
    if (!std::isfinite(yaw)) return;
    m_TurnAngle = yaw;
    isTurning = true;
}

// Works even while isActive is false, unlike the turn requests. Setting m_TurnAngle along with the
// model keeps a running turn from pulling it back to the old target.
void AvatarMotion::VX_SetEuler(float angle) {
    if (!std::isfinite(angle)) return;
    m_TurnAngle = angle;
    SetModelYaw(angle);
}

void AvatarMotion::VX_SetPosition(Vector3 pos) {
    AvatarController* a = Owner();
    if (!a) return;
    a->setPosition(pos);
    // Cancels the walk, jump or rush in progress, which would otherwise carry on from the new
    // place. It also drops the height: {3, 2, 5} ends as {3, 0, 5}.
    VX_SetStay();
}

// The finish callback is discarded without being called. Turning and the follow target are left as
// they are, so a followed object can set the character walking again.
void AvatarMotion::VX_SetStay() {
    isMoving = isJumping = isRushing = false;
    m_ListPathPoints.clear();
    m_EventPathFinish = nullptr;
    m_MoveForward = Vector3{};
    if (AvatarController* a = Owner()) {
        Vector3 p = a->position();
        a->setPosition({p.x, 0, p.z});
    }
}

// A null target ends the following. With stay the present motion is cancelled first; without it,
// waiting path points are walked before the follow point.
void AvatarMotion::VX_FollowTo(Pellor::SceneObject* target, bool stay) {
    if (stay) VX_SetStay();
    m_FollowTarget = Pellor::Ref<Pellor::SceneObject>(target);
}

void AvatarMotion::VX_SetModelLoalPosition(Vector3 pos) {
    if (AvatarController* a = Owner()) a->transModel()->setLocalPosition(pos);
}

// The point on the line from the target to this character where their bound radii just touch. With
// the target at the origin, this character at {10, 0, 0} and both radii 0.5, the result is {1, 0,
// 0}.
Vector3 AvatarMotion::VX_GetNearPosition(AvatarController* target) const {
    AvatarController* a = Owner();
    if (!a || !target || !target->transform()) return {};
    Vector3 tp = target->position();
    return tp + (a->position() - tp).normalized() * (a->capsule()->boundRadius + target->capsule()->boundRadius);
}

// Lies in front of the target by the target's own facing, wherever this character stands. The
// distance is again the sum of both bound radii.
Vector3 AvatarMotion::VX_GetMeetPositon(AvatarController* target) const {
    AvatarController* a = Owner();
    if (!a || !target || !target->transform()) return {};
    return target->position() + target->modelForward() * (a->capsule()->boundRadius + target->capsule()->boundRadius);
}

// The way still to go: the rest of the current leg plus the legs between waiting points. From 0,
// with the current point at 4 and one more at 10 on the same line, it is 4 + 6 = 10.
float AvatarMotion::totalDistance() const {
    float d = Vector3::Distance(position(), m_DirectionPoint);
    Vector3 from = m_DirectionPoint;
    for (const Vector3& p : m_ListPathPoints) {
        d += Vector3::Distance(from, p);
        from = p;
    }
    return d;
}

void AvatarMotion::VX_OnUpdate() {
    if (!isActive || !Owner()) return;
    // Each step may run scripts (contacts, callbacks) that release or destroy the owner.
    VX_UpdateMove();
    if (!Owner()) return;
    VX_UpdateJump();
    if (!Owner()) return;
    VX_UpdateRush();
    if (!Owner()) return;
    VX_UpdateTurn();
    // Last in the step, so a point it adds is first walked towards in the next one.
    VX_UpdateFollowMotion();
}

void AvatarMotion::VX_MoveAvatarPostion(Vector3 vf) {
    AvatarController* a = Owner();
    if (!a) return;
    Pellor::CharacterController* cc = a->controller();
    // The direct write is a fallback for when no enabled controller made the move.
    // VX_MoveController returns false only before moving, so a is not touched after contact
    // scripts have run.
    if (!(cc && cc->isActiveAndEnabled() && a->VX_MoveController(vf))) a->setPosition(a->position() + vf);
    // Fetched again because the contacts may have destroyed the character.
    if ((a = Owner())) {
        Vector3 p = a->position();
        a->setPosition({p.x, 0, p.z});
    }
}

void AvatarMotion::VX_UpdateMove() {
    if (!isMoving || lockMove) return;
    // Reaching a point goes on to the next in the same step, so that no step is lost at a
    // waypoint; a loop, bounded, with the state looked at again after every callback.
    for (int passed = 0;; ++passed) {
        if (!Owner()) return;
        Vector3 pos = position();
        if (DistSq(pos, m_DirectionPoint) > m_DistanceBounds) {
            m_MoveForward = (m_DirectionPoint - pos).normalized();
            VX_MoveAvatarPostion(m_MoveForward * speedMove * GTime::RunDeltaTime());
            AvatarController* a = Owner();
            // A negative dot product means the step went past the point, and the character is set
            // back onto it. With the point 0.1 ahead and a step of 0.25 it would end 0.15 beyond.
            // isMoving is tested because a contact script may have stopped the walk, and the
            // character must then stay where it is.
            if (a && isMoving && Vector3::Dot(m_MoveForward, m_DirectionPoint - a->position()) < 0)
                a->setPosition(m_DirectionPoint);
            break;
        }
        if (m_ListPathPoints.empty()) {
            // Cleared before the callbacks, so that a new path started by one of them sets it
            // again and is kept.
            isMoving = false;
            // After an arrival the followed target must get 0.3 further away before
            // VX_UpdateFollowMotion starts a new walk, which prevents constant small corrections.
            m_FollowOffset = 0.3f;
            VX_InvokePathPointChange(position());
            VX_InvokePathPointFinish();
            break;
        }
        // Stops a run of very close points, or a callback that keeps adding them, from holding up
        // the step. Points left over wait for the next one.
        if (passed >= kMaxPointsPerStep) break;
        m_DirectionPoint = m_ListPathPoints.front();
        m_ListPathPoints.erase(m_ListPathPoints.begin());
        m_MoveForward = (m_DirectionPoint - pos).normalized();
        if (!lockMoveTurn) VX_TurnTo(m_DirectionPoint);
        VX_InvokePathPointChange(m_DirectionPoint);
        // The callback may have stopped or locked the movement.
        if (!isMoving || lockMove) break;
    }
    // Compared once at the end, so a path finished and restarted by a callback within one step is
    // not reported as a stop.
    if (isMoving != mLastMoveSate) {
        mLastMoveSate = isMoving;
        VX_InvokeMoveStateChange(isMoving);
    }
}

void AvatarMotion::VX_UpdateJump() {
    if (!isJumping || lockJump) return;
    if (m_JumpLerp.VX_Run(GTime::RunDeltaTime())) {
        Vector3 c = m_JumpLerp.current();
        // Half a sine wave over the progress: 0 at the start, the full height halfway. With a
        // height of 2, progress 0.25 gives about 1.41. This replaces the y of the lerp, so the
        // heights of the start and end points play no part.
        float h = m_JumpHeight * std::sin(m_JumpLerp.progress() * std::numbers::pi_v<float>);
        if (AvatarController* a = Owner()) a->setPosition({c.x, h, c.z});
    } else {
        isJumping = false;
    }
}

void AvatarMotion::VX_UpdateRush() {
    if (!isRushing || lockRush) return;
    if (m_RushLerp.VX_Run(GTime::RunDeltaTime())) {
        Vector3 before = position();
        VX_MoveAvatarPostion(m_RushForward * GTime::RunDeltaTime());
        // A rush that gains less than 0.001 in a step, as when pressed against an obstacle, ends
        // before its time is up.
        if (Owner() && Vector3::Distance(before, position()) < 0.001f) isRushing = false;
    } else {
        isRushing = false;
    }
}

void AvatarMotion::VX_UpdateTurn() {
    if (!isTurning || lockTurn) return;
    AvatarController* a = Owner();
    if (!a) return;
    Pellor::Transform* model = a->transModel();
    Vector3 e = model->eulerAngles();
    float y = e.y;
    if (std::fabs(y - m_TurnAngle) <= m_ClampAngleBounds) {
        isTurning = false;
        m_VelocityTurnAngle = 0;
        return;
    }
    float diff = m_TurnAngle - y;
    // Brings the difference into 0 to 360, then into -180 to 180, so the model takes the shorter
    // way round. From 350 to 10 the raw -340 becomes 20 and the target 370; from 10 to 350 it
    // becomes -20 and the target -10.
    diff = diff - std::floor(diff / 360.0f) * 360.0f;
    if (diff > 180.0f) diff -= 360.0f;
    float target = y + diff;
    // Worked on in a local copy and stored only after the check below, so a non-finite velocity
    // cannot carry over into later steps.
    float v = m_VelocityTurnAngle;
    float out = Pellor::Mathf::SmoothDamp(y, target, v, speedTurn, GTime::DeltaTime());
    if (!std::isfinite(out) || !std::isfinite(v)) {
        isTurning = false;
        m_VelocityTurnAngle = 0;
        return;
    }
    m_VelocityTurnAngle = v;
    // The forward vector comes from the same smoothed yaw that the model receives, so the two
    // agree after each turning step.
    m_Forward = Pellor::Quaternion::Euler(0, out, 0) * Vector3{0, 0, 1};
    model->setEulerAngles({e.x, out, e.z});
}

void AvatarMotion::VX_UpdateFollowMotion() {
    if (m_FollowTarget.IsEmpty()) return;
    Pellor::SceneObject* t = m_FollowTarget.Get();
    // A followed object that was destroyed or deactivated ends the following.
    if (!t || t->IsDestroying() || !t->activeInHierarchy()) {
        m_FollowTarget.Reset();
        return;
    }
    AvatarController* a = Owner();
    if (!a) return;
    float r = a->capsule()->radius;
    Vector3 tp = t->transform()->position();
    Vector3 own = a->position();
    float d = Vector3::Distance(tp, own);
    // The distance to hold. With a radius of 0.5 and followBounds of 1 it is 1.25; after an
    // arrival the walk resumes beyond 1.55 and again aims for 1.25.
    float keep = r * 0.5f + followBounds;
    if (d > keep + m_FollowOffset) {
        // While the walk lasts the extra margin is gone, so the goal is renewed in each step that
        // finds the target beyond the holding distance.
        m_FollowOffset = 0;
        Vector3 goal = tp + (own - tp).normalized() * keep;
        isMoving = false;
        VX_AddPathPoint(goal, nullptr);
    }
}

void AvatarMotion::VX_InvokePathPointFinish() {
    // Taken out before the call, so it runs once per path and the callback can start a new path
    // with its own finish callback without having that one erased.
    DelegateVoid cb = std::move(m_EventPathFinish);
    m_EventPathFinish = nullptr;
    GHelper::VX_SafeCallDelegate(cb);
}

void AvatarMotion::VX_InvokeMoveStateChange(bool value) {
    if (!m_EventStateChange) return;
    // Called through a copy, because the callback may replace or clear the stored delegate while
    // it is running.
    DelegateBoolMethod cb = m_EventStateChange;
    cb(value);
}

void AvatarMotion::VX_InvokePathPointChange(Vector3 point) {
    if (!m_EventMoveChange) return;
    DelegateVectorMethod cb = m_EventMoveChange;
    cb(point);
}

void AvatarMotion::VX_OnReset() {
    isActive = true;
    m_DirectionPoint = Vector3{};
    m_MoveForward = Vector3{};
    m_EventPathFinish = nullptr;
    m_EventMoveChange = nullptr;
    m_FollowTarget.Reset();
    mLastMoveSate = true;
    if (AvatarController* a = Owner()) {
        a->transModel()->setEulerAngles(Vector3{});
        // Set together with the model's rotation; a turn still pending then finds its target
        // reached and ends, instead of turning the pooled character.
        m_TurnAngle = 0;
    }
    VX_SetStay();
    lockMove = lockTurn = lockJump = lockRush = false;
}

// Without its owner handle, Owner() returns null and VX_OnUpdate does nothing.
void AvatarMotion::Release() {
    m_Avatar.Reset();
    m_FollowTarget.Reset();
}

void AvatarMotion::Describe(Pellor::Class<AvatarMotion>& c) {
    using Self = AvatarMotion;
    using V = Vector3;
    // Scripts see these names, not the C++ ones. The two VX_TurnTo overloads share one script name
    // and are told apart by their argument, a point or an angle.
    c.Module("Varnix")
        .Field("speedTurn", &Self::speedTurn)
        .Field("speedMove", &Self::speedMove)
        .ScriptField("isActive", &Self::isActive)
        .ScriptField("lockMove", &Self::lockMove)
        .ScriptField("lockTurn", &Self::lockTurn)
        .ScriptField("lockJump", &Self::lockJump)
        .ScriptField("lockRush", &Self::lockRush)
        .ScriptField("lockMoveTurn", &Self::lockMoveTurn)
        .ScriptField("followBounds", &Self::followBounds)
        .Property<&Self::distanceBounds, &Self::setDistanceBounds>("distanceBounds")
        .Property<&Self::clampAngleBounds, &Self::setClampAngleBounds>("clampAngleBounds")
        .Property<&Self::getIsMoving>("isMoving")
        .Property<&Self::getIsTurning>("isTurning")
        .Property<&Self::getIsJumping>("isJumping")
        .Property<&Self::getIsRushing>("isRushing")
        .Property<&Self::forward>("forward")
        .Property<&Self::directionPoint>("directionPoint")
        .Property<&Self::moveForward>("moveForward")
        .Property<&Self::turnAngle>("turnAngle")
        .Property<&Self::euler>("euler")
        .Property<&Self::totalDistance>("totalDistance")
        .Property<&Self::noMoveFinish, &Self::setEventMoveFinish>("eventMoveFinish")
        .Property<&Self::noStateChange, &Self::setEventStateChange>("eventStateChange")
        .Property<&Self::noMoveChange, &Self::setEventMoveChange>("eventMoveChange")
        .Method<&Self::VX_CopyTo>("CopyTo")
        .Method<&Self::VX_AddPathPoint>("AddPathPoint")
        .Method<&Self::VX_MoveTo>("MoveTo")
        .Method<&Self::VX_ClearPathPoint>("ClearPathPoint")
        .Method<&Self::VX_Move>("Move")
        .Method<&Self::VX_JumpTo>("JumpTo")
        .Method<&Self::VX_RushTo>("RushTo")
        .Method<static_cast<void (Self::*)(V)>(&Self::VX_TurnTo)>("TurnTo")
        .Method<static_cast<void (Self::*)(float)>(&Self::VX_TurnTo)>("TurnTo")
        .Method<&Self::TurnForward>("TurnForward")
        .Method<&Self::VX_SetEuler>("SetEuler")
        .Method<&Self::VX_SetPosition>("SetPosition")
        .Method<&Self::VX_SetStay>("SetStay")
        .Method<&Self::VX_FollowTo>("FollowTo")
        .Method<&Self::VX_SetModelLoalPosition>("SetModelLoalPosition")
        .Method<&Self::VX_GetNearPosition>("GetNearPosition")
        .Method<&Self::VX_GetMeetPositon>("GetMeetPositon")
        .Method<&Self::VX_OnReset>("OnReset")
        .Method<&Self::Release>("Release");
}
PELLOR_DEFINE_CLASS(AvatarMotion)

}  // namespace Varnix
