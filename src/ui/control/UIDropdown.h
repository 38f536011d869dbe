// UIDropdown: the framework's choice box, with an update key, operations on its option
// list, and a selection message: when the box is selected again after a choice (the
// toolkit re-selects it on closing its list) and its value differs from the last one seen,
// message 0 goes out with the event name, the parameter and the box. Views own it.
#pragma once

#include <string>

#include "engine/toolkit/ChoiceBox.h"
#include "ui/base/IUIUpdate.h"

namespace Varnix {

class UIDropdown : public Pellor::ChoiceBox, public virtual IUIUpdate {
    PELLOR_CLASS(UIDropdown)
public:
    UIDropdown() = default;

    std::string eValueChange;
    std::string eParam;

    void OnSelect(Pellor::PointerEventData& eventData) override;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Control::rectTransform(); }
    void VX_SetActive(bool active) override;
    void VX_SetValue(const Pellor::Value& value) override;

    void VX_AddOption(std::string info) { AddOption(std::move(info)); }
    // The index must lie inside the list: any other is a script error that changes nothing.
    void VX_RemoveOption(int32_t idx);
    // The first option with that text, if any.
    void VX_RemoveOption(const std::string& info);
    // Scripts pass either: a number is an index, a text an option's text.
    void ScriptRemoveOption(const Pellor::Value& option);
    void VX_Refresh() { RefreshShownValue(); }
    void VX_ClearOption() { ClearOptions(); }
    // The text of the last selection reported, "" without options.
    std::string SelectOptionText() const;
    int32_t selectIdx() const { return m_SelectIdx; }

private:
    int32_t m_SelectIdx = 0;
    std::string m_UpdateKey;
};

}  // namespace Varnix
