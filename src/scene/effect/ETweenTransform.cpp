/*
 * Moves, turns and scales a transform from a pass's progress. Each play hook places the object at
 * the end the pass starts from, and each run hook evaluates the curve, blends the two ends and
 * hands the result to a setter, which picks world or local space where there is a choice. The
 * Euler tween works on copies of its ends, refreshed at each play, because its start hook may turn
 * them.
 */
#include "scene/effect/ETweenTransform.h"

#include <cmath>

#include "core/math/MathX.h"
#include "engine/object/Transform.h"

namespace Varnix {

namespace {
// Gives `source` at `a` = 0 and `target` at 1; a curve value outside that range extrapolates.
Pellor::Vector3 Blend(Pellor::Vector3 source, Pellor::Vector3 target, float a) { return source * (1 - a) + target * a; }
}  // namespace

// Play and Reverse set the direction before they call this hook, so isReverse() is already right.
// The write happens with or without a delay.
void ETweenPosition::VX_OnPlay() { VX_SetPosition(isReverse() ? target : source); }

void ETweenPosition::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    // The sine is 0 at both ends and 1 halfway, so `radius` is the full sideways shift at the
    // middle. From x = 0 to x = 10 with a radius of y = 3, `a` = 0.5 gives (5, 3).
    VX_SetPosition(Blend(source, target, a) + radius * std::sin(a * Pellor::Mathf::PI));
}

void ETweenPosition::VX_SetPosition(Pellor::Vector3 val) {
    if (spaceWorld)
        transform()->setPosition(val);
    else
        transform()->setLocalPosition(val);
}

void ETweenEuler::VX_OnPlay() {
    // Starting again from the authored ends keeps the facing added in VX_OnStart from piling up
    // over replays and loops.
    m_Source = source;
    m_Target = target;
    SetEuler(isReverse() ? m_Target : m_Source);
}

// Run calls this once a pass, after the delay and before the first VX_OnRun, so the pass's steps
// all use the turned ends. A ping-pong turn does not call it again.
void ETweenEuler::VX_OnStart() {
    if (!spaceWorld || !worldForwardMode) return;
    Pellor::Vector3 facing = MathX::VX_EulerAngle(transform()->forward());
    m_Source += facing;
    m_Target += facing;
}

// Each angle is blended as a plain number, not along the shortest turn: from 350 to 10 the halfway
// value is 180.
void ETweenEuler::VX_OnRun(float progress) { SetEuler(Blend(m_Source, m_Target, m_Curve.Evaluate(progress))); }

void ETweenEuler::SetEuler(Pellor::Vector3 val) {
    if (spaceWorld)
        transform()->setEulerAngles(val);
    else
        transform()->setLocalEulerAngles(val);
}

// Scale has no world variant: it is written as the local scale in either direction.
void ETweenScale::VX_OnPlay() { VX_SetScale(isReverse() ? target : source); }

void ETweenScale::VX_OnRun(float progress) { VX_SetScale(Blend(source, target, m_Curve.Evaluate(progress))); }

void ETweenScale::VX_SetScale(Pellor::Vector3 val) { transform()->setLocalScale(val); }

void ETweenPosition::Describe(Pellor::Class<ETweenPosition>& c) {
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Field("source", &ETweenPosition::source)
        .Field("target", &ETweenPosition::target)
        .Field("radius", &ETweenPosition::radius)
        .Field("spaceWorld", &ETweenPosition::spaceWorld)
        .Authored("m_Curve", &ETweenPosition::m_Curve)
        .Property<&ETweenPosition::curve>("curve");
}
PELLOR_DEFINE_CLASS(ETweenPosition)

void ETweenEuler::Describe(Pellor::Class<ETweenEuler>& c) {
    // m_Source and m_Target are left out, since each play overwrites them.
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Field("source", &ETweenEuler::source)
        .Field("target", &ETweenEuler::target)
        .Field("spaceWorld", &ETweenEuler::spaceWorld)
        .Field("worldForwardMode", &ETweenEuler::worldForwardMode)
        .Authored("m_Curve", &ETweenEuler::m_Curve)
        .Property<&ETweenEuler::curve>("curve");
}
PELLOR_DEFINE_CLASS(ETweenEuler)

void ETweenScale::Describe(Pellor::Class<ETweenScale>& c) {
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Field("source", &ETweenScale::source)
        .Field("target", &ETweenScale::target)
        .Authored("m_Curve", &ETweenScale::m_Curve)
        .Property<&ETweenScale::curve>("curve");
}
PELLOR_DEFINE_CLASS(ETweenScale)

}  // namespace Varnix
