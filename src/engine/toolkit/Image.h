// Image: a graphic that shows a sprite, or a plain rectangle in its colour without one.
// It draws in one of four kinds: simple (the sprite stretched over the rectangle), sliced
// (the sprite's borders kept, the middle stretched), tiled (the middle repeated at its
// native size) and filled (a part of the sprite revealed horizontally, vertically or
// radially by an amount, from an origin, in a direction). It states its sprite's native
// size as its preferred size to the layout pass. The scene owns it.
// RawImage: a graphic that shows a whole texture through a rectangle of texture
// coordinates (0..1; beyond that the texture's wrap mode decides).
#pragma once

#include "engine/toolkit/Graphic.h"
#include "engine/toolkit/LayoutRebuild.h"

namespace Pellor {

class Sprite;

enum class ImageKind { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
const EnumInfo& DescribeEnum(ImageKind*);

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 };
const EnumInfo& DescribeEnum(FillMethod*);

class Image : public Graphic, public ILayoutSizes {
    PELLOR_CLASS(Image)
public:
    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void setSprite(std::shared_ptr<Sprite> s);
    bool preserveAspect() const { return m_PreserveAspect; }
    void setPreserveAspect(bool p);
    ImageKind kind() const { return m_Kind; }
    void setKind(ImageKind k);
    FillMethod fillMethod() const { return m_FillMethod; }
    void setFillMethod(FillMethod m);
    // How much is shown, 0..1 (NaN: 0).
    float fillAmount() const { return m_FillAmount; }
    void setFillAmount(float a);
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: from the centre towards 0 the bottom, 1 the right, 2 the top, 3 the left.
    int fillOrigin() const { return m_FillOrigin; }
    void setFillOrigin(int o);
    // The radial fill's direction.
    bool fillClockwise() const { return m_FillClockwise; }
    void setFillClockwise(bool c);
    Texture* mainTexture() const override;
    void SetNativeSize();

    // ILayoutSizes: the sprite's size in pixels is the preferred size.
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    int layoutPriority() const override { return 0; }

    // Tiles along one axis are at most this many; smaller tiles grow to fit.
    static constexpr int kMaxTilesPerAxis = 100;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Simple(VertexHelper& vh, Rect r, Vector4 uv) const;
    void Sliced(VertexHelper& vh, Rect r, Vector4 uv, bool tiled) const;
    void Filled(VertexHelper& vh, Rect r, Vector4 uv) const;
    Rect AspectFitted(Rect r) const;
    std::shared_ptr<Sprite> m_Sprite;
    bool m_PreserveAspect = false;
    ImageKind m_Kind = ImageKind::Simple;
    FillMethod m_FillMethod = FillMethod::Radial;
    float m_FillAmount = 1;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
};

class RawImage : public Graphic {
    PELLOR_CLASS(RawImage)
public:
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }
    void setTexture(std::shared_ptr<Texture> t);
    Rect uvRect() const { return m_UVRect; }
    void setUvRect(Rect r);
    Texture* mainTexture() const override { return m_Texture.get(); }
    // The size of the shown part of the texture, in pixels.
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> m_Texture;
    Rect m_UVRect{0, 0, 1, 1};
};

}  // namespace Pellor
