// UIClickOpera: a plain UI element that only runs authored events on press, release,
// click and double click; it sends no messages. Unlike the clicker of buttons, the click
// event runs on every click, the second of a double click included. Views own it.
#pragma once

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/EventSystem.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UIClickOpera : public UIObject,
                     public Pellor::IPointerDownHandler,
                     public Pellor::IPointerUpHandler,
                     public Pellor::IPointerClickHandler {
    PELLOR_CLASS(UIClickOpera)
public:
    UIClickOpera() = default;
    static constexpr float IntervalDoubleClick = 0.25f;

    void VX_InvokeClick() { m_EventClick.Invoke(); }
    void VX_InvokeDoubleClick() { m_EventDoubleClick.Invoke(); }
    void VX_InvokePressDown() { m_EventPressDown.Invoke(); }
    void VX_InvokePressUp() { m_EventPressUp.Invoke(); }

    void OnPointerDown(Pellor::PointerEventData& eventData) override;
    void OnPointerUp(Pellor::PointerEventData& eventData) override;
    void OnPointerClick(Pellor::PointerEventData& eventData) override;

private:
    float m_ClickLastTime = 0;
    Pellor::AuthoredEvent m_EventClick, m_EventPressDown, m_EventPressUp, m_EventDoubleClick;
};

}  // namespace Varnix
