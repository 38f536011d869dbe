// ToggleSwitch: a control with an on state that a click flips, shown by its check graphic
// (enabled while on). ToggleSet: the group of switches of which at most one is on; turning
// one on turns the others off, and unless switching off is allowed the user cannot click
// the last one off. A switch registers with its set while it is enabled. The scene owns
// both; a switch holds its set by a checked handle and the set its switches likewise.
#pragma once

#include <vector>

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/Control.h"

namespace Pellor {

class ToggleSet;

class ToggleSwitch : public Control, public IPointerClickHandler {
    PELLOR_CLASS(ToggleSwitch)
public:
    bool isOn() const { return m_IsOn; }
    void setIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleSet* group() const { return m_Group.Get(); }
    // Leaves the old set and, while enabled, joins the new one (null: none).
    void setGroup(ToggleSet* g);
    Graphic* graphic() const { return m_Graphic.Get(); }
    void setGraphic(Graphic* g);
    // Called with the new state after every change.
    AuthoredEventT<bool>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void Set(bool on, bool sendCallback);
    void ShowState();
    bool m_IsOn = false;
    Ref<ToggleSet> m_Group;
    Ref<Graphic> m_Graphic;
    AuthoredEventT<bool> m_OnValueChanged;
};

class ToggleSet : public UIBehaviour {
    PELLOR_CLASS(ToggleSet)
public:
    bool allowSwitchOff() const { return m_AllowSwitchOff; }
    void setAllowSwitchOff(bool a) { m_AllowSwitchOff = a; }
    void RegisterToggle(ToggleSwitch* t);
    void UnregisterToggle(ToggleSwitch* t);
    bool Contains(const ToggleSwitch* t) const;
    // Turns every other registered switch off.
    void NotifyToggleOn(ToggleSwitch* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    ToggleSwitch* FirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    int count() const { return static_cast<int>(m_Toggles.size()); }

private:
    void Prune();
    std::vector<Ref<ToggleSwitch>> m_Toggles;
    bool m_AllowSwitchOff = false;
};

}  // namespace Pellor
