/*
 * Reports a changed choice as a UI operation message and lets scripts edit the option list. The
 * toolkit's select event drives the report: OnSelect compares the box's value with m_SelectIdx,
 * the last value seen, and sends only on a difference. SelectOptionText reads that same index, so
 * it follows the reports and not the live value.
 */
#include "ui/control/UIDropdown.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/message/MessageSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/Text.h"

namespace Varnix {

void UIDropdown::OnSelect(Pellor::PointerEventData& e) {
    // Tells whether the box outlived the base call; if it did not, no member is read after it.
    Pellor::Ref<UIDropdown> keep(this);
    ChoiceBox::OnSelect(e);
    if (!keep || value() == m_SelectIdx) return;
    // Stored before the send, so a listener that asks for SelectOptionText gets the new choice; it
    // is stored even when no event name is set.
    m_SelectIdx = value();
    if (eValueChange.empty()) return;
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    bus->VX_BeginSend();
    bus->VX_PushParam(Pellor::Value(eValueChange));
    bus->VX_PushParam(Pellor::Value(eParam));
    bus->VX_PushParam(Pellor::Value(static_cast<Pellor::Object*>(this)));
    bus->VX_EndSend(DefineEvent::E_UI_OPERA);
}

void UIDropdown::VX_SetActive(bool active) { sceneObject()->SetActive(active); }
void UIDropdown::VX_SetValue(const Pellor::Value&) {}

void UIDropdown::VX_RemoveOption(int32_t idx) {
    if (!RemoveOptionAt(idx))
        throw Pellor::ScriptError(fmt::format("UIDropdown option {0} is out of 0..{1}", idx, optionCount() - 1));
}

void UIDropdown::VX_RemoveOption(const std::string& info) {
    const auto& all = options();
    auto it = std::find(all.begin(), all.end(), info);
    if (it != all.end()) RemoveOptionAt(static_cast<int>(it - all.begin()));
}

// The number 1 removes the second option, while the text "1" removes the first option that reads
// 1.
void UIDropdown::ScriptRemoveOption(const Pellor::Value& option) {
    if (option.isString())
        VX_RemoveOption(option.AsString());
    else if (option.isNumber())
        VX_RemoveOption(Pellor::CheckedInt32(option.AsNumber()));
    else
        throw Pellor::ScriptError("UIDropdown.RemoveOption takes an index or an option's text");
}

// The removal methods here leave m_SelectIdx as it was, so it is clamped: with 4 stored and 3
// options left, the text at index 2 comes back.
std::string UIDropdown::SelectOptionText() const {
    int n = optionCount();
    if (n == 0) return {};
    return options()[static_cast<size_t>(std::clamp(m_SelectIdx, 0, n - 1))];
}

void UIDropdown::Describe(Pellor::Class<UIDropdown>& c) {
    using D = UIDropdown;
    c.Base<Pellor::ChoiceBox>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &D::m_UpdateKey)
        .Field("eValueChange", &D::eValueChange)
        .Field("eParam", &D::eParam)
        .Property<&D::updateKey, &D::setUpdateKey>("updateKey")
        .Property<&D::rectTransform>("rectTransform")
        .Property<&D::SelectOptionText>("SelectOptionText")
        .Method<&D::VX_SetActive>("SetActive")
        .Method<&D::VX_SetValue>("SetValue")
        .Method<&D::VX_AddOption>("AddOption")
        .Method<&D::ScriptRemoveOption>("RemoveOption")
        .Method<&D::VX_Refresh>("Refresh")
        .Method<&D::VX_ClearOption>("ClearOption");
}
PELLOR_DEFINE_CLASS(UIDropdown)

}  // namespace Varnix
