/*
 * Turns a rectangle plus a sprite or texture into vertex-coloured, textured quads. Setters drop a
 * value equal to the stored one, otherwise store it and mark the graphic dirty; the quads appear
 * only when the mesh is next built through OnPopulateMesh. There Image reads its rectangle and the
 * sprite's texture coordinates, then chooses a drawing routine by kind, while RawImage maps its
 * own coordinate rectangle directly. Sliced and tiled drawing cut each axis into spans and combine
 * them. Values can also be loaded straight into the fields, so the drawing code repeats some of
 * the setters' range checks.
 */
#include "engine/toolkit/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Pellor {

// The numbers repeat the enumerators' values from the header, so a new kind has to be added in
// both places.
const EnumInfo& DescribeEnum(ImageKind*) {
    static const EnumInfo e("ImageKind", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    return e;
}

const EnumInfo& DescribeEnum(FillMethod*) {
    static const EnumInfo e("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial", 2}});
    return e;
}

namespace {

// Replaces NaN and both infinities with 0, so a broken component never enters the rectangle
// RawImage::setUvRect stores.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// One span along an axis: where it lies in the rectangle and what part of the texture it shows.
struct Span {
    // t0 is the texture coordinate at p0 and t1 the one at p1.
    float p0, p1, t0, t1;
};

// The corners go in the order AddQuad expects, from bottom left round to bottom right, with (u0,
// v0) tied to (x0, y0).
void Quad(VertexHelper& vh, Color32 c, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    UIVertex q[4] = {
        {{x0, y0, 0}, c, {u0, v0}}, {{x0, y1, 0}, c, {u0, v1}}, {{x1, y1, 0}, c, {u1, v1}}, {{x1, y0, 0}, c, {u1, v0}}};
    vh.AddQuad(q);
}

// The spans of one axis: the two kept borders and the middle, stretched or repeated.
// `lo`, `hi` are the borders in rectangle units, `tlo`, `thi` their texture extents.
void Spans(std::vector<Span>& out, float p0, float p1, float lo, float hi, float t0, float t1, float tlo, float thi,
           float tile, bool tiled) {
    out.clear();
    float size = p1 - p0;
    // For a size of 30 with borders 20 and 40, k is 0.5 and they become 10 and 20. Their texture
    // extents stay whole, so the border art is squeezed, not cut. A size of 0 brings both to 0 and
    // no span is made.
    if (lo + hi > size && lo + hi > 0) {
        // Too small for both borders: they shrink together and nothing is left between.
        float k = size / (lo + hi);
        lo *= k;
        hi *= k;
    }
    float m0 = p0 + lo, m1 = p1 - hi, tm0 = t0 + tlo, tm1 = t1 - thi;
    if (lo > 0) out.push_back({p0, m0, t0, tm0});
    if (m1 > m0) {
        // Written as a negation so that NaN is stretched too, as is a tile of 0, which a sprite
        // has when its borders take up its whole length.
        if (!tiled || !(tile > 0)) {
            out.push_back({m0, m1, tm0, tm1});
        } else {
            // Grows small tiles to keep the count bounded: a middle of 1000 with a tile of 4 uses
            // tiles of 10, giving 100 instead of 250. The clamp below catches a ceil that rounding
            // pushes one too high.
            tile = std::max(tile, (m1 - m0) / Image::kMaxTilesPerAxis);
            int n = std::clamp(static_cast<int>(std::ceil((m1 - m0) / tile)), 1, Image::kMaxTilesPerAxis);
            for (int i = 0; i < n; ++i) {
                // The last tile ends exactly on m1, so rounding in the multiplication leaves no
                // gap before the far border.
                float x = m0 + tile * static_cast<float>(i), end = i == n - 1 ? m1 : std::min(x + tile, m1);
                if (!(end > x)) continue;
                // A cut tile shows the same fraction of the texture. With a middle of 100 and a
                // tile of 40 the spans are 40, 40 and 20 long, and the last shows the first half
                // of the middle texture.
                out.push_back({x, end, tm0, tm0 + (tm1 - tm0) * std::min((end - x) / tile, 1.0f)});
            }
        }
    }
    if (hi > 0) out.push_back({m1, p1, tm1, t1});
}

}  // namespace

