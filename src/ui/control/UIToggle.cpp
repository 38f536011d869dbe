/*
 * Joins a toolkit toggle with an event clicker, a grey state and a group it can be sent back to.
 * Pointer handlers run the base first and then pass the step to m_EventClicker, while value
 * changes reach m_EventValueTrue or m_EventValueFalse through a listener hooked in Awake.
 * m_SourceGroup holds the group that VX_OnReset returns to after VX_SetGroup or UIToggleGroup::Add
 * has moved the toggle elsewhere.
 */
#include "ui/control/UIToggle.h"

#include "engine/object/SceneObject.h"
#include "ui/color/UIColorTools.h"

namespace Varnix {

using Pellor::PointerEventData;

void UIToggle::Awake() {
    // The flag keeps a second Awake from adding the listener again, which would invoke the events
    // twice per change. The listener checks a reference instead of holding a bare this, so it does
    // nothing once the toggle is gone. It is hooked before the base Awake, so a change reported
    // from inside that call would not be missed.
    if (!m_Hooked) {
        m_Hooked = true;
        onValueChanged().AddListener([ref = Pellor::Ref<UIToggle>(this)](bool on) {
            if (UIToggle* t = ref.Get()) t->VX_onValueHandle(on);
        });
    }
    ToggleSwitch::Awake();
    if (!m_SourceGroup) m_SourceGroup = Pellor::Ref<Pellor::ToggleSet>(group());
}

void UIToggle::VX_onValueHandle(bool isSelect) {
    if (isSelect)
        m_EventValueTrue.Invoke();
    else
        m_EventValueFalse.Invoke();
}

void UIToggle::OnPointerDown(PointerEventData& e) {
    // The base call may run code that destroys the toggle; m_EventClicker is its member, so it is
    // touched only while the reference holds.
    Pellor::Ref<UIToggle> keep(this);
    ToggleSwitch::OnPointerDown(e);
    if (keep) m_EventClicker.VX_OnDown(this);
}

void UIToggle::OnPointerUp(PointerEventData& e) {
    Pellor::Ref<UIToggle> keep(this);
    ToggleSwitch::OnPointerUp(e);
    if (keep) m_EventClicker.VX_OnUp(this);
}

void UIToggle::OnPointerClick(PointerEventData& e) {
    Pellor::Ref<UIToggle> keep(this);
    ToggleSwitch::OnPointerClick(e);
    if (keep) m_EventClicker.VX_OnClick(this);
}

// Acts as a click from code: the value is flipped first, so listeners of the click message find
// the new state. No press step runs, so eSound is not played.
void UIToggle::Click() {
    Pellor::Ref<UIToggle> keep(this);
    setIsOn(!isOn());
    if (keep) m_EventClicker.VX_OnClick(this);
}

void UIToggle::VX_SetGroup(Pellor::ToggleSet* g) {
    Pellor::ToggleSet* current = group();
    if (!m_SourceGroup) m_SourceGroup = Pellor::Ref<Pellor::ToggleSet>(current);
    if (current && g == current) return;
    // The toggle leaves its old group completely before it joins the new one; a null g leaves it
    // without a group.
    if (current) current->UnregisterToggle(this);
    setGroup(nullptr);
    if (g) setGroup(g);
}

void UIToggle::VX_OnReset() {
    Pellor::ToggleSet* current = group();
    // A toggle that has no group at this point is not put back into one. The group is restored
    // before the value is cleared, so the value changes within the source group.
    if (current && current != m_SourceGroup.Get()) {
        current->UnregisterToggle(this);
        setGroup(m_SourceGroup.Get());
    }
    setIsOn(false);
}

void UIToggle::VX_SetActive(bool active) { sceneObject()->SetActive(active); }
void UIToggle::VX_SetValue(const Pellor::Value&) {}

void UIToggle::VX_SetGrey(bool opera) {
    // Only a change of state reaches the colour tool, so repeated calls do not grey a grey toggle
    // again.
    if (opera == m_IsGrey) return;
    m_IsGrey = opera;
    UIColorTools::VX_SetGrey(sceneObject(), opera);
}

// Disabling also greys, while VX_SetGrey alone changes the look and leaves the enabled state as it
// is.
void UIToggle::VX_SetEnable(bool opera) {
    setEnabled(opera);
    VX_SetGrey(!opera);
}

// The grey and enable properties assign through the same setters as the methods, so setting enable
// to false from a script greys the toggle too.
void UIToggle::Describe(Pellor::Class<UIToggle>& c) {
    using T = UIToggle;
    c.Base<Pellor::ToggleSwitch>()
        .Implements<IUIUpdate, IOnReset>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &T::m_UpdateKey)
        .Authored("m_EventClicker", &T::m_EventClicker)
        .Authored("m_EventValueTrue", &T::m_EventValueTrue)
        .Authored("m_EventValueFalse", &T::m_EventValueFalse)
        .Property<&T::updateKey, &T::setUpdateKey>("updateKey")
        .Property<&T::eventClickerCopy>("eventClicker")
        .Property<&T::rectTransform>("rectTransform")
        .Property<&T::ePressClick, &T::setEPressClick>("ePressClick")
        .Property<&T::eParamA, &T::setEParamA>("eParamA")
        .Property<&T::eParamB, &T::setEParamB>("eParamB")
        .Property<&T::eParamC, &T::setEParamC>("eParamC")
        .Property<&T::grey, &T::VX_SetGrey>("grey")
        .Property<&T::enable, &T::VX_SetEnable>("enable")
        .Method<&T::VX_SetEParam>("SetEParam")
        .Method<&T::VX_SetGrey>("SetGrey")
        .Method<&T::VX_SetEnable>("SetEnable")
        .Method<&T::VX_SetActive>("SetActive")
        .Method<&T::VX_SetValue>("SetValue")
        .Method<&T::VX_SetGroup>("SetGroup")
        .Method<&T::Click>("Click")
        .Method<&T::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UIToggle)

// ---- the group --------------------------------------------------------------------------------

Pellor::RectTransform* UIToggleGroup::rectTransform() { return dynamic_cast<Pellor::RectTransform*>(transform()); }

void UIToggleGroup::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UIToggleGroup::VX_SetValue(const Pellor::Value& value) {
    // An object that is not a UIToggle is ignored.
    if (auto* t = dynamic_cast<UIToggle*>(value.AsObject())) Add(t);
}

void UIToggleGroup::Add(UIToggle* toggle) {
    // Goes through the toggle, so that it leaves its former group and can note its source group
    // for a later reset.
    if (toggle) toggle->VX_SetGroup(this);
}

void UIToggleGroup::Describe(Pellor::Class<UIToggleGroup>& c) {
    using G = UIToggleGroup;
    c.Base<Pellor::ToggleSet>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &G::m_UpdateKey)
        .Property<&G::updateKey, &G::setUpdateKey>("updateKey")
        .Property<&G::rectTransform>("rectTransform")
        .Method<&G::VX_SetActive>("SetActive")
        .Method<&G::VX_SetValue>("SetValue")
        .Method<&G::Add>("Add");
}
PELLOR_DEFINE_CLASS(UIToggleGroup)

}  // namespace Varnix
