// UIGyro: a parallax background. It shows a window of a texture widget's picture and moves
// that window with the device's gyroscope: each frame's change of attitude shifts it along
// the axis that changed most, inside the picture. Authored only; views own it through their
// templates and it refers to the texture widget, never owns it.
#pragma once

#include "engine/object/Component.h"

namespace Varnix {

class UITexture;

class UIGyro : public Pellor::Behaviour {
    PELLOR_CLASS(UIGyro)
public:
    UIGyro() = default;

    Pellor::Ref<UITexture> texture;
    float showWidthPercent = 0.6f;
    float showHeightPercent = 0.6f;
    float border = 0.15f;

    void Start() override;
    void Update() override;

private:
    bool m_Gyro = false;
    float m_GyroX = 0, m_GyroY = 0, m_GyroZ = 0, m_GyroW = 1;
    float m_DefaultX = 0, m_DefaultY = 0;
};

}  // namespace Varnix
