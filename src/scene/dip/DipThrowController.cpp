/*
 * Flies a Dip straight ahead and decides at each contact whether it rebounds, turns back to its
 * owner, pierces or ends. Contacts only set a state; the next run step carries it out, a rebound
 * before a return and a return before forward flight. Each forward step keeps the previous
 * position, which the wall test and the rebound probe need. The curve variant adds a sideways wave
 * to the forward step.
 */
#include "scene/dip/DipThrowController.h"

#include <cmath>

#include "core/log/Debugger.h"
#include "core/math/MathX.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "scene/effect/EffectControl.h"

namespace Varnix {

namespace {
constexpr const char* SPEED_TOO_SMALL = "Speed is too samll,play failed!";
constexpr const char* WALL_AT_START = "Fixed Trigger Wall while start";
}  // namespace

void DipThrowController::VX_OnStarted() {
    // Contacts read pierce, rebound and block settings from these parameters, not from the fields,
    // so scripts can change them for a single Dip. Speed and isMoveBack are read from the fields
    // directly.
    VX_SetParam("use_rebound_times", 0);
    VX_SetParam("use_pierce_times", 0);
    VX_SetParam("is_pierce", isPierce);
    VX_SetParam("rebound_times", reboundTimes);
    VX_SetParam("ignore_block", ignoreBlock);
}

void DipThrowController::VX_OnPlay(Pellor::SceneObject*, Pellor::Vector3, Pellor::Vector3 vecforward) {
    if (!(speed > 0.01f)) {
        Debugger::VX_Error(SPEED_TOO_SMALL);
        m_IsPlaying = false;
        return;
    }
    VX_SetParam("use_rebound_times", 0);
    // Equal to the current position until the first step, which is how a wall contact at the start
    // is recognised.
    lastPosition = position();
    VX_FaceForward(vecforward);
    EffectControl::VX_ResetTailRender(sceneObject());
}

void DipThrowController::VX_OnRun(float dtime) {
    if (m_isRebounding)
        VX_UpdateRebound(dtime);
    else if (m_isMovingBack)
        VX_UpdateMoveBack(dtime);
    else
        VX_UpdateMoveForward(dtime);
}

void DipThrowController::VX_UpdateMoveForward(float dtime) {
    lastPosition = position();
    setPosition(position() + m_Forward * (speed * dtime));
}

// The count rises only when the run step makes the turn. Two blocks touched before that step
// therefore cost one rebound, and the later one sets the position probed.
void DipThrowController::PlayRebound(Pellor::Vector3 tarPos) {
    m_isRebounding = true;
    m_hitTargetPos = tarPos;
}

void DipThrowController::VX_UpdateRebound(float dtime) {
    m_isRebounding = false;
    VX_SetParam("use_rebound_times", VX_GetIntParam("use_rebound_times") + 1);
    Pellor::Vector3 n = VX_GetNormalFormBlock(m_hitTargetPos, lastPosition, m_Forward);
    Pellor::Vector3 f = Pellor::Vector3::Reflect(m_Forward, n);
    // Keeps the new direction level, and must come before normalizing so that the length is 1
    // again. A forward of (0.8, 0, 0.6) against the normal (-1, 0, 0) becomes (-0.8, 0, 0.6).
    f.y = 0;
    m_Forward = f.normalized();
    VX_FaceForward(m_Forward);
    VX_UpdateMoveForward(dtime);
}

void DipThrowController::PlayMoveBack() {
    Pellor::SceneObject* owner = getOwer();
    if (!owner) return;
    m_isMovingBack = true;
    m_MoveBackSorPositon = position();
    m_MoveBackDurationTick = 0;
    // The time for the return is fixed here: 15 units at speed 10 take 1.5 seconds, even if the
    // owner walks on meanwhile.
    m_MoveBackDuration = Pellor::Vector3::Distance(position(), owner->transform()->position()) / speed;
}

void DipThrowController::VX_UpdateMoveBack(float dtime) {
    Pellor::SceneObject* owner = getOwer();
    // Stops at once when the way is too short to divide by, or when the owner has gone during the
    // return.
    if (!(m_MoveBackDuration > 0.0001f) || !owner) {
        VX_Stop();
        return;
    }
    m_MoveBackDurationTick += dtime;
    float k = std::clamp(m_MoveBackDurationTick / m_MoveBackDuration, 0.0f, 1.0f);
    // The end point is read anew each step, so the Dip arrives at the owner's present place. At k
    // = 0.5 it is halfway between the turning point and wherever the owner is now.
    Pellor::Vector3 to = owner->transform()->position();
    Pellor::Vector3 p = m_MoveBackSorPositon * (1 - k) + to * k;
    setPosition(p);
    setEuler(Pellor::Vector3{0, MathX::VX_EulerAngle(p, to).y, 0});
    if (k >= 1) VX_Stop();
}

void DipThrowController::VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {
    if (!hitObject) return;
    const std::string tag = hitObject->tag();
    if (tag == "Ground" || (tag == "Block" && VX_GetBoolParam("ignore_block"))) return;
    if (tag == "Block" || tag == "Wall") {
        if (tag == "Wall" && Pellor::Vector3::Distance(lastPosition, position()) < 0.01f) {
            Debugger::VX_Warn(WALL_AT_START);
            return;
        }
        int32_t allowed = VX_GetIntParam("rebound_times");
        // With "rebound_times" at 2, contacts made with a count of 0 or 1 rebound; at 2 the Dip
        // returns or ends.
        if (allowed > 0 && VX_GetIntParam("use_rebound_times") < allowed) {
            PlayRebound(hitObject->transform()->position());
        } else if (isMoveBack && !m_isMovingBack) {
            PlayMoveBack();
        } else {
            VX_PlayTriggerDip();
            VX_PlayTriggerEffect(hitPoint);
            VX_Stop();
        }
        return;
    }
    if (!VX_CheckIsMemberTag(tag) || VX_CheckMaskTriggerObject(hitObject)) return;
    // Both are read before the report, so that what the handler did can be told from the state
    // before it.
    uint32_t serial = m_PlaySerial;
    bool wasPlaying = m_IsPlaying;
    DipController::VX_OnColliderEnter(hitObject, hitPoint);
    // The handler may have stopped, replayed or released the Dip: that play is over here.
    if (!VX_IsSamePlay(serial) || !wasPlaying || !m_IsPlaying) return;
    // A piercing Dip counts the member and flies on. One already on its way back that does not
    // pierce stops here.
    if (VX_GetBoolParam("is_pierce"))
        VX_SetParam("use_pierce_times", VX_GetIntParam("use_pierce_times") + 1);
    else if (isMoveBack && !m_isMovingBack)
        PlayMoveBack();
    else
        VX_Stop();
}

void DipThrowController::VX_OnReset() {
    DipController::VX_OnReset();
    // Without this a Dip taken from the pool would go on with the last user's return or rebound.
    // Start point and duration need no clearing, as each return sets them.
    m_isMovingBack = false;
    m_isRebounding = false;
    m_MoveBackDurationTick = 0;
}

void DipThrowController::Describe(Pellor::Class<DipThrowController>& c) {
    using Self = DipThrowController;
    c.Base<DipController>()
        .Module("Varnix")
        .Field("speed", &Self::speed)
        .Field("isPierce", &Self::isPierce)
        .Field("reboundTimes", &Self::reboundTimes)
        .Field("isMoveBack", &Self::isMoveBack)
        .Field("ignoreBlock", &Self::ignoreBlock)
        .Property<&Self::getLastPosition>("lastPosition")
        .Property<&Self::useReboundTimes>("useReboundTimes")
        .Property<&Self::usePierceTimes>("usePierceTimes");
}
PELLOR_DEFINE_CLASS(DipThrowController)

// ---- the curve ------------------------------------------------------------------------------

void DipCurveController::VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) {
    DipThrowController::VX_OnPlay(tar, tarPos, vecforward);
    // The base play has to run first. The wave's side axis is the forward turned by -90 degrees,
    // taken once per play.
    m_SinForward = MathX::VX_DegForward(m_Forward, -90);
    m_DegRateTick = 0;
    m_OffsetRateTick = 0;
}

