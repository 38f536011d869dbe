/*
 * Keeps a control's interactable and pressed flags and turns them into one tint for its target
 * graphic. Handlers and setters that change the state end in ApplyTint, which picks the colour
 * afresh. Two helpers find the canvas's camera and map a screen point into a rectangle.
 */
#include "engine/toolkit/Control.h"

#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"

namespace Pellor {

void Control::setInteractable(bool i) {
    if (m_Interactable == i) return;
    m_Interactable = i;
    // A press does not outlive disabling, so enabling again shows the normal colour.
    if (!i) m_Pressed = false;
    ApplyTint();
}

void Control::setTargetGraphic(Graphic* g) {
    m_TargetGraphic = Ref<Graphic>(g);
    ApplyTint();
}

void Control::ApplyTint() {
    Graphic* g = m_TargetGraphic.Get();
    if (!g) return;
    Color c = !m_Interactable ? m_DisabledColor : (m_Pressed ? m_PressedColor : m_NormalColor);
    g->SetCanvasRendererColor(c);
}

void Control::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_Pressed = true;
    ApplyTint();
}

void Control::OnPointerUp(PointerEventData&) {
    // Not guarded by IsInteractable, so a press also ends on a control disabled meanwhile.
    m_Pressed = false;
    ApplyTint();
}

void Control::OnEnable() { ApplyTint(); }

void Control::OnDisable() {
    m_Pressed = false;
    ApplyTint();
}

Camera* Control::EventCamera() const {
    Canvas* c = Canvas::Of(transform());
    if (!c) return nullptr;
    Canvas* root = c->rootCanvas();
    return root->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera();
}

// Projects the point onto the rectangle's two screen edges, so a rotated one works too. With
// bottom left (100,50), top left (100,150) and bottom right (300,50), the point (150,125) gives
// 50*200/40000 = 0.25 and 75*100/10000 = 0.75.
bool Control::ScreenToNormalized(const RectTransform* rt, Vector2 p, const Camera* cam, Vector2& out) {
    if (!rt) return false;
    Vector3 w[4];
    rt->GetWorldCorners(w);
    Vector2 s[4];
    for (int i = 0; i < 4; ++i) s[i] = cam ? Vector2(cam->WorldToScreenPoint(w[i])) : Vector2(w[i]);
    // Corners: bottom left, top left, top right, bottom right.
    Vector2 ax = s[3] - s[0], ay = s[1] - s[0], d = p - s[0];
    float lx = ax.sqrMagnitude(), ly = ay.sqrMagnitude();
    // Written as "not greater" so that a NaN length is refused as well, before the division.
    if (!(lx > 1e-6f) || !(ly > 1e-6f)) return false;
    out = {(d.x * ax.x + d.y * ax.y) / lx, (d.x * ay.x + d.y * ay.y) / ly};
    return true;
}

void Control::Describe(Class<Control>& c) {
    c.Base<UIBehaviour>()
        .Authored("interactable", &Control::m_Interactable)
        .Authored("targetGraphic", &Control::m_TargetGraphic)
        .Authored("normalColor", &Control::m_NormalColor)
        .Authored("pressedColor", &Control::m_PressedColor)
        .Authored("disabledColor", &Control::m_DisabledColor)
        .Property<&Control::interactable, &Control::setInteractable>("interactable")
        .Property<&Control::targetGraphic, &Control::setTargetGraphic>("targetGraphic")
        .Method<&Control::IsInteractable>("IsInteractable");
}
PELLOR_DEFINE_CLASS(Control)

}  // namespace Pellor
