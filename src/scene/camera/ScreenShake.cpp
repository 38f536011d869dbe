#include "scene/camera/ScreenShake.h"

#include <algorithm>

namespace Varnix {

void ScreenShake::VX_ShakeMotion(float fRange, float fRate, float fAttenuation) {
    m_ShakeRate = fRate;
    m_Attenuation = fAttenuation;
    m_ShakeDurationBuf = 0;
    m_RateBuf = 0;
    m_ShakeRangeBuf = m_ShakeRange = fRange;
    // An attenuation of 0 gives an endless shake, ended only by the next one.
    m_Duration = fRange * fRate / fAttenuation;
    m_ShakeVector = {};
    m_IsShake = true;
}

void ScreenShake::VX_OnUpdate(float dt, Pellor::Vector3& offset) {
    if (!m_IsShake) return;
    m_ShakeDurationBuf += dt;
    if (m_ShakeDurationBuf > m_Duration) {
        m_IsShake = false;
        offset = {};
        return;
    }
    m_RateBuf += dt;
    if (m_RateBuf > m_ShakeRate) {
        // min then max, so that a negative range (a script's odd input) still gives a value.
        m_ShakeRangeBuf = std::max(0.0f, std::min(m_ShakeRangeBuf - m_Attenuation, m_ShakeRange));
        m_Padd = -m_Padd;
        m_ShakeVector.y = m_ShakeRangeBuf * m_Padd;
        offset = m_ShakeVector;
        m_RateBuf = 0;
    }
}

}  // namespace Varnix
