/*
 * Places an element over a target's position plus an offset. The SetTarget overloads all end in
 * the Transform one, which places at once; after that LateUpdate calls VX_updaePlace only when the
 * target's position differs from m_LastTargetPos. Place does the projection and the optional
 * scaling, and VX_SetPosition uses it directly for a fixed point.
 */
#include "ui/widget/UIFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "ui/root/UIManager.h"

namespace Varnix {

using Pellor::Vector3;

void UIFollow::Start() {
    m_TransSelf = Pellor::Ref<Pellor::Transform>(transform());
    UICam();
}

// Looked up on first use and again whenever the held reference has become empty, so the result may
// still be null and callers test it.
Pellor::Camera* UIFollow::UICam() {
    if (!m_UICamera) {
        m_UICamera = Pellor::Ref<Pellor::Camera>(UIManager::UICamera());
        m_TransUICam = Pellor::Ref<Pellor::Transform>(m_UICamera ? m_UICamera->transform() : nullptr);
    }
    return m_UICamera.Get();
}

// A null target stops the following but leaves the element where it is, as VX_updaePlace then
// returns early.
void UIFollow::VX_SetTarget(Pellor::Transform* target) {
    m_Target = Pellor::Ref<Pellor::Transform>(target);
    m_LastTargetPos = Vector3::zero();
    VX_updaePlace();
}

void UIFollow::VX_SetTarget(Pellor::SceneObject* target) { VX_SetTarget(target ? target->transform() : nullptr); }

void UIFollow::VX_SetTarget(IUIUpdate* ui) {
    auto* c = dynamic_cast<Pellor::Component*>(ui);
    VX_SetTarget(c ? c->transform() : nullptr);
}

void UIFollow::ScriptSetTarget(const Pellor::Value& target) {
    Pellor::Object* o = target.AsObject();
    // A component that is itself a transform must be tried first; a failed last cast passes null
    // and so clears the target.
    if (auto* t = dynamic_cast<Pellor::Transform*>(o))
        VX_SetTarget(t);
    else if (auto* s = dynamic_cast<Pellor::SceneObject*>(o))
        VX_SetTarget(s);
    else
        VX_SetTarget(dynamic_cast<IUIUpdate*>(o));
}

Pellor::Transform* UIFollow::target() const { return m_Target.Get(); }

void UIFollow::VX_SetValue(const Pellor::Value& value) {
    if (auto* s = dynamic_cast<Pellor::SceneObject*>(value.AsObject())) VX_SetTarget(s);
}

void UIFollow::VX_OnReset() { m_Target = {}; }

void UIFollow::VX_SetActive(bool active) {
    sceneObject()->SetActive(active);
    if (!active) return;
    // Catches up at once if the target moved while the element was inactive, instead of showing it
    // at the old place first.
    if (Pellor::Transform* t = m_Target.Get(); t && !(t->position() == m_LastTargetPos)) VX_updaePlace();
}

void UIFollow::VX_SetPosition(Vector3 point) { Place(point + offset, false); }

void UIFollow::VX_updaePlace() {
    Pellor::Transform* t = m_Target.Get();
    if (!t) return;
    Vector3 at = t->position();
    m_LastTargetPos = at;
    Place(at + offset, useDistScale);
}

void UIFollow::Place(Vector3 p, bool distScale) {
    Pellor::Transform* self = transform();
    Pellor::Camera* ui = UICam();
    if (worldSpace) {
        self->setPosition(p);
    } else {
        // Without either camera there is nowhere to put it this time.
        Pellor::Camera* main = Pellor::Camera::main();
        if (!ui || !main) return;
        Vector3 screen = main->WorldToScreenPoint(p);
        self->setPosition(ui->ScreenToWorldPoint(screen));
        // Drops the depth that came with the screen point, so the element lies in its parent's
        // plane.
        Vector3 local = self->localPosition();
        self->setLocalPosition({local.x, local.y, 0});
    }
    if (distScale && ui) {
        // With scaleFactor 8, a point 16 units from the UI camera gives 0.5, and one nearer than 8
        // is held at 1. Zero divided by zero gives NaN, which the next line turns into 1.
        float k = std::clamp(scaleFactor / Vector3::Distance(p, ui->transform()->position()), 0.0f, 1.0f);
        if (std::isnan(k)) k = 1;
        self->setLocalScale({k, k, k});
    }
}

void UIFollow::LateUpdate() {
    Pellor::Transform* t = m_Target.Get();
    if (t && !(t->position() == m_LastTargetPos)) VX_updaePlace();
}

void UIFollow::Describe(Pellor::Class<UIFollow>& c) {
    using F = UIFollow;
    c.Base<UIObject>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Field("useDistScale", &F::useDistScale)
        .Field("worldSpace", &F::worldSpace)
        .Field("scaleFactor", &F::scaleFactor)
        .Field("offset", &F::offset)
        .Property<&F::target>("target")
        .Method<&F::ScriptSetTarget>("SetTarget")
        .Method<&F::VX_SetPosition>("SetPosition")
        .Method<&F::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UIFollow)

}  // namespace Varnix
