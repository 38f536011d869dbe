// RTUnderLine: the markup's underlines and strokes. It appends one flat quad per text line
// of each span to the end of the stream, drawn with the solid texel of the font's own block
// glyph, so the label needs no second material and the characters keep their numbering.
// Static; main thread only.
#pragma once

#include "ui/richtext/RichText.h"

namespace Varnix {

class RTUnderLine {
public:
    static constexpr uint32_t D_CHAR_BLOCK = 0x25A0;  // the full block, whose glyph is solid
    static constexpr float ZOOM_UNDER_LINE = 10.0f;
    static constexpr int32_t LINE_TYPE_NORMAL = 0;
    static constexpr int32_t LINE_TYPE_SLASH = 1;
    static constexpr int32_t LINE_TYPE_BACKSLASH = 2;

    struct ULineData {
        int32_t type = 0;
        int32_t idx = 0;
        float offset = 0;
        float size = 0;
        int32_t length = 0;
        bool useColor = false;
        Pellor::Color32 color;
    };
    // startIndex in characters.
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs);
    static void VX_CheckInfoBlock(UILabel& label);
    static void VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<ULineData>& listULineDatas,
                               float sizeScale);
    static void VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<ULineData>& listULineDatas,
                              int32_t startIndex, int32_t glyphs);
    static Pellor::Vector2 VX_GetLROffset(int32_t type, float val);
    static void VX_AddUnderLineToVertex(Pellor::Vector2 pmin, Pellor::Vector2 pmax, UIVertexStream& uivertexs,
                                        Pellor::Color32 vcolor, Pellor::Vector2 uv, float offset,
                                        Pellor::Vector2 lroffset, float size);

    // Texture rectangle of the block glyph in the last label's font, refreshed before each underline step.
    struct InfoBlock {
        Pellor::Vector2 uvMin, uvMax;
    };
    static InfoBlock CharacterInfoBlock;
};

}  // namespace Varnix
