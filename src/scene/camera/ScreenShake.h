// ScreenShake: the scene camera's vertical shake. Each swing flips the sign and shrinks the
// amplitude by the attenuation, until the shake's time (range x rate / attenuation) is up.
// Owned by its SceneCamera, which adds the offset to its position every late frame.
#pragma once

#include "engine/math/Vector.h"

namespace Varnix {

class ScreenShake {
public:
    void VX_ShakeMotion() { VX_ShakeMotion(0.2f, 0.02f, 0.02f); }
    void VX_ShakeMotion(float fRange, float fRate, float fAttenuation);
    bool isShake() const { return m_IsShake; }
    // Advances by dt and writes the offset; leaves it alone while no shake runs.
    void VX_OnUpdate(float dt, Pellor::Vector3& offset);

private:
    float m_Duration = 0.5f;
    float m_ShakeRange = 0.2f;
    float m_ShakeRate = 0.02f;
    float m_Attenuation = 0.02f;
    // Sign of the last swing; kept across shakes, so their first swings alternate too.
    float m_Padd = -1;
    float m_ShakeRangeBuf = 0;
    float m_ShakeDurationBuf = 0;
    float m_RateBuf = 0;
    bool m_IsShake = false;
    Pellor::Vector3 m_ShakeVector;
};

}  // namespace Varnix
