/*
 * Clips a rectangle to its texture and turns it into the numbers needed to draw it. Create checks
 * the input and stores the rectangle and pivot in pixels; bounds and uvRect work from those on
 * every call, so there is no derived value to refresh.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace Pellor {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    // Written as !(x > 0) so that NaN is refused too; bounds divides by this value.
    if (!texture || !(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return nullptr;
    auto s = std::make_shared<Sprite>();
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    auto fin = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    float x = std::clamp(fin(rect.x), 0.0f, tw), y = std::clamp(fin(rect.y), 0.0f, th);
    // Limited to what is left beyond x and y: in a texture 64 wide, x = 50 and width = 30 give
    // width 14.
    float w = std::clamp(fin(rect.width), 0.0f, tw - x), h = std::clamp(fin(rect.height), 0.0f, th - y);
    s->m_Rect = {x, y, w, h};
    // Scaled by the clipped size, and not clamped, so a pivot may lie outside the rectangle.
    s->m_Pivot = {fin(pivot.x) * w, fin(pivot.y) * h};
    s->m_PixelsPerUnit = pixelsPerUnit;
    s->setName(texture->name());
    s->m_Texture = std::move(texture);
    return s;
}

Bounds Sprite::bounds() const {
    Bounds b;
    Vector3 lo{-m_Pivot.x / m_PixelsPerUnit, -m_Pivot.y / m_PixelsPerUnit, 0};
    Vector3 hi{(m_Rect.width - m_Pivot.x) / m_PixelsPerUnit, (m_Rect.height - m_Pivot.y) / m_PixelsPerUnit, 0};
    b.SetMinMax(lo, hi);
    return b;
}

Vector4 Sprite::uvRect() const {
    if (!m_Texture) return {0, 0, 1, 1};
    float tw = static_cast<float>(m_Texture->width()), th = static_cast<float>(m_Texture->height());
    return {m_Rect.x / tw, m_Rect.y / th, m_Rect.xMax() / tw, m_Rect.yMax() / th};
}

void Sprite::setBorder(Vector4 b) {
    // Finiteness is tested first because std::clamp would let NaN through.
    auto edge = [](float v, float size) { return std::isfinite(v) ? std::clamp(v, 0.0f, size) : 0.0f; };
    m_Border = {edge(b.x, m_Rect.width), edge(b.y, m_Rect.height), edge(b.z, m_Rect.width), edge(b.w, m_Rect.height)};
}

void Sprite::Describe(Class<Sprite>& c) {
    c.Property<&Object::name, &Object::setName>("name")
        .Property<&Sprite::texture>("texture")
        .Property<&Sprite::rect>("rect")
        .Property<&Sprite::pivot>("pivot")
        .Property<&Sprite::pixelsPerUnit>("pixelsPerUnit")
        .Property<&Sprite::bounds>("bounds")
        .Property<&Sprite::border, &Sprite::setBorder>("border")
        .Method<&Sprite::Create>("Create");
}
PELLOR_DEFINE_CLASS(Sprite)

}  // namespace Pellor
