// LerpBase and its three kinds, LerpNumber, LerpPoint and LerpVector: timed linear
// interpolators that their owner advances with its own time step. Character motion owns
// one LerpVector and one LerpNumber per character, restarts them with Reset(s, t, d) for
// each jump or rush and steps them with the logic step until VX_Run gives false.
//
// The step that carries the run time past the duration gives false with progress 1 and
// leaves `current` at the value of the step before, so a motion stops just short of its
// target unless a step lands exactly on the duration. Motions are tuned to this.
// Plain values, nothing virtual.
#pragma once

#include "engine/math/Vector.h"

namespace Varnix {

class LerpBase {
public:
    float progress() const { return m_progress; }
    float duration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }
    // Restarts the clock; everything else stays.
    void Reset() { m_duraionTick = 0; }
    // Advances the clock; false, and nothing changes, for a duration of 0.0001 or less.
    // True while the run time has not passed the duration.
    bool VX_Run(float detlaTime);

protected:
    void setProgress(float p) { m_progress = p; }

    float m_progress = 0;
    float m_duration = 0;
    float m_duraionTick = 0;  // the time run so far
};

template <typename T>
class LerpOf : public LerpBase {
public:
    using LerpBase::Reset;
    const T& source() const { return m_source; }
    void setSource(const T& v) { m_source = v; }
    const T& target() const { return m_target; }
    void setTarget(const T& v) { m_target = v; }
    const T& current() const { return m_current; }

    void Reset(const T& s, const T& t, float d) {
        m_progress = 0;
        m_duration = d;
        m_source = s;
        m_target = t;
        m_current = s;
        m_duraionTick = 0;
    }
    // current = source * (1 - progress) + target * progress, on a true step only.
    bool VX_Run(float detlaTime) {
        if (!LerpBase::VX_Run(detlaTime)) return false;
        m_current = m_source * (1.0f - m_progress) + m_target * m_progress;
        return true;
    }

private:
    T m_source{}, m_target{}, m_current{};
};

class LerpNumber : public LerpOf<float> {};
class LerpPoint : public LerpOf<Pellor::Vector2> {};
class LerpVector : public LerpOf<Pellor::Vector3> {};

}  // namespace Varnix
