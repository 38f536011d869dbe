/*
 * Draws outlines and shadows by adding tinted, shifted copies of glyph vertices to the stream. The
 * copies go in front of the originals, so the real text is drawn later and lies on top. Both
 * effects parse their tags into records and then rebuild the stream from a snapshot. As the
 * originals move back, code that counts glyphs from the front of the stream has to run before
 * these effects, or be given a startIndex that skips the copies. That index is in vertices, six to
 * a glyph.
 */
#include "ui/richtext/RTOutline.h"

#include <algorithm>

#include "core/collections/Caches.h"
#include "ui/label/UILabel.h"

namespace Varnix {

using Pellor::Color32;
using Pellor::UIVertex;
using Pellor::Vector2;
using Pellor::Vector4;

// Shared scratch space, rewritten by each VX_PopulateOutLineMesh call, so outlines must not be
// built on two threads at once.
Vector2 RTOutline::s_TempOutlineOfs[4];

namespace {

// The copy's alpha: the effect's alpha scaled by the source vertex's.
UIVertex Copy(UIVertex v, Vector2 offset, Color32 color) {
    v.position.x += offset.x;
    v.position.y += offset.y;
    // 0.00392157 is 1/255, so both alphas are taken to 0..1 and multiplied. An opaque effect on a
    // vertex of alpha 128 gives about 0.5, so the copy fades with the text.
    float a = (color.a / 255.0f) * (v.color.a * 0.00392157f);
    v.color = {color.r, color.g, color.b, RichText::ToByte(a)};
    return v;
}

// Snapshot the stream, empty it, let fill() append the copies, then put the snapshot back.
template <typename F>
void Rebuild(UIVertexStream& stream, F&& fill) {
    auto* snapshot = ListCache<UIVertex>::Acquire();
    // The swap takes the vertices without copying them. Reading from the snapshot also matters
    // because push_back on the stream may move its storage, which would invalidate references into
    // it.
    snapshot->swap(stream);
    stream.clear();
    // Room for one copy per glyph plus the originals. An outline adds four copies, so a longer one
    // makes the stream grow further.
    stream.reserve(snapshot->size() * 2);
    fill(*snapshot);
    stream.insert(stream.end(), snapshot->begin(), snapshot->end());
    ListCache<UIVertex>::Release(snapshot);
}

}  // namespace

// ---- outline ----------------------------------------------------------------------------------

void RTOutline::VX_OnPopulateMesh(UILabel&, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs) {
    auto* list = ListCache<OutLineData>::Acquire();
    VX_HandleToken(tokens, *list);
    VX_HandleMesh(uivertexs, *list, startIndex, glyphs);
    ListCache<OutLineData>::Release(list);
}

void RTOutline::VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<OutLineData>& list) {
    list.clear();
    auto* spans = ListCache<TextSpan>::Acquire();
    RichText::VX_PairSpans(tokens, TextTokenType::HEAD_O, false, *spans);
    for (const TextSpan& s : *spans) {
        const std::string& tag = s.opener->tag();
        // Defaults for a bare tag: opaque black, 0.68 to each side, no shift. Each is replaced
        // only when its key is present.
        OutLineData d{s.idx, s.length, {0, 0, 0, 255}, {0.68f, 0.68f, 0, 0}};
        if (int32_t h = RichText::VX_KeyIndex(tag, "#"); h >= 0) d.color = RichText::VX_ReadColor(tag, h);
        if (int32_t v = RichText::VX_KeyIndex(tag, "v="); v >= 0) d.offset = RichText::VX_ReadVector4(tag, v);
        list.push_back(d);
    }
    ListCache<TextSpan>::Release(spans);
}

void RTOutline::VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<OutLineData>& list, int32_t startIndex,
                              int32_t glyphs) {
    if (uivertexs.empty() || list.empty()) return;
    Rebuild(uivertexs, [&](const UIVertexStream& snap) {
        for (const OutLineData& d : list) {
            // Stopping early does not lose text, since Rebuild still appends all the originals
            // afterwards.
            if (d.idx < 0 || d.idx + d.length > glyphs) break;  // this span and the later ones
            // Glyph units become vertex units: with startIndex 0, a span at glyph 2 of length 3
            // copies 18 vertices, 12 to 29.
            VX_PopulateOutLineMesh(uivertexs, snap, startIndex + 6 * d.idx, 6 * d.length, d.offset, d.color);
        }
    });
}

// Outlines everything from startIndex on, without tags. Passing the full size as length is fine
// for any startIndex, because the end is cut to the snapshot's size.
void RTOutline::VX_HandleMesh(UIVertexStream& uivertexs, Pellor::Color color, Vector4 offset, int32_t startIndex) {
    if (uivertexs.empty()) return;
    Color32 c{RichText::ToByte(color.r), RichText::ToByte(color.g), RichText::ToByte(color.b),
              RichText::ToByte(color.a)};
    Rebuild(uivertexs, [&](const UIVertexStream& snap) {
        VX_PopulateOutLineMesh(uivertexs, snap, startIndex, static_cast<int32_t>(snap.size()), offset, c);
    });
}

