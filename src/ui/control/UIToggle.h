// UIToggle: the framework's toggle, the toolkit switch with an update key, the click,
// press and release messages of its UIEventClicker, two authored events for turning on and
// off, a grey state, and the group it woke in, to which a reset brings it back.
// UIToggleGroup: the toolkit's switch set with an update key; scripts hand it toggles.
// Views own both through their templates.
#pragma once

#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/toolkit/ToggleSwitch.h"
#include "ui/base/IUIUpdate.h"
#include "ui/control/UIEventClicker.h"

namespace Varnix {

class UIToggle : public Pellor::ToggleSwitch, public virtual IUIUpdate, public IOnReset {
    PELLOR_CLASS(UIToggle)
public:
    UIToggle() = default;

    void OnPointerDown(Pellor::PointerEventData& eventData) override;
    void OnPointerUp(Pellor::PointerEventData& eventData) override;
    void OnPointerClick(Pellor::PointerEventData& eventData) override;
    void Awake() override;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Control::rectTransform(); }
    void VX_SetActive(bool active) override;
    void VX_SetValue(const Pellor::Value& value) override;
    // Back to the group it woke in, and off.
    void VX_OnReset() override;

    UIEventClicker& eventClicker() { return m_EventClicker; }
    UIEventClicker eventClickerCopy() const { return m_EventClicker; }
    const std::string& ePressClick() const { return m_EventClicker.ePressClick; }
    void setEPressClick(std::string n) { m_EventClicker.ePressClick = std::move(n); }
    std::string eParamA() const { return m_EventClicker.VX_GetParam(0); }
    void setEParamA(std::string p) { m_EventClicker.VX_SetEParam(std::move(p)); }
    std::string eParamB() const { return m_EventClicker.VX_GetParam(1); }
    void setEParamB(std::string p) { m_EventClicker.VX_SetEParam(1, std::move(p)); }
    std::string eParamC() const { return m_EventClicker.VX_GetParam(2); }
    void setEParamC(std::string p) { m_EventClicker.VX_SetEParam(2, std::move(p)); }
    void VX_SetEParam(int32_t index, std::string param) { m_EventClicker.VX_SetEParam(index, std::move(param)); }
    bool grey() const { return m_IsGrey; }
    void VX_SetGrey(bool opera);
    bool enable() const { return enabled(); }
    void VX_SetEnable(bool opera);
    void VX_SetGroup(Pellor::ToggleSet* group);
    Pellor::ToggleSet* sourceGroup() const { return m_SourceGroup.Get(); }
    // Flips the state (its listeners run), then sends the click message.
    void Click();

private:
    void VX_onValueHandle(bool isSelect);

    std::string m_UpdateKey;
    UIEventClicker m_EventClicker;
    Pellor::AuthoredEvent m_EventValueTrue, m_EventValueFalse;
    Pellor::Ref<Pellor::ToggleSet> m_SourceGroup;
    bool m_IsGrey = false;
    bool m_Hooked = false;
};

class UIToggleGroup : public Pellor::ToggleSet, public virtual IUIUpdate {
    PELLOR_CLASS(UIToggleGroup)
public:
    UIToggleGroup() = default;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override;
    void VX_SetActive(bool active) override;
    // A toggle joins the group; anything else is ignored.
    void VX_SetValue(const Pellor::Value& value) override;
    void Add(UIToggle* toggle);

private:
    std::string m_UpdateKey;
};

}  // namespace Varnix
