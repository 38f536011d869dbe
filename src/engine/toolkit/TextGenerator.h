// TextGenerator: lays text out in a rectangle. It makes one quad for every UTF-16 unit of
// the text (a zero-sized one at the pen for blanks, line breaks, the markup's own tags and
// the second unit of a surrogate pair), none for lines the rectangle cuts off, then one
// closing quad; each quad's corners go top left, top right, bottom right, bottom left. Its
// markup (when rich text is on): <b>, <i>, <color=#RRGGBBAA or name>, <size=N> with their
// closing tags, and the placeholder <quad size=N width=W>, whose box sits on its first
// character. An unknown tag is plain text. It wraps between words and between CJK
// characters, aligns, and measures; the empty text is one line high. Characters outside the
// BMP are one glyph. It lays out by the fonts' advances and asks the atlas only for the glyphs
// it draws, which it holds until the next layout or ReleaseGlyphs(): measuring, and lines the
// rectangle cuts off, rasterise nothing. Right-to-left scripts are laid out left to right,
// unshaped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/toolkit/Font.h"
#include "engine/toolkit/Graphic.h"

namespace Pellor {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
const EnumInfo& DescribeEnum(TextAnchor*);
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    int fontStyle = Normal;
    Color color{1, 1, 1, 1};
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    Vector2 generationExtents{100, 100};
    Vector2 pivot{0.5f, 0.5f};
};

struct UILineInfo {
    int startCharIdx = 0;  // the UTF-16 unit the line starts at
    float height = 0;
    float topY = 0;
};

struct UICharInfo {
    Vector2 cursorPos;
    float charWidth = 0;
};

class TextGenerator {
public:
    // Lays the text (UTF-8) out; the result stays until the next call.
    void Populate(const std::string& text, const TextGenerationSettings& settings);
    const std::vector<UIVertex>& verts() const { return m_Verts; }
    const std::vector<UILineInfo>& lines() const { return m_Lines; }
    const std::vector<UICharInfo>& characters() const { return m_Chars; }
    int characterCount() const { return static_cast<int>(m_Chars.size()); }
    int lineCount() const { return static_cast<int>(m_Lines.size()); }
    // Measures without wrapping (width) or within the extents' width (height).
    float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
    float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);
    float lastWidth() const { return m_Width; }
    float lastHeight() const { return m_Height; }
    // Lets the atlas evict the glyphs of the last layout; its quads may then show others.
    void ReleaseGlyphs() {
        m_Pins.Release();
        m_Spare.Release();
    }

private:
    bool m_MeasureOnly = false;  // laid out for its size alone: no glyph is asked for
    GlyphPins m_Pins, m_Spare;   // what the last layout draws; the next one's while it is built
    std::vector<UIVertex> m_Verts;
    std::vector<UILineInfo> m_Lines;
    std::vector<UICharInfo> m_Chars;
    float m_Width = 0, m_Height = 0;
};

}  // namespace Pellor