void RTOutline::VX_PopulateOutLineMesh(UIVertexStream& uivertexs, const UIVertexStream& raw, int32_t idx,
                                       int32_t length, Vector4 o, Color32 olColor) {
    // x and y are the distances of the copies, while z and w shift all four together. {0.68, 0.68,
    // 0, 0} gives right (0.68, 0), left (-0.68, 0), up (0, 0.68) and down (0, -0.68).
    s_TempOutlineOfs[0] = {o.x + o.z, o.w};
    s_TempOutlineOfs[1] = {o.z - o.x, o.w};
    s_TempOutlineOfs[2] = {o.z, o.y + o.w};
    s_TempOutlineOfs[3] = {o.z, o.w - o.y};
    // Added in 64 bits so that a large index plus length cannot overflow before it is cut to the
    // snapshot's size.
    int64_t end = std::min<int64_t>(static_cast<int64_t>(idx) + length, static_cast<int64_t>(raw.size()));
    // Goes glyph by glyph and adds 4 * 6 = 24 vertices for each. A negative start is raised to 0,
    // and the i + 5 test skips an incomplete glyph at the end, which would be read out of bounds.
    for (int64_t i = std::max(idx, 0); i < end && i + 5 < static_cast<int64_t>(raw.size()); i += 6)
        for (const Vector2& ofs : s_TempOutlineOfs)
            for (int64_t k = i; k < i + 6; ++k) uivertexs.push_back(VX_fillOutLineVertex(raw[k], ofs, olColor));
}

UIVertex RTOutline::VX_fillOutLineVertex(UIVertex value, Vector2 offset, Color32 outLineColor) {
    return Copy(value, offset, outLineColor);
}

// ---- shadow -----------------------------------------------------------------------------------

void RTShadow::VX_OnPopulateMesh(UILabel&, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                 int32_t startIndex, int32_t glyphs) {
    auto* list = ListCache<ShadowData>::Acquire();
    VX_HandleToken(tokens, *list);
    VX_HandleMesh(uivertexs, *list, startIndex, glyphs);
    ListCache<ShadowData>::Release(list);
}

void RTShadow::VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<ShadowData>& list) {
    list.clear();
    auto* spans = ListCache<TextSpan>::Acquire();
    RichText::VX_PairSpans(tokens, TextTokenType::HEAD_S, false, *spans);
    for (const TextSpan& s : *spans) {
        const std::string& tag = s.opener->tag();
        // A bare tag gives an opaque black copy moved by 1 on each axis; the tag's offset has two
        // parts here, not the outline's four.
        ShadowData d{s.idx, s.length, {0, 0, 0, 255}, {1, 1}};
        if (int32_t h = RichText::VX_KeyIndex(tag, "#"); h >= 0) d.color = RichText::VX_ReadColor(tag, h);
        if (int32_t v = RichText::VX_KeyIndex(tag, "v="); v >= 0) d.offset = RichText::VX_ReadVector2(tag, v);
        list.push_back(d);
    }
    ListCache<TextSpan>::Release(spans);
}

void RTShadow::VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<ShadowData>& list, int32_t startIndex,
                             int32_t glyphs) {
    if (uivertexs.empty() || list.empty()) return;
    Rebuild(uivertexs, [&](const UIVertexStream& snap) {
        for (const ShadowData& d : list) {
            // A span reaching past the laid-out glyphs ends the pass, so it and the spans after it
            // get no shadow.
            if (d.idx < 0 || d.idx + d.length > glyphs) break;
            VX_PopulateShadowMesh(uivertexs, snap, startIndex + 6 * d.idx, 6 * d.length, d.offset, d.color);
        }
    });
}

// Shadows everything from startIndex on with one colour and offset. The float colour is turned to
// bytes once, before the vertices are visited.
void RTShadow::VX_HandleMesh(UIVertexStream& uivertexs, Pellor::Color color, Vector2 offset, int32_t startIndex) {
    if (uivertexs.empty()) return;
    Color32 c{RichText::ToByte(color.r), RichText::ToByte(color.g), RichText::ToByte(color.b),
              RichText::ToByte(color.a)};
    Rebuild(uivertexs, [&](const UIVertexStream& snap) {
        VX_PopulateShadowMesh(uivertexs, snap, startIndex, static_cast<int32_t>(snap.size()), offset, c);
    });
}

void RTShadow::VX_PopulateShadowMesh(UIVertexStream& uivertexs, const UIVertexStream& raw, int32_t idx, int32_t length,
                                     Vector2 offset, Color32 olColor) {
    int64_t end = std::min<int64_t>(static_cast<int64_t>(idx) + length, static_cast<int64_t>(raw.size()));
    // One copy per glyph, so a shadow over the whole stream exactly doubles it, which the reserve
    // in Rebuild covers. The bounds follow the same rules as the outline's.
    for (int64_t i = std::max(idx, 0); i < end && i + 5 < static_cast<int64_t>(raw.size()); i += 6)
        for (int64_t k = i; k < i + 6; ++k) uivertexs.push_back(VX_fillShadowVertex(raw[k], offset, olColor));
}

UIVertex RTShadow::VX_fillShadowVertex(UIVertex value, Vector2 offset, Color32 ShadowColor) {
    return Copy(value, offset, ShadowColor);
}

}  // namespace Varnix
