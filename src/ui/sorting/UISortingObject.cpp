/*
 * Keeps a piece's drawing order equal to its root's order plus its own. Changes only set a dirty
 * flag; the next Update seeks the root among the ancestors and applies the sum. Update also
 * compares the root's order with the cached one each frame, since the root sends no notice.
 */
#include "ui/sorting/UISortingObject.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"

namespace Varnix {

void UISortingObject::setSortingOrder(int value) {
    if (value == m_Order) return;
    m_Order = value;
    VX_SetDirty();
}

// The game is always running in this program: templates are only authored as files, so a
// change waits for the next frame, where the root is sought once however many came.
void UISortingObject::VX_SetDirty() { m_MarkDirty = true; }

// The raw interface pointer cannot tell whether its object still lives, so the reference kept
// beside it is asked first.
ISortingRoot* UISortingObject::SortingRoot() const {
    Pellor::Object* o = m_SortingRootObject.Get();
    return o && !o->IsDestroying() ? m_SortingRoot : nullptr;
}

// The search starts at the parent, so a root on the piece's own object is not considered.
void UISortingObject::VX_CacheSortingRoot() {
    for (Pellor::Transform* t = transform()->parent(); t; t = t->parent()) {
        auto* root = t->sceneObject()->GetComponent<ISortingRoot>();
        if (!root || !root->isActiveAndEnabled() || !root->isSortingValidate()) continue;
        m_SortingRoot = root;
        m_SortingRootObject = Pellor::Ref<Pellor::Object>(dynamic_cast<Pellor::Object*>(root));
        m_CacheRootOrder = root->sortingOrder();
        return;
    }
    // No root above: the previous one, if any, is kept.
}

void UISortingObject::OnEnable() { VX_SetDirty(); }

void UISortingObject::OnDisable() {
    m_SortingRoot = nullptr;
    m_SortingRootObject = {};
    m_CacheRootOrder = 0;
}

void UISortingObject::Update() {
    if (m_MarkDirty) {
        VX_CacheSortingRoot();
        OnApplySortingOrder();
        // Cleared last, so that marks set while the order is being applied do not cause another
        // search.
        m_MarkDirty = false;
    }
    if (ISortingRoot* root = SortingRoot()) {
        int order = root->sortingOrder();
        if (order != m_CacheRootOrder) {
            // With an own order of 5, a root going from 100 to 200 moves the piece from 105 to
            // 205.
            m_CacheRootOrder = order;
            OnApplySortingOrder();
        }
    }
}

Pellor::Canvas* UISortingGroup::canvas() {
    if (!m_Canvas) m_Canvas = Pellor::Ref<Pellor::Canvas>(sceneObject()->GetComponent<Pellor::Canvas>());
    Pellor::Canvas* c = m_Canvas.Get();
    // Without the override the canvas would keep its parent's sorting and ignore the order set on
    // it.
    if (c && !c->overrideSorting()) c->setOverrideSorting(true);
    return c;
}

void UISortingGroup::OnApplySortingOrder() {
    if (Pellor::Canvas* c = canvas()) c->setSortingOrder(m_Order + m_CacheRootOrder);
}

PELLOR_DEFINE_CLASS(UISortingObject)
void UISortingObject::Describe(Pellor::Class<UISortingObject>& c) {
    c.Base<UIObject>()
        .Implements<ISortingOrder>()
        .Module("Varnix")
        .Authored("m_Order", &UISortingObject::m_Order)
        .Property<&UISortingObject::sortingOrder, &UISortingObject::setSortingOrder>("sortingOrder")
        .Property<&UISortingObject::rootSortingOrder>("rootSortingOrder")
        .Property<&UISortingObject::isActiveAndEnabled>("isActiveAndEnabled")
        .Method<&UISortingObject::VX_SetDirty>("SetDirty");
}

PELLOR_DEFINE_CLASS(UISortingGroup)
void UISortingGroup::Describe(Pellor::Class<UISortingGroup>& c) { c.Base<UISortingObject>().Module("Varnix"); }

}  // namespace Varnix
