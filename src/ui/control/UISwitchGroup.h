// UISwitchGroup: a list of key-addressed elements of which exactly those whose update key
// equals a switch key are shown (tabs, state panels). Targets are authored, and scripts may
// add more; a reset drops those added at run time. Views own it through their templates.
#pragma once

#include <string>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/object/Component.h"
#include "ui/base/IUIUpdate.h"

namespace Varnix {

class UISwitchGroup : public Pellor::Behaviour, public virtual IUIUpdate, public IOnReset {
    PELLOR_CLASS(UISwitchGroup)
public:
    UISwitchGroup() = default;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override;
    void VX_SetActive(bool active) override;
    // Text switches to that key; any other value but nil hides every keyed target.
    void VX_SetValue(const Pellor::Value& value) override;
    // Removes the targets added at run time; the authored ones stay.
    void VX_OnReset() override;

    // Appends an element (one that implements IUIUpdate); others are ignored.
    void VX_Add(Pellor::Component* target);
    void VX_Switch(const std::string& key);
    // Shows only the targets without a key.
    void VX_SwitchNone();
    Pellor::ValueList targets() const;
    int32_t count() const { return static_cast<int32_t>(m_Targets.size()); }

    void Awake() override;

private:
    void Apply(const std::string* key);
    std::vector<Pellor::Ref<Pellor::Component>> m_Targets;
    std::string m_UpdateKey;
    int32_t m_SourceCount = 0;
    int32_t m_AuthoredCount = -1;  // the targets it woke with
};

}  // namespace Varnix
