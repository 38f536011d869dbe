// RTSprite: the markup's inline sprites. The parser left a quad placeholder for each in the
// raw text; at each mesh build this squares the placeholder's glyph box, makes the
// placeholder sample the font texture's transparent texel, and hands the boxes to the
// label's sprite board, a child graphic that draws them all over the text. Static; main
// thread only.
#pragma once

#include <memory>

#include "ui/richtext/RichText.h"

namespace Pellor {
class Sprite;
}

namespace Varnix {

class RTSpriteBoard;

class RTSprite {
public:
    struct SpriteData {
        std::string name;
        int32_t size = 0;
        float offset = 0;
        int32_t idx = 0;
    };
    // Squared boxes are centred on the glyph box (true) or stand on its bottom edge.
    static bool alignCenter;

    // The label's board, made when it has none.
    static RTSpriteBoard* VX_GetSpriteBoard(UILabel& label);
    // The board the label already has, or null.
    static RTSpriteBoard* VX_FindSpriteBoard(const UILabel& label);
    static void VX_OnStart(UILabel& label);
    static void VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                  int32_t startIndex, int32_t glyphs);
    static void VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<SpriteData>& listSpriteDatas,
                               int32_t fontSize);
    static void VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<SpriteData>& listSpriteDatas,
                              RTSpriteBoard* spriteBoard, int32_t glyphs);
    static void VX_modifySpriteCenter(UIVertexStream& uivertexs, int32_t idx);
    static void VX_modifySpriteNormal(UIVertexStream& uivertexs, int32_t idx);
    static void VX_OnReset(UILabel& label);

    // The sprite of an "atlas@name" name: the sprite of that full name in the atlas asset
    // "ui_atlas_{atlas}" (lower-cased), loaded once and kept; null when either is missing.
    static std::shared_ptr<Pellor::Sprite> VX_FindSprite(const std::string& spriteName);
};

}  // namespace Varnix
