/*
 * Turns pointer events into authored events and detects double clicks by the time between two
 * clicks.
 */
#include "ui/control/UIClickOpera.h"

#include "engine/object/Time.h"

namespace Varnix {

void UIClickOpera::OnPointerDown(Pellor::PointerEventData&) { m_EventPressDown.Invoke(); }
void UIClickOpera::OnPointerUp(Pellor::PointerEventData&) { m_EventPressUp.Invoke(); }

// Clicks at 10.0, 10.2 and 10.3 s run the click event three times and the double-click event once,
// at 10.2: clearing the stored time there makes the third click start a new pair.
void UIClickOpera::OnPointerClick(Pellor::PointerEventData&) {
    Pellor::Ref<UIClickOpera> keep(this);
    m_EventClick.Invoke();
    // The click event may destroy this element, so members are not touched after that.
    if (!keep) return;
    // Unscaled time keeps the interval the same when the game is slowed or paused.
    float now = static_cast<float>(Pellor::Time::unscaledTime);
    if (now - m_ClickLastTime <= IntervalDoubleClick) {
        m_ClickLastTime = 0;
        m_EventDoubleClick.Invoke();
    } else {
        m_ClickLastTime = now;
    }
}

void UIClickOpera::Describe(Pellor::Class<UIClickOpera>& c) {
    using O = UIClickOpera;
    c.Base<UIObject>()
        .Module("Varnix")
        .Authored("m_EventClick", &O::m_EventClick)
        .Authored("m_EventPressDown", &O::m_EventPressDown)
        .Authored("m_EventPressUp", &O::m_EventPressUp)
        .Authored("m_EventDoubleClick", &O::m_EventDoubleClick)
        .Method<&O::VX_InvokeClick>("InvokeClick")
        .Method<&O::VX_InvokeDoubleClick>("InvokeDoubleClick")
        .Method<&O::VX_InvokePressDown>("InvokePressDown")
        .Method<&O::VX_InvokePressUp>("InvokePressUp");
}
PELLOR_DEFINE_CLASS(UIClickOpera)

}  // namespace Varnix