void Image::setSprite(std::shared_ptr<Sprite> s) {
    if (s == m_Sprite) return;
    m_Sprite = std::move(s);
    // The preferred size comes from the sprite, so the layout is marked along with the vertices.
    SetAllDirty();
}

void Image::setPreserveAspect(bool p) {
    if (p == m_PreserveAspect) return;
    m_PreserveAspect = p;
    // Fitting happens inside the rectangle and leaves the preferred size alone, so only the
    // vertices are marked.
    SetVerticesDirty();
}

void Image::setKind(ImageKind k) {
    if (k == m_Kind) return;
    m_Kind = k;
    SetAllDirty();
}

void Image::setFillMethod(FillMethod m) {
    if (m == m_FillMethod) return;
    m_FillMethod = m;
    SetVerticesDirty();
}

void Image::setFillAmount(float a) {
    // NaN is handled first because std::clamp would hand it back, and it would then never compare
    // equal to the stored amount.
    a = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
    if (a == m_FillAmount) return;
    m_FillAmount = a;
    SetVerticesDirty();
}

void Image::setFillOrigin(int o) {
    // The range is the radial one. Horizontal and vertical fills test only for 1, so 0, 2 and 3
    // all start them from the left or the bottom.
    o = std::clamp(o, 0, 3);
    if (o == m_FillOrigin) return;
    m_FillOrigin = o;
    SetVerticesDirty();
}

void Image::setFillClockwise(bool c) {
    if (c == m_FillClockwise) return;
    m_FillClockwise = c;
    SetVerticesDirty();
}

Texture* Image::mainTexture() const { return m_Sprite ? m_Sprite->texture().get() : nullptr; }

// Without a sprite this is 0 and not negative, so it still counts as an opinion in
// Layout::GetSize, at priority 0.
float Image::preferredWidth() const { return m_Sprite ? m_Sprite->rect().width : 0; }
float Image::preferredHeight() const { return m_Sprite ? m_Sprite->rect().height : 0; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !m_Sprite) return;
    rt->SetSizeWithCurrentAnchors(0, m_Sprite->rect().width);
    rt->SetSizeWithCurrentAnchors(1, m_Sprite->rect().height);
}

Rect Image::AspectFitted(Rect r) const {
    // The height checks keep both divisions below from dividing by zero.
    if (!m_PreserveAspect || !m_Sprite || !(m_Sprite->rect().height > 0) || !(r.height > 0)) return r;
    // Fits the sprite's proportions inside the rectangle, centred on the pivot's side.
    RectTransform* rt = rectTransform();
    Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    float aspect = m_Sprite->rect().width / m_Sprite->rect().height;
    // A 200 by 100 sprite in a 100 by 100 rectangle has aspect 2 against 1, so the height becomes
    // 50; with a pivot of 0.5 the spare 50 is split and y moves up by 25.
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    // A rectangle with a NaN or infinite part adds no vertices at all.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
    Vector4 uv = m_Sprite ? m_Sprite->uvRect() : Vector4(0, 0, 1, 1);
    switch (m_Kind) {
        case ImageKind::Sliced:
        case ImageKind::Tiled:
            // Borders belong to the sprite, so without one these kinds end up in Simple as a plain
            // rectangle. With one, the rectangle is used whole and preserveAspect has no effect.
            if (m_Sprite) {
                Sliced(vh, r, uv, m_Kind == ImageKind::Tiled);
                return;
            }
            break;
        case ImageKind::Filled:
            Filled(vh, AspectFitted(r), uv);
            return;
        case ImageKind::Simple:
            break;
    }
    Simple(vh, AspectFitted(r), uv);
}

void Image::Simple(VertexHelper& vh, Rect r, Vector4 uv) const {
    Quad(vh, Color32::FromColor(m_Color), r.x, r.y, r.xMax(), r.yMax(), uv.x, uv.y, uv.z, uv.w);
}