void DipCurveController::VX_UpdateMoveForward(float dtime) {
    lastPosition = position();
    float a = offset;
    // With a positive rate the wave grows in: offset 4 at offsetRate 2 is reached after 2 seconds.
    // Otherwise it has full strength from the first step.
    if (offsetRate > 0) {
        m_OffsetRateTick += offsetRate * dtime;
        a = std::min(m_OffsetRateTick, offset);
    }
    m_DegRateTick += degRate * dtime;
    // The sine scales a sideways speed, not a distance, so offset is the peak speed to the side.
    // std::sin takes radians: degRate 2 reaches the first peak after about 0.79 seconds.
    Pellor::Vector3 p = position() + m_Forward * (speed * dtime) + m_SinForward * (std::sin(m_DegRateTick) * a * dtime);
    setPosition(p);
    // Faces along the step really made, so the Dip turns with the wave.
    setEuler(MathX::VX_EulerAngle(lastPosition, p));
}

void DipCurveController::Describe(Pellor::Class<DipCurveController>& c) {
    using Self = DipCurveController;
    c.Base<DipThrowController>()
        .Module("Varnix")
        .Field("offset", &Self::offset)
        .Field("degRate", &Self::degRate)
        .Field("offsetRate", &Self::offsetRate);
}
PELLOR_DEFINE_CLASS(DipCurveController)

}  // namespace Varnix
