/*
 * Masks work here in two separate ways. For pointer hits, PassesMasks climbs the transform's
 * parents and tests the point in screen space against the masks it meets. For drawing,
 * MaskClipper::Begin follows the parentMask links and stores two scaled world-space axes for each
 * active mask, which Clip then uses to keep, cut or drop one triangle at a time. Clip needs a
 * Begin that returned true, as it works on the edges that call stored.
 */
#include "engine/toolkit/RectMask.h"

#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/RectTransform.h"

namespace Pellor {

RectTransform* RectMask::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool RectMask::ScreenPointIn(const RectTransform* rt, Vector2 p, const Camera* cam) {
    if (!rt) return false;
    Vector3 w[4];
    rt->GetWorldCorners(w);
    Vector2 s[4];
    for (int i = 0; i < 4; ++i) s[i] = cam ? Vector2(cam->WorldToScreenPoint(w[i])) : Vector2(w[i]);
    // Inside when on the same side of every edge.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = s[i], b = s[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int sg = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        // A point exactly on an edge's line has no side, so the other edges decide. Taking the
        // first sign found, whichever it is, lets the test work for a rectangle seen mirrored or
        // from behind.
        if (sg == 0) continue;
        if (sign == 0) sign = sg;
        if (sg != sign) return false;
    }
    return sign != 0;
}

bool RectMask::Contains(Vector2 p, const Camera* cam) const { return ScreenPointIn(rectTransform(), p, cam); }

bool RectMask::PassesMasks(const Transform* t, Vector2 p, const Camera* cam) {
    for (; t; t = t->parent())
        for (Component* c : t->sceneObject()->components())
            if (auto* m = dynamic_cast<RectMask*>(c); m && m->isActiveAndEnabled() && !m->Contains(p, cam))
                return false;
    return true;
}

// The parent mask links are worked out with the draw order, so a mask that is switched or moved
// must mark it dirty, or clipping would follow the old chain.
void RectMask::OnEnable() { Canvas::MarkOrderDirty(); }
void RectMask::OnDisable() { Canvas::MarkOrderDirty(); }
void RectMask::OnTransformParentChanged() { Canvas::MarkOrderDirty(); }

void RectMask::Describe(Class<RectMask>& c) {
    c.Base<UIBehaviour>().Property<&RectMask::rectTransform>("rectTransform").Method<&RectMask::Contains>("Contains");
}
PELLOR_DEFINE_CLASS(RectMask)

// ---- clipping ------------------------------------------------------------------------------------

bool MaskClipper::Begin(const RectMask* m) {
    m_Count = 0;
    // The depth counts skipped masks too, so at most eight links are followed and two edges per
    // mask fit m_Edges.
    for (int depth = 0; m && depth < kMaxMasks; m = m->parentMask(), ++depth) {
        const RectTransform* rt = m->rectTransform();
        if (!rt || !m->isActiveAndEnabled()) continue;
        Vector3 w[4];
        rt->GetWorldCorners(w);  // bottom left, top left, top right, bottom right
        Vector3 ax = w[3] - w[0], ay = w[1] - w[0];
        float lx = Vector3::Dot(ax, ax), ly = Vector3::Dot(ay, ay);
        // Negated comparisons make NaN fail as well; a zero length would make the divisions below
        // infinite.
        if (!(lx > 0) || !(ly > 0) || !std::isfinite(lx) || !std::isfinite(ly)) return false;
        // Dividing by the squared length turns the dot product into a fraction of the side. For a
        // side of 200 along x the axis is 0.005, so a point 50 units in gives 0.25.
        m_Edges[m_Count++] = {w[0], ax * (1.0f / lx)};
        m_Edges[m_Count++] = {w[0], ay * (1.0f / ly)};
    }
    return true;
}

namespace {

BatchVertex Lerp(const BatchVertex& a, const BatchVertex& b, float t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            Color32(ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b),
                    ch(a.color.a, b.color.a))};
}

// Cutting a convex polygon by one line adds at most one vertex, and each mask cuts four times: 3 +
// 32 + 1 gives 36 slots.
constexpr int kMaxPolygon = 3 + MaskClipper::kMaxMasks * 4 + 1;

// Keeps the part of the polygon where f(p) >= 0.
template <typename F>
int ClipPolygon(const BatchVertex* in, int n, BatchVertex* out, F f) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const BatchVertex& a = in[i];
        const BatchVertex& b = in[(i + 1) % n];
        float fa = f(a.position), fb = f(b.position);
        if (fa >= 0) out[m++] = a;
        // The edge crosses the line, so the new vertex goes between its ends in order. With fa =
        // 0.25 and fb = -0.75 it lies at t = 0.25.
        if ((fa >= 0) != (fb >= 0) && m < kMaxPolygon) out[m++] = Lerp(a, b, fa / (fa - fb));
        if (m >= kMaxPolygon) break;
    }
    return m;
}

}  // namespace

void MaskClipper::Clip(std::vector<BatchVertex>& verts, std::vector<uint32_t>& indices, uint32_t a, uint32_t b,
                       uint32_t c) const {
    const uint32_t tri[3] = {a, b, c};
    bool inside = true;
    for (int e = 0; e < m_Count; ++e) {
        int below = 0, above = 0;
        for (uint32_t i : tri) {
            float f = Vector3::Dot(verts[i].position - m_Edges[e].origin, m_Edges[e].axis);
            if (!(f >= 0)) ++below;  // NaN counts as outside
            if (!(f <= 1)) ++above;
        }
        if (below == 3 || above == 3) return;  // wholly beyond one edge
        if (below || above) inside = false;
    }
    if (inside) {
        indices.insert(indices.end(), tri, tri + 3);
        return;
    }
    BatchVertex buf[2][kMaxPolygon];
    int n = 3;
    for (int i = 0; i < 3; ++i) buf[0][i] = verts[tri[i]];
    int cur = 0;
    for (int e = 0; e < m_Count && n > 0; ++e) {
        const Edge& edge = m_Edges[e];
        // The buffers swap roles after each cut, since ClipPolygon reads one while it writes the
        // other.
        n = ClipPolygon(buf[cur], n, buf[1 - cur], [&](Vector3 p) { return Vector3::Dot(p - edge.origin, edge.axis); });
        cur = 1 - cur;
        n = ClipPolygon(buf[cur], n, buf[1 - cur],
                        [&](Vector3 p) { return 1.0f - Vector3::Dot(p - edge.origin, edge.axis); });
        cur = 1 - cur;
    }
    if (n < 3) return;
    // The cut corners become new vertices, as other triangles may still use the old ones. A fan
    // around the first suits a convex polygon: four corners give (0, 1, 2) and (0, 2, 3).
    auto first = static_cast<uint32_t>(verts.size());
    for (int i = 0; i < n; ++i) verts.push_back(buf[cur][i]);
    for (int i = 1; i + 1 < n; ++i) {
        indices.push_back(first);
        indices.push_back(first + static_cast<uint32_t>(i));
        indices.push_back(first + static_cast<uint32_t>(i) + 1);
    }
}

}  // namespace Pellor
