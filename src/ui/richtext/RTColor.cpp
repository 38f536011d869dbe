/*
 * Recolours glyphs in place, in two steps: tokens become records of glyph index, length and
 * colour, then each record is applied to the vertex stream. A glyph is six consecutive vertices,
 * so glyph k starts at vertex 6 * k counted from the front of the stream. The two effects treat a
 * span that runs past the laid-out glyphs differently: RTColor clips it, RTGradual stops there.
 */
#include "ui/richtext/RTColor.h"

#include <algorithm>

#include "core/collections/Caches.h"
#include "ui/label/UILabel.h"

namespace Varnix {

using Pellor::Color32;

namespace {
// Alpha products in integer arithmetic, truncated.
uint8_t MulAlpha(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b) / 255); }
}  // namespace

// ---- colour -----------------------------------------------------------------------------------

void RTColor::VX_OnPopulateMesh(UILabel&, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                int32_t startIndex, int32_t glyphs) {
    // The list is borrowed from a shared cache and must go back on the way out. VX_HandleToken
    // clears it first, so leftovers from an earlier user do no harm.
    auto* list = ListCache<ColorData>::Acquire();
    VX_HandleToken(tokens, *list);
    VX_HandleMesh(uivertexs, *list, startIndex, glyphs);
    ListCache<ColorData>::Release(list);
}

void RTColor::VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<ColorData>& listColors) {
    listColors.clear();
    auto* spans = ListCache<TextSpan>::Acquire();
    RichText::VX_PairSpans(tokens, TextTokenType::HEAD_C, true, *spans);
    for (const TextSpan& s : *spans) {
        const std::string& tag = s.opener->tag();
        int32_t hash = RichText::VX_KeyIndex(tag, "#");
        if (hash < 0) continue;  // no colour, no span
        listColors.push_back({s.idx, s.length, RichText::VX_ReadColor(tag, hash)});
    }
    ListCache<TextSpan>::Release(spans);
}

void RTColor::VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<ColorData>& listColors, int32_t,
                            int32_t glyphs) {
    if (uivertexs.empty() || listColors.empty()) return;
    for (const ColorData& d : listColors) {
        // Clips the span to the glyphs laid out. With 10 glyphs, a span at 8 of length 5 gives n =
        // 10 - 8 = 2, so glyphs 8 and 9, vertices 48 to 59, are coloured.
        int32_t n = d.idx + d.length > glyphs ? glyphs - d.idx : d.length;
        if (n <= 0 || d.idx < 0) continue;
        for (int32_t k = d.idx; k < d.idx + n; ++k)
            for (int v = 0; v < 6; ++v) {
                Color32& c = uivertexs[static_cast<size_t>(k) * 6 + v].color;
                // Red, green and blue are replaced, but alpha is multiplied, which keeps a faded
                // label faded: 128 and 128 give 16384 / 255 = 64. Where spans overlap, the later
                // colour wins and the alphas go on multiplying.
                c = {d.color.r, d.color.g, d.color.b, MulAlpha(c.a, d.color.a)};
            }
    }
}

// ---- gradient ---------------------------------------------------------------------------------

const int32_t RTGradual::s_MapColorType[4][6] = {
    {0, 0, 1, 1, 1, 0},  // A at the top, B at the bottom
    {0, 1, 1, 1, 0, 0},  // A on the left, B on the right
    {0, 2, 1, 1, 2, 0},  // A top left, B bottom right
    {2, 1, 2, 2, 0, 2},  // A bottom left, B top right
};

void RTGradual::VX_OnPopulateMesh(UILabel&, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs) {
    auto* list = ListCache<GradualData>::Acquire();
    VX_HandleToken(tokens, *list);
    VX_HandleMesh(uivertexs, *list, startIndex, glyphs);
    ListCache<GradualData>::Release(list);
}

void RTGradual::VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<GradualData>& listColors) {
    listColors.clear();
    auto* spans = ListCache<TextSpan>::Acquire();
    RichText::VX_PairSpans(tokens, TextTokenType::HEAD_G, true, *spans);
    for (const TextSpan& s : *spans) {
        const std::string& tag = s.opener->tag();
        GradualData d;
        int32_t g = RichText::VX_KeyIndex(tag, "g=");
        // A tag without "g=" gets kind 0, top to bottom. Numbers out of range are kept here and
        // turned to 0 in VX_GetTargetColor.
        d.type = g >= 0 ? RichText::VX_ReadInt(tag, g, 0) : 0;
        d.idx = s.idx;
        d.length = s.length;
        // Without any "#" both colours are read from the tag's first character, which is
        // never a colour: the reader's tolerant rule makes that a colour all the same.
        int32_t first = RichText::VX_KeyIndex(tag, "#"), last = RichText::VX_KeyIndex(tag, "#", true);
        // With a single "#" both searches find the same place, so A equals B. The clamp to 0 turns
        // a failed search's negative index into a valid position.
        d.colorA = RichText::VX_ReadColor(tag, std::max(first, 0));
        d.colorB = RichText::VX_ReadColor(tag, std::max(last, 0));
        listColors.push_back(d);
    }
    ListCache<TextSpan>::Release(spans);
}

void RTGradual::VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<GradualData>& listColors, int32_t,
                              int32_t glyphs) {
    if (uivertexs.empty() || listColors.empty()) return;
    for (const GradualData& d : listColors) {
        // No clipping here: with 10 glyphs, a span at 8 of length 5 leaves glyphs 8 and 9
        // untouched and ends the whole pass.
        if (d.idx < 0 || d.idx + d.length > glyphs) break;  // this span and the later ones
        for (int32_t k = d.idx; k < d.idx + d.length; ++k)
            for (int v = 0; v < 6; ++v) {
                // The corner number v, not the glyph's place in the span, picks the colour, so the
                // gradient starts anew in each glyph.
                Color32 target = VX_GetTargetColor(d.type, v, d);
                Color32& c = uivertexs[static_cast<size_t>(k) * 6 + v].color;
                c = {target.r, target.g, target.b, MulAlpha(target.a, c.a)};
            }
    }
}

// Out-of-range arguments become 0 so that the table is never read outside its bounds. For kind 0,
// vertex 2 maps to 1 and gets colour B; for kind 2, vertex 1 maps to 2 and gets the mix.
Color32 RTGradual::VX_GetTargetColor(int32_t type, int32_t idx, const GradualData& data) {
    if (type < 0 || type > 3) type = 0;
    if (idx < 0 || idx > 5) idx = 0;
    switch (s_MapColorType[type][idx]) {
        case 0:
            return data.colorA;
        case 1:
            return data.colorB;
        default: {
            // B plus half of A, channel by channel.
            Pellor::Color a = data.colorA.ToColor(), b = data.colorB.ToColor();
            // Only A is halved, so this is not an average: red 200 in A and 100 in B give about
            // 0.39 + 0.39 = 0.78, or roughly 200. The float sum can reach 1.5 before ToByte
            // converts it.
            return {RichText::ToByte(b.r + a.r / 2), RichText::ToByte(b.g + a.g / 2), RichText::ToByte(b.b + a.b / 2),
                    RichText::ToByte(b.a + a.a / 2)};
        }
    }
}

}  // namespace Varnix
