/*
 * A click and a direct call of Press take the same path: the listeners run only while the control
 * is interactable.
 */
#include "engine/toolkit/ClickButton.h"

namespace Pellor {

void ClickButton::Press() {
    if (!IsInteractable()) return;
    m_OnClick.Invoke();
}

void ClickButton::OnPointerClick(PointerEventData&) { Press(); }

void ClickButton::Describe(Class<ClickButton>& c) {
    c.Base<Control>().Authored("onClick", &ClickButton::m_OnClick).Method<&ClickButton::Press>("Press");
}
PELLOR_DEFINE_CLASS(ClickButton)

}  // namespace Pellor
