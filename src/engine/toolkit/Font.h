// Font: a TrueType font (FreeType) and its glyph atlas, one texture that grows by rows as
// glyphs are asked for. A glyph once placed never moves, so asking for one in the middle of
// building a text leaves the others' texture coordinates valid. Texel (0, 0) is transparent
// and U+25A0 (a solid square) is solid, for drawing plain shapes from the font's texture.
// An asset, held by shared pointers; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/Class.h"

namespace Pellor {

class Texture2D;

enum FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
const EnumInfo& DescribeEnum(FontStyle*);

class Font : public Object {
    PELLOR_CLASS(Font)
public:
    struct Glyph {
        float advance = 0;        // pixels to the next pen position
        float left = 0, top = 0;  // bitmap offset from the pen: right, and up from the baseline
        float width = 0, height = 0;
        Vector2 uvMin, uvMax;
    };
    Font();
    ~Font() override;
    // From TrueType bytes; null, with an error naming it, when they are no font.
    static std::shared_ptr<Font> Load(std::string name, std::vector<uint8_t> bytes);
    // The default font: DejaVu Sans from the built-in resources, else the system's.
    static std::shared_ptr<Font> Default();

    // The glyph of a code point at a pixel size and style, rasterised on first ask. A code
    // point the font lacks gives its missing-glyph box.
    const Glyph& GetGlyph(uint32_t codepoint, int size, int style);
    // Whether the font has a glyph of its own for the code point (not the missing-glyph box).
    bool HasCharacter(uint32_t codepoint) const;
    float LineHeight(int size);
    float Ascender(int size);
    Texture2D* texture() const { return m_Atlas.get(); }
    // Set when new glyphs went into the atlas since the last call.
    bool TakeAtlasChanged();

    static constexpr int kAtlasSize = 2048;

private:
    struct Face;
    std::unique_ptr<Face> m_Face;
    std::vector<uint8_t> m_Bytes;
    std::shared_ptr<Texture2D> m_Atlas;
    std::unordered_map<uint64_t, Glyph> m_Glyphs;
    int m_PenX = 2, m_PenY = 2, m_RowHeight = 0;  // shelf packing from the bottom left
    bool m_Changed = false;
    bool Place(int w, int h, int& x, int& y);
};

}  // namespace Pellor