void Image::Sliced(VertexHelper& vh, Rect r, Vector4 uv, bool tiled) const {
    // One sprite pixel is one unit of the rectangle, as in the native size.
    Rect px = m_Sprite->rect();
    Vector4 b = m_Sprite->border();
    // Texture coordinates per sprite pixel. If 64 pixels span u from 0.25 to 0.5, a border of 16
    // pixels covers 0.0625.
    float du = px.width > 0 ? (uv.z - uv.x) / px.width : 0, dv = px.height > 0 ? (uv.w - uv.y) / px.height : 0;
    // Scratch lists kept per thread to reuse their storage; Spans empties them before filling.
    static thread_local std::vector<Span> xs, ys;
    // A negative size counts as 0, which yields no spans and so no quads.
    float w = std::max(r.width, 0.0f), h = std::max(r.height, 0.0f);
    Spans(xs, r.x, r.x + w, b.x, b.z, uv.x, uv.z, b.x * du, b.z * du, px.width - b.x - b.z, tiled);
    Spans(ys, r.y, r.y + h, b.y, b.w, uv.y, uv.w, b.y * dv, b.w * dv, px.height - b.y - b.w, tiled);
    Color32 c = Color32::FromColor(m_Color);
    // Every row span meets every column span: at most 9 quads when sliced, and up to 102 spans per
    // axis when tiled, 100 tiles plus two borders.
    for (const Span& y : ys)
        for (const Span& x : xs) Quad(vh, c, x.p0, y.p0, x.p1, y.p1, x.t0, y.t0, x.t1, y.t1);
}

void Image::Filled(VertexHelper& vh, Rect r, Vector4 uv) const {
    // Authored amounts reach the field without the setter's clamp.
    float a = std::min(m_FillAmount, 1.0f);
    // std::min returns its first argument when that is NaN, so this test stops NaN as well as zero
    // and negative amounts.
    if (!(a > 0)) return;
    Color32 c = Color32::FromColor(m_Color);
    float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
    if (m_FillMethod == FillMethod::Horizontal) {
        // Position and texture move by the same fraction, so the sprite is cut and not squeezed.
        // From the right, a quarter of x 0..200 leaves 150..200, showing the last quarter of u.
        if (m_FillOrigin == 1) {
            x0 = x1 - (x1 - x0) * a;
            u0 = u1 - (u1 - u0) * a;
        } else {
            x1 = x0 + (x1 - x0) * a;
            u1 = u0 + (u1 - u0) * a;
        }
        Quad(vh, c, x0, y0, x1, y1, u0, v0, u1, v1);
        return;
    }
    if (m_FillMethod == FillMethod::Vertical) {
        if (m_FillOrigin == 1) {
            y0 = y1 - (y1 - y0) * a;
            v0 = v1 - (v1 - v0) * a;
        } else {
            y1 = y0 + (y1 - y0) * a;
            v1 = v0 + (v1 - v0) * a;
        }
        Quad(vh, c, x0, y0, x1, y1, u0, v0, u1, v1);
        return;
    }
    // Radial: a fan from the centre, swept by angle over the rectangle seen as a square
    // (so that a quarter of the amount is a quarter of the rectangle from a side's middle).
    auto at = [&](float nx, float ny) {
        // Maps -1..1 on each axis to 0..1 across the rectangle, so (0, 0) is its centre.
        float sx = (nx + 1) * 0.5f, sy = (ny + 1) * 0.5f;
        vh.AddVert({x0 + (x1 - x0) * sx, y0 + (y1 - y0) * sy, 0}, c, {u0 + (u1 - u0) * sx, v0 + (v1 - v0) * sy});
    };
    auto edge = [&](float deg) {
        float rad = deg * Mathf::Deg2Rad, cx = std::cos(rad), cy = std::sin(rad);
        // Dividing by the larger component pushes the direction out to the square's edge: 45
        // degrees lands on the corner (1, 1), 30 degrees on about (1, 0.577).
        float m = std::max(std::fabs(cx), std::fabs(cy));
        at(cx / m, cy / m);
    };
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    // The mask keeps a loaded origin inside the table, so 5 reads entry 1. Angles grow
    // anticlockwise, hence the negative direction for clockwise.
    float start = kStart[m_FillOrigin & 3], dir = m_FillClockwise ? -1.0f : 1.0f, sweep = a * 360;
    // Indices count from here, so the fan stays right even if the helper already holds vertices.
    int centre = vh.currentVertCount();
    at(0, 0);
    edge(start);
    // Corners in sweep order: the first lies 45 degrees from a side's middle.
    float into = 45;
    int last = centre + 1;
    // Each corner passed needs its own vertex, or the fan would cut across it. An amount of 0.25
    // sweeps 90 degrees, passes the corner at 45 and gives two triangles; a full sweep passes four
    // corners and gives five.
    for (; into < sweep; into += 90) {
        edge(start + dir * into);
        vh.AddTriangle(centre, last, last + 1);
        ++last;
    }
    edge(start + dir * sweep);
    vh.AddTriangle(centre, last, last + 1);
}

