/*
 * Flies a Dip along a timed arc: the play hook fixes start, end and duration, and each run step
 * advances a clock and derives the position from it. Reaching the end or a wall spawns the
 * follow-on Dip and the effect; a member gets the base hit instead. Either can run scripts, so the
 * play serial is compared before the stop.
 */
#include "scene/dip/DipParabolaController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/log/Debugger.h"
#include "core/math/MathX.h"
#include "engine/object/SceneObject.h"
#include "scene/effect/EffectControl.h"

namespace Varnix {

void DipParabolaController::VX_OnPlay(Pellor::SceneObject*, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) {
    // The negated test also refuses a speed that is not a number; the duration below is divided by
    // it.
    if (!(speed > 0.01f)) {
        Debugger::VX_Error("Speed is too samll,play failed!");
        m_IsPlaying = false;
        return;
    }
    m_Forward = vecforward.normalized();
    Pellor::Vector3 pos = position();
    float d = Pellor::Vector3::Distance(pos, tarPos);
    // Only the target's distance counts, not its direction: the arc follows the given forward.
    // With speed 10 and a target 20 away the flight lasts 2 seconds.
    Pellor::Vector3 aim = pos + m_Forward * d;
    m_TarPosition = aim + m_Forward * tarOffset;
    if (inGround) m_TarPosition.y = 0;
    m_SorPosition = pos;
    m_Distance = Pellor::Vector3::Distance(pos, aim);
    m_Duration = m_Distance / speed;
    m_DurationTick = 0;
    lastPosition = pos;
    setEuler(Pellor::Vector3{0, MathX::VX_EulerAngle(pos, aim).y, 0});
    EffectControl::VX_ResetTailRender(sceneObject());
}

void DipParabolaController::VX_Land(Pellor::Vector3 point) {
    uint32_t serial = m_PlaySerial;
    VX_PlayTriggerDip();
    VX_PlayTriggerEffect(point);
    if (VX_IsSamePlay(serial)) VX_Stop();
}

void DipParabolaController::VX_UpdateMoveForward(float dtime) {
    // Not a number: a landing at once, as for a flight too short to make.
    if (!(m_Duration > 0.001f)) {
        setPosition(m_TarPosition);
        VX_Land(m_TarPosition);
        return;
    }
    m_DurationTick += dtime;
    float t = std::clamp(m_DurationTick / m_Duration, 0.0f, 1.0f);
    Pellor::Vector3 p = m_SorPosition * (1 - t) + m_TarPosition * t;
    // The height is added to the straight line: with heightFactor 3 it adds nothing at either end
    // and 3 at t = 0.5.
    p.y += std::sin(t * std::numbers::pi_v<float>) * heightFactor;
    setPosition(p);
    if (t >= 1) VX_Land(p);
}

void DipParabolaController::VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {
    if (inGround || !hitObject) return;
    const std::string tag = hitObject->tag();
    if (tag == "Wall") {
        // lastPosition is set at play and not moved by the flight, so this drops a wall contact
        // made before the Dip has left its starting point.
        if (Pellor::Vector3::Distance(position(), lastPosition) < 0.001f) {
            Debugger::VX_Warn("Fixed Trigger Wall while start");
            return;
        }
        VX_Land(hitPoint);
    } else if (VX_CheckIsMemberTag(tag)) {
        uint32_t serial = m_PlaySerial;
        DipController::VX_OnColliderEnter(hitObject, hitPoint);
        if (VX_IsSamePlay(serial)) VX_Stop();
    }
}

void DipParabolaController::Describe(Pellor::Class<DipParabolaController>& c) {
    using Self = DipParabolaController;
    c.Base<DipController>()
        .Module("Varnix")
        .Field("speed", &Self::speed)
        .Field("inGround", &Self::inGround)
        .Field("tarOffset", &Self::tarOffset)
        .Field("heightFactor", &Self::heightFactor)
        .Property<&Self::getLastPosition>("lastPosition");
}
PELLOR_DEFINE_CLASS(DipParabolaController)

}  // namespace Varnix
