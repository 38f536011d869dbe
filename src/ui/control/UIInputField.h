// UIInputField: the framework's text entry, with an update key and a check for characters
// its font cannot show. Views own it; giving it a value sets its text.
#pragma once

#include <string>

#include "engine/toolkit/TextEntry.h"
#include "ui/base/IUIUpdate.h"

namespace Varnix {

class UIInputField : public Pellor::TextEntry, public virtual IUIUpdate {
    PELLOR_CLASS(UIInputField)
public:
    UIInputField() = default;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Control::rectTransform(); }
    void VX_SetActive(bool active) override;
    // Anything but nil becomes the text, as text.
    void VX_SetValue(const Pellor::Value& value) override;
    // True without a display or a font, or when the font lacks a character of the text.
    bool VX_CheckFontCharInvalid() const;

private:
    std::string m_UpdateKey;
};

}  // namespace Varnix
