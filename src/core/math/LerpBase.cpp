#include "core/math/LerpBase.h"

namespace Varnix {

bool LerpBase::VX_Run(float detlaTime) {
    if (!(m_duration > 0.0001f)) return false;  // NaN too: such a clock never runs
    m_duraionTick += detlaTime;
    float ratio = m_duraionTick / m_duration;
    setProgress(Pellor::Mathf::Clamp01(ratio));
    return ratio <= 1.0f;
}

}  // namespace Varnix
