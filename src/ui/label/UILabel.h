// UILabel: the framework's text element, the engine text extended with the label markup
// (colour, gradient, links, underlines, outlines, shadows and inline sprites), a label-wide
// outline and shadow, a click message, translation of its authored text at wake-up, and
// measuring. Views and widgets own labels through their templates; scripts reach them by
// update key, and giving one a value sets its text.
#pragma once

#include <string>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Text.h"
#include "ui/base/IUIUpdate.h"
#include "ui/color/IUIColorable.h"
#include "ui/richtext/RichText.h"

namespace Varnix {

class UILabel : public Pellor::Text,
                public virtual IUIUpdate,
                public IUIColorable,
                public IOnReset,
                public Pellor::IPointerClickHandler {
    PELLOR_CLASS(UILabel)
public:
    UILabel() = default;

    bool outline = false;
    int32_t outlineColor = 255;  // 0xRRGGBBAA
    Pellor::Vector4 outlineParam{1, 1, 0, 0};
    bool shadow = false;
    int32_t shadowColor = 255;
    Pellor::Vector2 shadowParam{2, -2};
    std::string ePressClick;
    std::string eParam;

    // IUIUpdate.
    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Graphic::rectTransform(); }
    void VX_SetActive(bool active) override;
    // Nil is ignored; anything else becomes the text, as text.
    void VX_SetValue(const Pellor::Value& value) override;

    // IUIColorable.
    void VX_SetGrey(bool opera) override;
    void VX_SetAlpha(float value) override;
    void VX_SetColor(Pellor::Color value) override;

    // Forgets the parse and the effects' state: link areas go, the sprite board empties.
    void VX_OnReset() override;
    void OnPointerClick(Pellor::PointerEventData& eventData) override;
    // Parses a changed text before the toolkit schedules the rebuild.
    void SetVerticesDirty() override;

    int32_t handleTokenBit() const { return m_HandleTokenBit; }
    int32_t textLength() const;
    int32_t rawTextLength() const;
    const std::string& rawText() const { return supportRichText() ? m_RawText : text(); }
    Pellor::Vector3 anchoredPosition();
    void setAnchoredPosition(Pellor::Vector3 v);
    Pellor::Vector3 sizeDelta();
    void setSizeDelta(Pellor::Vector3 v);
    // Layout size of what is laid out (the raw text when rich text is on).
    float preferredWidth() override;
    float preferredHeight() override;
    float VX_GetPreferredLineHeight();
    float VX_GetPreferredLineHeight(int32_t count);
    void VX_AdjustPreferredSize();

    // The tokens of the last parse, taken from the pool on first use.
    std::vector<TextToken>& textTokens();
    const std::vector<TextToken>* textTokensIfAny() const { return m_TextTokens; }
    void setHandleTokenBit(int32_t bits) { m_HandleTokenBit = bits; }

    // A label freed without being destroyed (with the scene, at exit) gives its tokens back.
    ~UILabel() override;
    void Awake() override;
    void OnDestroy() override;

protected:
    void ReleaseGlyphs() override {
        m_TextGenerator.ReleaseGlyphs();
        Pellor::Text::ReleaseGlyphs();
    }
    void OnPopulateMesh(Pellor::VertexHelper& vh) override;
    // The glyph quads of the laid-out text as a stream of six vertices each.
    void VX_OnPopulateTextMesh(UIVertexStream& toFill);

private:
    void Parse();
    Pellor::TextGenerationSettings LayoutSettings(Pellor::Vector2 extents) const;

    std::vector<TextToken>* m_TextTokens = nullptr;
    int32_t m_HandleTokenBit = 0;
    std::string m_RawText;
    std::string m_LastText;
    bool m_Parsed = false;  // m_LastText is the parse of the current text
    std::string m_UpdateKey;
    Pellor::TextGenerator m_TextGenerator;
};

}  // namespace Varnix
