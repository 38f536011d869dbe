/*
 * Moves an entity towards a target by blending, at each running step, from the launch point to the
 * target's current position and adding a sideways and upward arc. VX_OnPlay fixes the launch
 * point, flight time and arc size, which VX_OnRun reads until the blend reaches its end. VX_OnRun
 * then calls VX_OnColliderEnter itself, as the trigger volume is switched off at start.
 */
#include "scene/dip/DipTrackController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/log/Debugger.h"
#include "core/math/MathX.h"
#include "core/util/GHelper.h"
#include "engine/math/Random.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "scene/effect/EffectControl.h"

namespace Varnix {

namespace {
// Turns a handle into a usable pointer: null when the object is gone and also when its destruction
// has begun.
Pellor::SceneObject* Live(const Pellor::Ref<Pellor::SceneObject>& r) {
    Pellor::SceneObject* o = r.Get();
    return o && !o->IsDestroying() ? o : nullptr;
}
}  // namespace

void DipTrackController::VX_OnStarted() { setActiveTrigger(false); }

void DipTrackController::VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3, Pellor::Vector3 vecforward) {
    // Written as a negated comparison so that a NaN speed is refused too, before it becomes the
    // divisor below.
    if (!(speed > 0.01f)) {
        Debugger::VX_Error("Speed is too samll,play failed!");
        VX_Stop();
        return;
    }
    if (!tar || tar->IsDestroying()) {
        VX_Stop();
        return;
    }
    m_TimeTick = 0;
    m_SourcePos = position();
    // The time is set once from the launch distance: 20 units at speed 10 give 2 seconds, and a
    // target that moves later changes the pace, not the arrival time.
    m_Duration = Pellor::Vector3::Distance(m_SourcePos, tar->transform()->position()) / speed;
    VX_FaceForward(vecforward);
    float r1 = static_cast<float>(Pellor::Random::Range(1, 100));
    float r2 = static_cast<float>(Pellor::Random::Range(1, 50));
    // With offset (2, 4), r1 = 75 and r2 = 25 the arc is 1 sideways and 2 up. An r1 below 50 bends
    // it to the other side, while the upward part keeps the sign of offset.y.
    m_trackOffset = Pellor::Vector2{offset.x * (r1 - 50) / 50, offset.y * r2 / 50};
    m_CurTargetPos = tar->transform()->position();
    EffectControl::VX_ResetTailRender(sceneObject());
}

void DipTrackController::VX_OnRun(float dtime) {
    m_TimeTick += dtime;
    float k = m_Duration > 0 ? std::clamp(m_TimeTick / m_Duration, 0.0f, 1.0f) : 0.0f;
    Pellor::SceneObject* target = Live(m_Target);
    if (!target) {
        VX_Stop();
        return;
    }
    Pellor::Vector3 now = target->transform()->position();
    Pellor::Vector3 aim = target->activeSelf() ? now : m_CurTargetPos;
    // The blend stays at launch height, so height comes from the arc alone.
    aim.y = m_SourcePos.y;
    float s = std::sin(k * std::numbers::pi_v<float>);
    // The sine is 0 at both ends and 1 halfway, so the arc fades out on arrival. From x = 0 to x =
    // 10 with a sideways arc of 1, k = 0.5 gives x = 6.
    Pellor::Vector3 p = aim * k + m_SourcePos * (1 - k) + Pellor::Vector3{s * m_trackOffset.x, s * m_trackOffset.y, 0};
    m_LastPos = position();
    m_CurTargetPos = now;
    setPosition(p);
    if (focusAngle) setEuler(MathX::VX_EulerAngle(m_LastPos, p));
    if (k >= 1) VX_OnColliderEnter(target, position());
}

void DipTrackController::VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {
    uint32_t serial = m_PlaySerial;
    // Only an active object tagged Monster or Player gets the base class's hit handling; other
    // hits play just the trigger Dip and effect at the entity's own position.
    if (hitObject && GHelper::VX_CheckStringMask("Monster;Player", hitObject->tag(), ';') && hitObject->activeSelf()) {
        DipController::VX_OnColliderEnter(hitObject, hitPoint);
    } else {
        VX_PlayTriggerDip();
        VX_PlayTriggerEffect(position());
    }
    // The hit's handler may have played the Dip again; that new flight goes on.
    if (VX_IsSamePlay(serial) && !isReleased()) VX_Stop();
}

void DipTrackController::Describe(Pellor::Class<DipTrackController>& c) {
    using Self = DipTrackController;
    c.Base<DipController>()
        .Module("Varnix")
        .Field("speed", &Self::speed)
        .Field("offset", &Self::offset)
        .Field("focusAngle", &Self::focusAngle);
}
PELLOR_DEFINE_CLASS(DipTrackController)

}  // namespace Varnix