void Image::Describe(Class<Image>& c) {
    // Authored entries point at the fields themselves, while Property entries go through the
    // setters with their clamps and dirty marks. A property listed with a getter alone has no
    // setter to call.
    c.Base<Graphic>()
        .Authored("sprite", &Image::m_Sprite)
        .Authored("preserveAspect", &Image::m_PreserveAspect)
        .Authored("kind", &Image::m_Kind)
        .Authored("fillMethod", &Image::m_FillMethod)
        .Authored("fillAmount", &Image::m_FillAmount)
        .Authored("fillOrigin", &Image::m_FillOrigin)
        .Authored("fillClockwise", &Image::m_FillClockwise)
        .Property<&Image::sprite, &Image::setSprite>("sprite")
        .Property<&Image::preserveAspect, &Image::setPreserveAspect>("preserveAspect")
        .Property<&Image::kind, &Image::setKind>("kind")
        .Property<&Image::fillMethod, &Image::setFillMethod>("fillMethod")
        .Property<&Image::fillAmount, &Image::setFillAmount>("fillAmount")
        .Property<&Image::fillOrigin, &Image::setFillOrigin>("fillOrigin")
        .Property<&Image::fillClockwise, &Image::setFillClockwise>("fillClockwise")
        .Property<&Image::preferredWidth>("preferredWidth")
        .Property<&Image::preferredHeight>("preferredHeight")
        .Method<&Image::SetNativeSize>("SetNativeSize");
}
PELLOR_DEFINE_CLASS(Image)

// ---- RawImage ------------------------------------------------------------------------------------

void RawImage::setTexture(std::shared_ptr<Texture> t) {
    if (t == m_Texture) return;
    m_Texture = std::move(t);
    // RawImage states no layout sizes, so a new texture needs only new vertices.
    SetVerticesDirty();
}

void RawImage::setUvRect(Rect r) {
    // Cleaned before the comparison, so the test is made on the values that would be stored.
    r = {Finite(r.x), Finite(r.y), Finite(r.width), Finite(r.height)};
    if (r == m_UVRect) return;
    m_UVRect = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !m_Texture) return;
    // A texture 256 pixels wide shown through a width of 0.5 gives 128, and through a width of 2
    // gives 512.
    rt->SetSizeWithCurrentAnchors(0, std::round(static_cast<float>(m_Texture->width()) * m_UVRect.width));
    rt->SetSizeWithCurrentAnchors(1, std::round(static_cast<float>(m_Texture->height()) * m_UVRect.height));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Rect u = m_UVRect;
    Quad(vh, Color32::FromColor(m_Color), r.x, r.y, r.xMax(), r.yMax(), u.x, u.y, u.xMax(), u.yMax());
}

void RawImage::Describe(Class<RawImage>& c) {
    c.Base<Graphic>()
        .Authored("texture", &RawImage::m_Texture)
        .Authored("uvRect", &RawImage::m_UVRect)
        .Property<&RawImage::texture, &RawImage::setTexture>("texture")
        .Property<&RawImage::uvRect, &RawImage::setUvRect>("uvRect")
        .Method<&RawImage::SetNativeSize>("SetNativeSize");
}
PELLOR_DEFINE_CLASS(RawImage)

}  // namespace Pellor
