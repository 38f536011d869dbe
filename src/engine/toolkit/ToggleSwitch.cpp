/*
 * A switch changes state in one place, Set, which the click, the property setter and the silent
 * setter all reach. Set stores the state, updates the graphic, has the set turn the other switches
 * off, and reports its own change last. The others come back through Set with false, a path that
 * does not call the set again, so the exchange ends there. Membership follows enabling and
 * disabling. Switch and set refer to each other by handles that can go null, so they are tested
 * before use.
 */
#include "engine/toolkit/ToggleSwitch.h"

#include <algorithm>

namespace Pellor {

// ---- the switch -------------------------------------------------------------------------------

void ToggleSwitch::Set(bool on, bool sendCallback) {
    // Without this return, setting the same state again would call the listeners although nothing
    // changed.
    if (m_IsOn == on) return;
    // Stored before anyone is told, so a listener that reads isOn() during the calls below already
    // sees the new state.
    m_IsOn = on;
    ShowState();
    // Turning one on turns the others of its set off, each reporting its own change.
    if (on)
        if (ToggleSet* g = m_Group.Get(); g && isActiveAndEnabled()) g->NotifyToggleOn(this, sendCallback);
    // Comes last: when A is on and B is turned on, A reports false first, then B reports true.
    if (sendCallback) m_OnValueChanged.Invoke(on);
}

void ToggleSwitch::ShowState() {
    if (Graphic* g = m_Graphic.Get()) g->setEnabled(m_IsOn);
}

void ToggleSwitch::setGraphic(Graphic* g) {
    m_Graphic = Ref<Graphic>(g);
    ShowState();
}

void ToggleSwitch::setGroup(ToggleSet* g) {
    if (ToggleSet* old = m_Group.Get(); old && old != g) old->UnregisterToggle(this);
    m_Group = Ref<ToggleSet>(g);
    // A disabled switch only remembers the set here; OnEnable registers it later.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        // A switch that joins while on wins over those already in the set, and they report their
        // change.
        if (m_IsOn) g->NotifyToggleOn(this);
    }
}

void ToggleSwitch::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    ToggleSet* g = m_Group.Get();
    // The last switch that is on stays on unless its set allows none.
    if (m_IsOn && g && !g->allowSwitchOff()) return;
    setIsOn(!m_IsOn);
}

// Authored values go straight into the fields, not through Set, so the graphic is brought in line
// here.
void ToggleSwitch::Awake() { ShowState(); }

void ToggleSwitch::OnEnable() {
    Control::OnEnable();
    if (ToggleSet* g = m_Group.Get()) g->RegisterToggle(this);
}

void ToggleSwitch::OnDisable() {
    Control::OnDisable();
    if (ToggleSet* g = m_Group.Get()) g->UnregisterToggle(this);
}

void ToggleSwitch::OnDestroy() {
    if (ToggleSet* g = m_Group.Get()) g->UnregisterToggle(this);
}

void ToggleSwitch::Describe(Class<ToggleSwitch>& c) {
    c.Base<Control>()
        .Authored("isOn", &ToggleSwitch::m_IsOn)
        .Authored("group", &ToggleSwitch::m_Group)
        .Authored("graphic", &ToggleSwitch::m_Graphic)
        .Authored("onValueChanged", &ToggleSwitch::m_OnValueChanged)
        .Property<&ToggleSwitch::isOn, &ToggleSwitch::setIsOn>("isOn")
        .Property<&ToggleSwitch::group, &ToggleSwitch::setGroup>("group")
        .Property<&ToggleSwitch::graphic, &ToggleSwitch::setGraphic>("graphic")
        .Method<&ToggleSwitch::SetIsOnWithoutNotify>("SetIsOnWithoutNotify");
}
PELLOR_DEFINE_CLASS(ToggleSwitch)

// ---- the set ----------------------------------------------------------------------------------

void ToggleSet::Prune() {
    std::erase_if(m_Toggles, [](const Ref<ToggleSwitch>& r) { return !r; });
}

void ToggleSet::RegisterToggle(ToggleSwitch* t) {
    // Null is tested first because Contains would match it against a handle whose switch is gone.
    if (!t || Contains(t)) return;
    Prune();
    m_Toggles.emplace_back(t);
}

void ToggleSet::UnregisterToggle(ToggleSwitch* t) {
    // Dead handles go in the same pass. Removing a switch that is not listed changes nothing, so
    // OnDisable and OnDestroy may both call this.
    std::erase_if(m_Toggles, [t](const Ref<ToggleSwitch>& r) { return !r || r.Get() == t; });
}

bool ToggleSet::Contains(const ToggleSwitch* t) const {
    return std::any_of(m_Toggles.begin(), m_Toggles.end(), [t](const Ref<ToggleSwitch>& r) { return r.Get() == t; });
}

void ToggleSet::NotifyToggleOn(ToggleSwitch* t, bool sendCallback) {
    // A copy: the switches' listeners may change the set.
    std::vector<Ref<ToggleSwitch>> all = m_Toggles;
    for (const Ref<ToggleSwitch>& r : all) {
        ToggleSwitch* o = r.Get();
        if (!o || o == t || !o->isOn()) continue;
        if (sendCallback)
            o->setIsOn(false);
        else
            o->SetIsOnWithoutNotify(false);
    }
}

bool ToggleSet::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

ToggleSwitch* ToggleSet::FirstActiveToggle() const {
    for (const Ref<ToggleSwitch>& r : m_Toggles)
        if (ToggleSwitch* o = r.Get(); o && o->isOn()) return o;
    return nullptr;
}

// Works on a copy for the same reason as NotifyToggleOn, and does not consult allowSwitchOff,
// which limits clicks only.
void ToggleSet::SetAllTogglesOff(bool sendCallback) {
    std::vector<Ref<ToggleSwitch>> all = m_Toggles;
    for (const Ref<ToggleSwitch>& r : all)
        if (ToggleSwitch* o = r.Get()) {
            if (sendCallback)
                o->setIsOn(false);
            else
                o->SetIsOnWithoutNotify(false);
        }
}

void ToggleSet::Describe(Class<ToggleSet>& c) {
    c.Base<UIBehaviour>()
        .Authored("allowSwitchOff", &ToggleSet::m_AllowSwitchOff)
        .Property<&ToggleSet::allowSwitchOff, &ToggleSet::setAllowSwitchOff>("allowSwitchOff")
        .Property<&ToggleSet::AnyTogglesOn>("anyTogglesOn")
        .Property<&ToggleSet::count>("count")
        .Method<&ToggleSet::SetAllTogglesOff>("SetAllTogglesOff");
}
PELLOR_DEFINE_CLASS(ToggleSet)

}  // namespace Pellor
