/*
 * Implements the common base of UI elements as thin forwards to the scene object's transform.
 * World and local values go straight to the transform, while anchored position and size go through
 * a rectangle looked up on first use and cached. Describe publishes these members to scripts.
 */
#include "ui/base/UIObject.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix {

using Pellor::Vector3;

Pellor::RectTransform* UIObject::rectTransform() {
    // The lookup is repeated while the cache is empty. A transform that is not a RectTransform
    // makes the cast give null, so callers must expect a null result. Once destruction has begun
    // no new lookup is made, and only an already cached rectangle can be returned.
    if (!m_RectTransform && !IsDestroying() && sceneObject())
        m_RectTransform = Pellor::Ref<Pellor::RectTransform>(dynamic_cast<Pellor::RectTransform*>(transform()));
    return m_RectTransform.Get();
}

// These accessors use the transform unchecked, so the element must still have one. The rectangle
// accessors below do check.
Vector3 UIObject::position() const { return transform()->position(); }
void UIObject::setPosition(Vector3 v) { transform()->setPosition(v); }
Vector3 UIObject::euler() const { return transform()->eulerAngles(); }
void UIObject::setEuler(Vector3 v) { transform()->setEulerAngles(v); }
Vector3 UIObject::localPosition() const { return transform()->localPosition(); }
void UIObject::setLocalPosition(Vector3 v) { transform()->setLocalPosition(v); }
Vector3 UIObject::localEuler() const { return transform()->localEulerAngles(); }
void UIObject::setLocalEuler(Vector3 v) { transform()->setLocalEulerAngles(v); }
Vector3 UIObject::localScale() const { return transform()->localScale(); }
void UIObject::setLocalScale(Vector3 v) { transform()->setLocalScale(v); }

Vector3 UIObject::anchoredPosition() {
    Pellor::RectTransform* r = rectTransform();
    // Without a rectangle the result is a zero vector, which a caller can't tell from a real zero
    // position.
    if (!r) return {};
    Pellor::Vector2 p = r->anchoredPosition();
    return {p.x, p.y, 0};
}
void UIObject::setAnchoredPosition(Vector3 v) {
    // The z component is dropped, and without a rectangle the call does nothing. Setting (10, 20,
    // 5) reads back as (10, 20, 0).
    if (Pellor::RectTransform* r = rectTransform()) r->setAnchoredPosition({v.x, v.y});
}
Vector3 UIObject::sizeDelta() {
    Pellor::RectTransform* r = rectTransform();
    if (!r) return {};
    Pellor::Vector2 s = r->sizeDelta();
    return {s.x, s.y, 0};
}
void UIObject::setSizeDelta(Vector3 v) {
    if (Pellor::RectTransform* r = rectTransform()) r->setSizeDelta({v.x, v.y});
}

// Switches the whole scene object, so other components on the same object are affected too.
void UIObject::VX_SetActive(bool active) { sceneObject()->SetActive(active); }
void UIObject::VX_SetValue(const Pellor::Value&) {}

PELLOR_DEFINE_CLASS(UIObject)
void UIObject::Describe(Pellor::Class<UIObject>& c) {
    // The update key is registered twice: as the authored field m_UpdateKey and as the property
    // updateKey, which goes through the accessors.
    c.Base<Pellor::UIBehaviour>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &UIObject::m_UpdateKey)
        .Property<&UIObject::updateKey, &UIObject::setUpdateKey>("updateKey")
        .Property<&UIObject::rectTransform>("rectTransform")
        .Property<&UIObject::position, &UIObject::setPosition>("position")
        .Property<&UIObject::euler, &UIObject::setEuler>("euler")
        .Property<&UIObject::localPosition, &UIObject::setLocalPosition>("localPosition")
        .Property<&UIObject::localEuler, &UIObject::setLocalEuler>("localEuler")
        .Property<&UIObject::localScale, &UIObject::setLocalScale>("localScale")
        .Property<&UIObject::anchoredPosition, &UIObject::setAnchoredPosition>("anchoredPosition")
        .Property<&UIObject::sizeDelta, &UIObject::setSizeDelta>("sizeDelta")
        .Method<&UIObject::VX_SetActive>("SetActive")
        .Method<&UIObject::VX_SetValue>("SetValue");
}

}  // namespace Varnix
