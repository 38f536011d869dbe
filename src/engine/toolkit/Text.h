// Text: a graphic that shows text through the text generator, in its font's atlas texture.
#pragma once

#include "engine/toolkit/TextGenerator.h"

namespace Pellor {

class Text : public Graphic {
    PELLOR_CLASS(Text)
public:
    const std::string& text() const { return m_Text; }
    void setText(std::string t);
    const std::shared_ptr<Font>& font() const { return m_Font; }
    void setFont(std::shared_ptr<Font> f);
    int fontSize() const { return m_FontSize; }
    void setFontSize(int s);
    FontStyle fontStyle() const { return m_FontStyle; }
    void setFontStyle(FontStyle s);
    bool supportRichText() const { return m_RichText; }
    void setSupportRichText(bool r);
    TextAnchor alignment() const { return m_Alignment; }
    void setAlignment(TextAnchor a);
    float lineSpacing() const { return m_LineSpacing; }
    void setLineSpacing(float s);
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void setHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void setVerticalOverflow(VerticalWrapMode m);
    // Measured without wrapping, and within the rectangle's width. Virtual, so that a text
    // whose laid-out characters differ from its text (a marked-up label) is measured by them
    // wherever the layout asks.
    virtual float preferredWidth();
    virtual float preferredHeight();
    TextGenerationSettings GetGenerationSettings() const;
    const TextGenerator& cachedTextGenerator() const { return m_Generator; }
    Texture* mainTexture() const override;
    // The font it draws with: its own, else the default stack.
    Font* drawnFont() const;
    // Marks every enabled text that draws with the font for a rebuild: its atlas was emptied.
    static void MarkDirtyAllDrawnWith(const Font* font);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void OnEnable() override;
    void OnDisable() override;
    // Gives back the atlas glyphs of the last layout: a disabled text holds none, and is laid
    // out again when enabled. A text with a generator of its own gives back that one's too.
    virtual void ReleaseGlyphs() { m_Generator.ReleaseGlyphs(); }

private:
    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    int m_FontSize = 14;
    FontStyle m_FontStyle = Normal;
    bool m_RichText = true;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    float m_LineSpacing = 1;
    TextGenerator m_Generator;
    size_t m_EnabledSlot = SIZE_MAX;  // in the list of enabled texts
};

}  // namespace Pellor
