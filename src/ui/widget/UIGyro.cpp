/*
 * Shifts a texture's uv window by changes in the device's attitude. Start centres the window,
 * enables the gyroscope and stores a first reading; Update turns the difference from the stored
 * reading into a shift, then stores the new one, so shifts add up step by step.
 */
#include "ui/widget/UIGyro.h"

#include <algorithm>
#include <cmath>

#include "engine/device/Device.h"
#include "ui/image/UITexture.h"

namespace Varnix {

void UIGyro::Start() {
    UITexture* t = texture.Get();
    if (!t) return;
    // Half of what the window leaves over: a width of 0.6 gives a margin of 0.2 on each side.
    m_DefaultX = (1 - showWidthPercent) / 2;
    m_DefaultY = (1 - showHeightPercent) / 2;
    t->setUvRect({m_DefaultX, m_DefaultY, showWidthPercent, showHeightPercent});
    Pellor::Device::SetGyroEnabled(true);
    m_Gyro = true;
    Pellor::Quaternion q = Pellor::Device::GyroAttitude();
    m_GyroX = q.x, m_GyroY = q.y, m_GyroZ = q.z, m_GyroW = q.w;
}

void UIGyro::Update() {
    UITexture* t = texture.Get();
    if (!m_Gyro || !t) return;
    Pellor::Quaternion q = Pellor::Device::GyroAttitude();
    float dx = q.x - m_GyroX, dy = q.y - m_GyroY;
    // Below this the hand is only trembling: nothing moves and the reference stays.
    if (std::fabs(dx) < 0.005f && std::fabs(dy) < 0.005f) return;
    float s = q.z > 0 ? -1.0f : 1.0f;
    float hx = 0, vy = 0;
    // Only the larger change counts. With margin 0.2 and border 0.15, a change of 0.03 shifts the
    // window by 0.04.
    if (std::fabs(dx) > std::fabs(dy))
        hx = m_DefaultX * dx / border * s;
    else
        vy = m_DefaultY * dy / border * s;
    m_GyroX = q.x, m_GyroY = q.y, m_GyroZ = q.z, m_GyroW = q.w;
    // Held upside down the screen's axes swap.
    Pellor::Vector2 shift = q.w < -0.5f ? Pellor::Vector2(vy, -hx) : Pellor::Vector2(hx, vy);
    Pellor::Rect uv = t->uvRect();
    float x = uv.x + shift.x, y = uv.y + shift.y;
    // NaN (a zero border) keeps the window where it is.
    if (!std::isfinite(x)) x = uv.x;
    if (!std::isfinite(y)) y = uv.y;
    // A width of 0.6 lets x run from 0 to 0.4; the inner maximum keeps the range valid for widths
    // above 1.
    x = std::clamp(x, 0.0f, std::max(0.0f, 1 - showWidthPercent));
    y = std::clamp(y, 0.0f, std::max(0.0f, 1 - showHeightPercent));
    t->setUvRect({x, y, showWidthPercent, showHeightPercent});
}

void UIGyro::Describe(Pellor::Class<UIGyro>& c) {
    using G = UIGyro;
    c.Base<Pellor::Behaviour>()
        .Module("Varnix")
        .Authored("texture", &G::texture)
        .Authored("showWidthPercent", &G::showWidthPercent)
        .Authored("showHeightPercent", &G::showHeightPercent)
        .Authored("border", &G::border);
}
PELLOR_DEFINE_CLASS(UIGyro)

}  // namespace Varnix
