// Control: the base of the toolkit's interactive controls (buttons, toggles, sliders,
// choice boxes, text entries). It knows whether the user may work it (interactable), and
// tints its target graphic through the graphic's renderer colour while pressed or disabled,
// so that the graphic's own colour stays the author's. The scene owns it; subclasses add the
// behaviour and may override every handler.
#pragma once

#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/UIBehaviour.h"

namespace Pellor {

class Control : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
    PELLOR_CLASS(Control)
public:
    bool interactable() const { return m_Interactable; }
    void setInteractable(bool i);
    Graphic* targetGraphic() const { return m_TargetGraphic.Get(); }
    void setTargetGraphic(Graphic* g);
    // Interactable, enabled and active in the hierarchy.
    bool IsInteractable() const { return m_Interactable && IsActive(); }
    bool isPressed() const { return m_Pressed; }
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    // The camera that shows this control's canvas (null for an overlay canvas, whose
    // units are screen pixels).
    Camera* EventCamera() const;
    // Where a screen point lies across the rectangle, 0..1 on each axis (unclamped), or
    // false when the rectangle is degenerate on screen.
    static bool ScreenToNormalized(const RectTransform* rt, Vector2 screen, const Camera* cam, Vector2& out);

protected:
    void ApplyTint();
    Ref<Graphic> m_TargetGraphic;
    bool m_Interactable = true;
    Color m_NormalColor{1, 1, 1, 1};
    Color m_PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color m_DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool m_Pressed = false;
};

}  // namespace Pellor
