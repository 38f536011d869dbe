// Sprite: a rectangle of a texture (an atlas cell, or the whole picture) with a pivot and
// a pixels-per-unit scale; sprite renderers and UI images draw it. Assets: held by shared
// pointers; a sprite keeps its texture alive.
#pragma once

#include <memory>

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {

class Texture2D;

class Sprite : public Object {
    PELLOR_CLASS(Sprite)
public:
    Sprite() = default;
    // `rect` in texture pixels (clamped into the texture), `pivot` normalised (0.5, 0.5 is the
    // centre). Null without a texture or with a non-positive pixels-per-unit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& texture() const { return m_Texture; }
    Rect rect() const { return m_Rect; }
    // In pixels from the rectangle's bottom left corner.
    Vector2 pivot() const { return m_Pivot; }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    // Local bounds of the drawn quad, in units.
    Bounds bounds() const;
    // Texture coordinates of the rectangle: min (u, v) and max (u, v).
    Vector4 uvRect() const;
    // The edges a sliced UI image keeps unstretched, in pixels: left, bottom, right, top.
    Vector4 border() const { return m_Border; }
    // Negative or non-finite edges count as 0; each is at most the rectangle's size.
    void setBorder(Vector4 border);

private:
    std::shared_ptr<Texture2D> m_Texture;
    Rect m_Rect;
    Vector2 m_Pivot;
    float m_PixelsPerUnit = 100.0f;
    Vector4 m_Border;
};

}  // namespace Pellor
