// UIButton: the framework's button, the toolkit button with an update key, the click
// messages of its UIEventClicker (click or double click, press with its sound, release), a
// grey state, and click-through: with `ingoreMask` a click is handed on to the element right
// behind the button. Views own buttons through their templates; scripts reach them by key.
#pragma once

#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/toolkit/ClickButton.h"
#include "ui/base/IUIUpdate.h"
#include "ui/control/UIEventClicker.h"

namespace Varnix {

class UIButton : public Pellor::ClickButton, public virtual IUIUpdate, public IOnReset {
    PELLOR_CLASS(UIButton)
public:
    UIButton() = default;

    bool ingoreMask = false;

    void OnPointerDown(Pellor::PointerEventData& eventData) override;
    void OnPointerUp(Pellor::PointerEventData& eventData) override;
    void OnPointerClick(Pellor::PointerEventData& eventData) override;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Control::rectTransform(); }
    void VX_SetActive(bool active) override;
    // Anything but nil becomes parameter 0, as text.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_OnReset() override;

    Pellor::Vector2 clickPosition() const { return m_ClickPosition; }
    Pellor::Vector2 pressPosition() const { return m_PressPosition; }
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
    void SetEParam(int32_t index, std::string param) { m_EventClicker.VX_SetEParam(index, std::move(param)); }
    bool grey() const { return m_IsGrey; }
    void VX_SetGrey(bool opera);
    bool enable() const { return enabled(); }
    void VX_SetEnable(bool opera);
    // A click made by the program: the toolkit's listeners, then the click message; no
    // double-click test and no sound.
    void Click();

private:
    // Hands the click to the element right behind this button.
    void VX_OnIngoreMask(Pellor::PointerEventData& eventData);

    std::string m_UpdateKey;
    UIEventClicker m_EventClicker;
    bool m_IsGrey = false;
    Pellor::Vector2 m_ClickPosition, m_PressPosition;
};

}  // namespace Varnix
