// EffectBase: a timed effect element, a component on an authored effect object (visual
// effects, scene traps, UI pieces). It keeps a small timeline of its own: a delay, then a
// pass of `duration` seconds, played once, looped or ping-ponged, forward or backward. It
// does nothing by itself: its owner advances it with Run, and subclasses turn the progress
// (0 to 1) into an effect through the protected hooks, whose order tweens and UI tweens
// rely on. The scene object owns the element; owners hold it by a checked handle.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object/Component.h"

namespace Varnix {

enum class EffectModeType : int32_t { Once = 0, Loop = 1, PingPong = 2 };
const Pellor::EnumInfo& DescribeEnum(EffectModeType*);

class EffectBase : public Pellor::Behaviour {
    PELLOR_CLASS(EffectBase)
public:
    void Init();
    // Restarts the pass forward; the pause flag and the stored progress stay as they are.
    void Play();
    // Restarts the pass backward, from its end.
    void Reverse();
    void Stop();
    void Pause() { m_IsPause = true; }
    void Continue() { m_IsPause = false; }
    void SetToSource();
    void SetToTarget();
    // Applies a progress without playing or moving the timeline.
    void SetTo(float progress);
    // One step of the timeline, with the step's scaled and unscaled delta times.
    void Run(float deltaTime, float unscaleDeltaTime);
    void Reset();

    bool isActive() const { return m_IsActive; }
    void setIsActive(bool v) { m_IsActive = v; }
    float porgress() const { return m_Porgress; }
    bool isOver() const { return m_IsOver; }
    bool isPlaying() const { return !m_IsOver; }
    bool isPause() const { return m_IsPause; }
    bool isReverse() const { return m_RiseSide < 0; }
    bool isOnRun() const { return m_IsOnRun; }

    std::string effectName;
    EffectModeType modeType = EffectModeType::Once;
    float duration = 2;
    float delay = 0;
    bool ingoreTimeScale = false;

protected:
    virtual void VX_OnInit() {}
    virtual void VX_OnPlay() {}
    virtual void VX_OnStop() {}
    virtual void VX_OnStart() {}
    virtual void VX_OnRun(float progress) {}
    virtual void VX_VX_OnReset() {}

    bool m_IsActive = true;
    bool m_IsOver = true;
    bool m_IsPause = false;
    bool m_IsOnRun = false;
    float m_CurrentDelay = 0;
    float m_CurrentDuration = 0;
    float m_RiseSide = 1;
    float m_Porgress = 0;
    bool m_invokeStart = false;
};

}  // namespace Varnix
