// RTOutline and RTShadow: the markup effects that put recoloured, offset copies of glyphs
// behind them, in front of the glyph vertices of the stream: four copies per glyph for the
// outline, one for the shadow. The second entry point of each serves the label-wide outline
// and shadow, over every vertex from a start offset. Static; main thread only.
#pragma once

#include "ui/richtext/RichText.h"

namespace Varnix {

class RTOutline {
public:
    struct OutLineData {
        int32_t idx = 0;
        int32_t length = 0;
        Pellor::Color32 color;
        Pellor::Vector4 offset;  // x, y thickness; z, w shift of the whole outline
    };
    // startIndex in stream vertices: where the glyphs begin.
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs);
    static void VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<OutLineData>& listOutLineDatas);
    static void VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<OutLineData>& listOutLineDatas,
                              int32_t startIndex, int32_t glyphs);
    // The label-wide outline: every vertex from startIndex on.
    static void VX_HandleMesh(UIVertexStream& uivertexs, Pellor::Color color, Pellor::Vector4 offset,
                              int32_t startIndex);
    static void VX_PopulateOutLineMesh(UIVertexStream& uivertexs, const UIVertexStream& rawUIVeterxs, int32_t idx,
                                       int32_t length, Pellor::Vector4 outLineOffset, Pellor::Color32 olColor);
    static Pellor::UIVertex VX_fillOutLineVertex(Pellor::UIVertex value, Pellor::Vector2 offset,
                                                 Pellor::Color32 outLineColor);

private:
    static Pellor::Vector2 s_TempOutlineOfs[4];
};

class RTShadow {
public:
    struct ShadowData {
        int32_t idx = 0;
        int32_t length = 0;
        Pellor::Color32 color;
        Pellor::Vector2 offset;
    };
    // startIndex in stream vertices: the outline copies in front of the glyphs.
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs);
    static void VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<ShadowData>& listShadowDatas);
    static void VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<ShadowData>& listShadowDatas,
                              int32_t startIndex, int32_t glyphs);
    static void VX_HandleMesh(UIVertexStream& uivertexs, Pellor::Color color, Pellor::Vector2 offset,
                              int32_t startIndex);
    static void VX_PopulateShadowMesh(UIVertexStream& uivertexs, const UIVertexStream& rawUIVeterxs, int32_t idx,
                                      int32_t length, Pellor::Vector2 offset, Pellor::Color32 olColor);
    static Pellor::UIVertex VX_fillShadowVertex(Pellor::UIVertex value, Pellor::Vector2 offset,
                                                Pellor::Color32 ShadowColor);
};

}  // namespace Varnix
