/*
 * Fits an element's box collider to the cells it occupies and computes the middle of that
 * footprint. Both start from the unit size and the occupy counts, with the element's origin at the
 * middle of its first cell. Collider, pivot and sprite are found together on first use and kept as
 * checked handles.
 */
#include "scene/map/SceneElement.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace Varnix {

void SceneElement::LookUp() {
    if (m_LookedUp) return;
    // Set even when something is not found, so a missing part is not searched for again, and one
    // added later is not noticed.
    m_LookedUp = true;
    m_Collider = sceneObject()->GetComponent<Pellor::BoxVolume>();
    m_PivotTransform = transform()->Find("pivot");
    m_Sprite = sceneObject()->GetComponentInChildren<Pellor::SpriteRenderer>(true);
}

Pellor::BoxVolume* SceneElement::collider() {
    LookUp();
    return m_Collider.Get();
}

Pellor::Transform* SceneElement::pivotTransform() {
    LookUp();
    return m_PivotTransform.Get();
}

Pellor::SpriteRenderer* SceneElement::sprite() {
    LookUp();
    return m_Sprite.Get();
}

void SceneElement::setUnitSize(Pellor::Vector2 v) {
    m_UnitSize = v;
    VX_FixColliderSize();
}

// Must be called again after occupyWidth or occupyHeight changes, as they are plain fields. With
// unit size 1 x 1 and 3 x 2 cells the box is 3 by 2, centred at (1, 0, 0.5), so on x it runs from
// -0.5 to 2.5. Its height is kept.
void SceneElement::VX_FixColliderSize() {
    Pellor::BoxVolume* box = collider();
    if (!box) return;
    float w = static_cast<float>(occupyWidth), h = static_cast<float>(occupyHeight);
    box->setSize({m_UnitSize.x * w, box->size().y, m_UnitSize.y * h});
    box->setCenter({m_UnitSize.x * (w - 1) * 0.5f, 0, m_UnitSize.y * (h - 1) * 0.5f});
}

// The collider's centre offset, multiplied by the world scale: 3 x 2 unit cells at scale 2 give
// the position plus (2, 0, 1).
Pellor::Vector3 SceneElement::center() const {
    Pellor::Vector3 scale = transform()->lossyScale();
    float w = static_cast<float>(occupyWidth), h = static_cast<float>(occupyHeight);
    return transform()->position() +
           Pellor::Vector3{m_UnitSize.x * scale.x * (w - 1) * 0.5f, 0, m_UnitSize.y * scale.z * (h - 1) * 0.5f};
}

// Undoes the cell-width scale that the map sets when it places the element.
void SceneElement::VX_OnReset() { transform()->setLocalScale({1, 1, 1}); }

void SceneElement::Describe(Pellor::Class<SceneElement>& c) {
    using S = SceneElement;
    c.Base<EntityObject>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Field("x", &S::x)
        .Field("y", &S::y)
        .Field("occupyWidth", &S::occupyWidth)
        .Field("occupyHeight", &S::occupyHeight)
        .Authored("m_UnitSize", &S::m_UnitSize)
        .Property<&S::unitSize, &S::setUnitSize>("unitSize")
        .Property<&S::collider>("collider")
        .Property<&S::pivotTransform>("pivotTransform")
        .Property<&S::sprite>("sprite")
        .Property<&S::center>("center")
        .Method<&S::VX_FixColliderSize>("FixColliderSize")
        .Method<&S::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(SceneElement)

}  // namespace Varnix
