/*
 * Shows the targets whose update key matches and hides the rest. VX_SetValue, VX_Switch and
 * VX_SwitchNone end in Apply, which walks a copy of the list. Two counts decide what a reset
 * keeps: m_AuthoredCount, taken in Awake or at the first VX_Add, and m_SourceCount, taken at a
 * switch, which wins once it is set.
 */
#include "ui/control/UISwitchGroup.h"

#include "engine/object/SceneObject.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix {

// Null when the element's transform is not a RectTransform.
Pellor::RectTransform* UISwitchGroup::rectTransform() { return dynamic_cast<Pellor::RectTransform*>(transform()); }

void UISwitchGroup::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UISwitchGroup::Awake() {
    if (m_AuthoredCount < 0) m_AuthoredCount = count();
}

void UISwitchGroup::VX_SetValue(const Pellor::Value& value) {
    if (value.isNil()) return;
    // Only text is matched: the number 3 does not select the key "3" but acts as VX_SwitchNone.
    if (value.isString())
        VX_Switch(value.AsString());
    else
        VX_SwitchNone();
}

void UISwitchGroup::VX_Add(Pellor::Component* c) {
    if (!c || !dynamic_cast<IUIUpdate*>(c)) return;
    // Taken before the append, so a target added ahead of Awake does not count as authored.
    if (m_AuthoredCount < 0) m_AuthoredCount = count();
    m_Targets.emplace_back(c);
}

void UISwitchGroup::VX_Switch(const std::string& key) { Apply(&key); }
void UISwitchGroup::VX_SwitchNone() { Apply(nullptr); }

void UISwitchGroup::Apply(const std::string* key) {
    // Targets in the list at this point stay through later resets; an empty list leaves 0, so a
    // later switch takes the count.
    if (m_SourceCount == 0) m_SourceCount = count();
    if (m_Targets.empty()) return;
    // A copy: showing or hiding an element may run scripts that change the list.
    std::vector<Pellor::Ref<Pellor::Component>> all = m_Targets;
    for (const auto& r : all) {
        auto* ui = dynamic_cast<IUIUpdate*>(r.Get());
        if (!ui) continue;
        // With the keys a, b and an empty one, switching to a shows the first target alone, and a
        // null key shows the third alone.
        bool show = key ? ui->updateKey() == *key : ui->updateKey().empty();
        ui->VX_SetActive(show);
    }
}

void UISwitchGroup::VX_OnReset() {
    // Before any switch, the targets it woke with are the authored ones.
    int32_t keep = m_SourceCount > 0 ? m_SourceCount : std::max(m_AuthoredCount, 0);
    // Cutting the tail is enough because VX_Add appends; the dropped elements keep the visibility
    // they had.
    if (count() > keep) m_Targets.resize(static_cast<size_t>(keep));
}

Pellor::ValueList UISwitchGroup::targets() const {
    Pellor::ValueList out;
    for (const auto& r : m_Targets) out.emplace_back(r.Get());
    return out;
}

void UISwitchGroup::Describe(Pellor::Class<UISwitchGroup>& c) {
    using G = UISwitchGroup;
    c.Base<Pellor::Behaviour>()
        .Implements<IUIUpdate, IOnReset>()
        .Module("Varnix")
        .Authored("m_Targets", &G::m_Targets)
        .Authored("m_UpdateKey", &G::m_UpdateKey)
        .Property<&G::targets>("targets")
        .Property<&G::count>("count")
        .Property<&G::updateKey, &G::setUpdateKey>("updateKey")
        .Property<&G::rectTransform>("rectTransform")
        .Method<&G::VX_SetActive>("SetActive")
        .Method<&G::VX_SetValue>("SetValue")
        .Method<&G::VX_Add>("Add")
        .Method<&G::VX_Switch>("Switch")
        .Method<&G::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UISwitchGroup)

}  // namespace Varnix
