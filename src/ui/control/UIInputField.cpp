/*
 * Lets the update interface set the text of a toolkit entry and tells whether its display can draw
 * the text it holds now.
 */
#include "ui/control/UIInputField.h"

#include <utf8.h>

#include "engine/object/SceneObject.h"
#include "engine/toolkit/Text.h"

namespace Varnix {

void UIInputField::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UIInputField::VX_SetValue(const Pellor::Value& value) {
    if (value.isNil()) return;
    setText(Pellor::ToText(value));
}

bool UIInputField::VX_CheckFontCharInvalid() const {
    Pellor::Text* display = textComponent();
    if (!display) return true;
    // The font it draws with: its own, else the default one.
    std::shared_ptr<Pellor::Font> font = display->GetGenerationSettings().font;
    if (!font) return true;
    const std::string& s = display->text();
    // There is no increment because validate_next moves the iterator past one whole character and
    // stores its code point, or reports a malformed sequence, which counts as not drawable. With a
    // font that has only A, an A followed by a line break gives false, while "AB" gives true at
    // the B.
    for (auto it = s.begin(); it != s.end();) {
        uint32_t cp = 0;
        if (utf8::internal::validate_next(it, s.end(), cp) != utf8::internal::UTF8_OK) return true;
        if (cp < 0x20) continue;  // line breaks and controls are not drawn
        if (!font->HasCharacter(cp)) return true;
    }
    return false;
}

void UIInputField::Describe(Pellor::Class<UIInputField>& c) {
    using F = UIInputField;
    c.Base<Pellor::TextEntry>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &F::m_UpdateKey)
        .Property<&F::updateKey, &F::setUpdateKey>("updateKey")
        .Property<&F::rectTransform>("rectTransform")
        .Method<&F::VX_SetActive>("SetActive")
        .Method<&F::VX_SetValue>("SetValue")
        .Method<&F::VX_CheckFontCharInvalid>("CheckFontCharInvalid");
}
PELLOR_DEFINE_CLASS(UIInputField)

}  // namespace Varnix
