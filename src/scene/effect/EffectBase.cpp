/*
 * Runs the element's timeline and calls the subclass hooks at fixed points. Play or Reverse resets
 * the state and calls VX_OnPlay; Run then fills the delay, calls VX_OnStart once, and calls
 * VX_OnRun with each step's progress. When the position passes an end, the mode decides whether
 * the pass turns round, restarts or is over. m_RiseSide holds the direction, +1 or -1, and
 * m_CurrentDuration the position in seconds.
 */
#include "scene/effect/EffectBase.h"

#include <algorithm>
#include <cmath>

namespace Varnix {

const Pellor::EnumInfo& DescribeEnum(EffectModeType*) {
    // The numbers must match the enum's values. The table is built once, at the first call.
    static const Pellor::EnumInfo info("EffectModeType", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
    return info;
}

void EffectBase::Init() { VX_OnInit(); }

void EffectBase::Play() {
    m_IsOver = false;
    m_CurrentDelay = 0;
    m_CurrentDuration = 0;
    m_invokeStart = false;
    m_RiseSide = 1;
    // The hook comes last because overrides read the state set above, such as isReverse().
    VX_OnPlay();
}

void EffectBase::Reverse() {
    m_IsOver = false;
    m_invokeStart = false;
    // A backward pass begins at the far end and counts down, so its progress falls from 1 towards
    // 0.
    m_CurrentDuration = duration;
    m_RiseSide = -1;
    m_CurrentDelay = 0;
    VX_OnPlay();
}

void EffectBase::Stop() {
    // Marked over before the hook, so isPlaying() is already false inside it.
    m_IsOver = true;
    VX_OnStop();
}

void EffectBase::SetToSource() {
    // Moves the position and applies the value but leaves the over flag alone: an element that is
    // playing goes on from here.
    m_CurrentDuration = 0;
    VX_OnRun(0);
}

void EffectBase::SetToTarget() {
    m_CurrentDuration = duration;
    VX_OnRun(1);
}

void EffectBase::SetTo(float progress) { VX_OnRun(progress); }

void EffectBase::Reset() { VX_VX_OnReset(); }

void EffectBase::Run(float deltaTime, float unscaleDeltaTime) {
    if (!m_IsActive || m_IsOver || m_IsPause) return;
    float delta = ingoreTimeScale ? unscaleDeltaTime : deltaTime;
    // Also refuses NaN: a step that goes nowhere changes nothing.
    if (!(delta > 0)) return;
    if (m_CurrentDelay < delay) {
        m_IsOnRun = false;
        // Capped at `delay` so that the test above fails on the next call. With a delay of 1, a
        // wait of 0.9 and a step of 0.3 store 1, and the pass begins with the following step.
        m_CurrentDelay = std::clamp(m_CurrentDelay + delta, 0.0f, delay);
        return;  // the rest of the delta beyond the delay is dropped
    }
    m_IsOnRun = true;
    if (!m_invokeStart) {
        // Set before the hook: a Play or Reverse made inside it clears the flag again, and that
        // must stand.
        m_invokeStart = true;
        VX_OnStart();
    }
    // Backward from 2 with a step of 0.5 gives 1.5, which is progress 0.75 for a duration of 2.
    m_CurrentDuration += delta * m_RiseSide;
    // A pass without length (0, negative, or not a number) is complete at once.
    const bool noLength = !(duration >= 0.0001f);
    float progress = noLength ? 1.0f : std::clamp(m_CurrentDuration / duration, 0.0f, 1.0f);
    m_Porgress = progress;
    VX_OnRun(progress);
    // The hook may have stopped or replayed the element: the end test reads the fields now.
    if (m_IsOver) return;
    // The ends differ: forward finishes on reaching `duration`, backward only below 0, so a
    // position of exactly 0 takes one more step.
    if (!(m_CurrentDuration < 0 || m_CurrentDuration >= duration || noLength)) return;
    switch (modeType) {
        case EffectModeType::PingPong:
            m_RiseSide = -m_RiseSide;
            // The overshoot must go. With a duration of 2, a position left at 5 would still be
            // past the end after a step of 1 back, and the direction would flip again.
            m_CurrentDuration = std::clamp(m_CurrentDuration, 0.0f, noLength ? 0.0f : duration);
            break;
        case EffectModeType::Loop:
            // Restarts in the same direction, delay included; time beyond the end is not carried
            // over.
            m_IsOver = false;
            if (m_RiseSide < 0) {
                m_CurrentDuration = duration;
                m_CurrentDelay = 0;
                m_RiseSide = -1;
            } else {
                m_CurrentDelay = 0;
                m_CurrentDuration = 0;
                m_RiseSide = 1;
            }
            // Lets VX_OnStart run again once the new delay has passed.
            m_invokeStart = false;
            VX_OnPlay();
            break;
        case EffectModeType::Once:
            // A natural end does not call VX_OnStop; that hook belongs to Stop.
            m_IsOver = true;
            break;
        default:
            break;
    }
}

void EffectBase::Describe(Pellor::Class<EffectBase>& c) {
    c.Base<Pellor::Behaviour>()
        .Module("Varnix")
        .Field("effectName", &EffectBase::effectName)
        .Field("modeType", &EffectBase::modeType)
        .Field("duration", &EffectBase::duration)
        .Field("delay", &EffectBase::delay)
        .Field("ingoreTimeScale", &EffectBase::ingoreTimeScale)
        .Property<&EffectBase::isActive, &EffectBase::setIsActive>("isActive")
        .Property<&EffectBase::porgress>("porgress")
        .Property<&EffectBase::isOver>("isOver")
        .Property<&EffectBase::isPlaying>("isPlaying")
        .Property<&EffectBase::isPause>("isPause")
        .Property<&EffectBase::isReverse>("isReverse")
        .Method<&EffectBase::Init>("Init")
        .Method<&EffectBase::Play>("Play")
        .Method<&EffectBase::Reverse>("Reverse")
        .Method<&EffectBase::Stop>("Stop")
        .Method<&EffectBase::Pause>("Pause")
        .Method<&EffectBase::Continue>("Continue")
        .Method<&EffectBase::SetToSource>("SetToSource")
        .Method<&EffectBase::SetToTarget>("SetToTarget")
        .Method<&EffectBase::SetTo>("SetTo")
        .Method<&EffectBase::Run>("Run")
        .Method<&EffectBase::Reset>("Reset");
}
PELLOR_DEFINE_CLASS(EffectBase)

}  // namespace Varnix
