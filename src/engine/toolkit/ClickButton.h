// ClickButton: a control that runs its click listeners when the user clicks it while it is
// interactable. The authored part of `onClick` comes with the template; code adds listeners
// at run time. The scene owns it; subclasses override the click handler to add their own
// steps around the listeners.
#pragma once

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/Control.h"

namespace Pellor {

class ClickButton : public Control, public IPointerClickHandler {
    PELLOR_CLASS(ClickButton)
public:
    AuthoredEvent& onClick() { return m_OnClick; }
    // Runs the listeners when the button is interactable; the click handler's own step.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;

protected:
    AuthoredEvent m_OnClick;
};

}  // namespace Pellor
