/*
 * Turns underline tokens into flat quads at the end of the text's vertex stream. Paired tags
 * become spans of characters with a size, offset, slant and colour; each span is then walked glyph
 * by glyph and cut where the text wraps. Positions are read six vertices per character from the
 * start of the stream, so this has to run while the glyphs still stand there. The block glyph's
 * texture rectangle is shared by all labels and must be refreshed for the current font before the
 * quads are built.
 */
#include "ui/richtext/RTUnderLine.h"

#include <cmath>

#include "core/collections/Caches.h"
#include "engine/toolkit/Font.h"
#include "ui/label/UILabel.h"

namespace Varnix {

using Pellor::Color32;
using Pellor::Vector2;

RTUnderLine::InfoBlock RTUnderLine::CharacterInfoBlock;

namespace {
// Smallest difference between the bottoms of two neighbouring glyphs that counts as a new text
// line; smaller ones, as from descenders, stay on the same line.
constexpr float kLineThreshold = 10.0f;
}  // namespace

void RTUnderLine::VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                    int32_t startIndex, int32_t glyphs) {
    float sizeScale = static_cast<float>(label.fontSize()) * 0.1f;
    VX_CheckInfoBlock(label);
    auto* list = ListCache<ULineData>::Acquire();
    VX_HandleToken(tokens, *list, sizeScale);
    VX_HandleMesh(uivertexs, *list, startIndex, glyphs);
    ListCache<ULineData>::Release(list);
}

void RTUnderLine::VX_CheckInfoBlock(UILabel& label) {
    std::shared_ptr<Pellor::Font> font = label.font() ? label.font() : Pellor::Font::Default();
    if (!font) return;  // the previous font's block stays
    // The font places the block at load at this size, so asking moves nothing in its atlas.
    const Pellor::Font::Glyph& g = font->GetGlyph(D_CHAR_BLOCK, 16, Pellor::Normal);
    CharacterInfoBlock.uvMin = g.uvMin;
    CharacterInfoBlock.uvMax = g.uvMax;
}

void RTUnderLine::VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<ULineData>& list, float sizeScale) {
    list.clear();
    auto* spans = ListCache<TextSpan>::Acquire();
    // The spans point at their opening tokens, so the token list must stay unchanged while they
    // are read.
    RichText::VX_PairSpans(tokens, TextTokenType::HEAD_U, false, *spans);
    for (const TextSpan& s : *spans) {
        const std::string& tag = s.opener->tag();
        ULineData d;
        int32_t u = RichText::VX_KeyIndex(tag, "u=");
        d.size = u >= 0 ? RichText::VX_ReadFloat(tag, u, 1) * sizeScale : sizeScale;
        int32_t o = RichText::VX_KeyIndex(tag, "o=");
        // Unlike the thickness, the offset isn't scaled by the font size.
        d.offset = o >= 0 ? RichText::VX_ReadFloat(tag, o, 0) : 0;
        int32_t t = RichText::VX_KeyIndex(tag, "t=");
        d.type = t >= 0 ? RichText::VX_ReadInt(tag, t, 1) : 0;
        int32_t h = RichText::VX_KeyIndex(tag, "#");
        d.useColor = h >= 0;
        if (d.useColor) d.color = RichText::VX_ReadColor(tag, h);
        d.idx = s.idx;
        d.length = s.length;
        list.push_back(d);
    }
    ListCache<TextSpan>::Release(spans);
}

void RTUnderLine::VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<ULineData>& list, int32_t startIndex,
                                int32_t glyphs) {
    if (uivertexs.empty() || list.empty()) return;
    // All corners sample the middle of the block glyph, away from its edges, where filtering could
    // blend in neighbouring texels.
    Vector2 uv = (CharacterInfoBlock.uvMin + CharacterInfoBlock.uvMax) * 0.5f;
    for (const ULineData& d : list) {
        if (d.idx < 0 || d.idx >= glyphs || d.length <= 0) continue;  // nothing laid out to underline
        // A span is cut at the last glyph laid out: idx 8 and length 5 with 10 glyphs leave n = 2.
        int32_t n = d.idx + d.length > glyphs ? glyphs - d.idx : d.length;
        // Returns a copy and indexes the stream anew each time, because adding a quad can
        // reallocate it.
        auto pos = [&](int32_t k, int v) {
            const Pellor::Vector3& p = uivertexs[static_cast<size_t>(k) * 6 + v].position;
            return Vector2{p.x, p.y};
        };
        Vector2 pmin = pos(d.idx, 0), pmax = pos(d.idx, 3);
        Color32 first = uivertexs[static_cast<size_t>(d.idx) * 6].color;
        // A tag colour is still faded by the first glyph's alpha: 128 with a tag alpha of 128
        // gives 64.
        Color32 color =
            d.useColor ? Color32{d.color.r, d.color.g, d.color.b, static_cast<uint8_t>((first.a * d.color.a) / 255)}
                       : first;
        auto add = [&] {
            VX_AddUnderLineToVertex(pmin, pmax, uivertexs, color, uv, d.offset,
                                    VX_GetLROffset(d.type, std::fabs(pmin.y - pmax.y)), d.size);
        };
        for (int32_t i = std::max(startIndex, 0); i < n; ++i) {
            int32_t k = d.idx + i;
            Vector2 tl = pos(k, 0), br = pos(k, 3);
            // With bottoms at -20, -20 and -48 the third glyph differs by 28, so the quad for the
            // first two is added and a new line starts at the third.
            if (std::fabs(pmax.y - br.y) >= kLineThreshold) {
                add();
                pmin = tl;
            }
            pmax = br;
        }
        // The loop adds a line only when the next one begins, so the last line is added here.
        add();
    }
}

// Returns how far the left (x) and right (y) ends are raised. Type 1 lifts the left end by val,
// type 2 the right end, and other values give a level line.
Vector2 RTUnderLine::VX_GetLROffset(int32_t type, float val) {
    if (type == LINE_TYPE_SLASH) return {val, 0};
    if (type == LINE_TYPE_BACKSLASH) return {0, val};
    return {0, 0};
}

void RTUnderLine::VX_AddUnderLineToVertex(Vector2 pmin, Vector2 pmax, UIVertexStream& uivertexs, Color32 vcolor,
                                          Vector2 uv, float offset, Vector2 L, float size) {
    // The line hangs from the bottom of its last glyph, and a positive offset lowers it: bottom
    // -20, offset 2 and size 3 give a level quad from -22 down to -25.
    float base = pmax.y - offset;
    Pellor::Vector3 tl{pmin.x, base + L.x, 0}, tr{pmax.x, base + L.y, 0};
    Pellor::Vector3 br{pmax.x, base - size + L.y, 0}, bl{pmin.x, base - size + L.x, 0};
    for (const Pellor::Vector3& p : {tl, tr, br, br, bl, tl}) uivertexs.push_back({p, vcolor, uv});
}

}  // namespace Varnix
