// RTColor and RTGradual: the markup effects that recolour the glyphs of their spans in the
// label's vertex stream and add no vertices. A colour span gives its glyphs one colour; a
// gradient span gives every glyph of it the whole two-colour gradient across its corners.
// Static; called from the rich-text dispatch inside the label's mesh build.
#pragma once

#include "ui/richtext/RichText.h"

namespace Varnix {

class RTColor {
public:
    struct ColorData {
        int32_t idx = 0;
        int32_t length = 0;
        Pellor::Color32 color;
    };
    // glyphs: the characters the generator laid out, the stream's first glyphs × 6 vertices.
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs);
    static void VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<ColorData>& listColors);
    static void VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<ColorData>& listColors, int32_t startIndex,
                              int32_t glyphs);
};

class RTGradual {
public:
    struct GradualData {
        int32_t type = 0;
        int32_t idx = 0;
        int32_t length = 0;
        Pellor::Color32 colorA, colorB;
    };
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs);
    static void VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<GradualData>& listColors);
    static void VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<GradualData>& listColors, int32_t startIndex,
                              int32_t glyphs);
    // The colour of vertex idx (0..5) of a glyph under a gradient of that kind.
    static Pellor::Color32 VX_GetTargetColor(int32_t type, int32_t idx, const GradualData& data);

    // Per kind and vertex: 0 colour A, 1 colour B, 2 the mixed colour.
    static const int32_t s_MapColorType[4][6];
};

}  // namespace Varnix
