// UISortingObject: the base of UI pieces that draw outside their view's own canvas order
// (3D models, effects, nested canvases) yet must sit above their view and below the views
// stacked over it. Its order is its sorting root's (the nearest enclosing view that sorts
// on its own) plus its own, applied again whenever either changes. UISortingGroup applies
// that sum to the canvas on its own object. Both live on their view's objects.
#pragma once

#include "engine/object/Object.h"
#include "ui/base/UIObject.h"
#include "ui/sorting/ISortingOrder.h"

namespace Pellor {
class Canvas;
}

namespace Varnix {

class UISortingObject : public UIObject, public ISortingOrder {
    PELLOR_CLASS(UISortingObject)
public:
    UISortingObject() = default;

    int sortingOrder() const override { return m_Order; }
    // A new value is applied in the next frame; the same value changes nothing.
    void setSortingOrder(int value) override;
    int rootSortingOrder() const { return m_CacheRootOrder; }
    bool isActiveAndEnabled() const override { return Pellor::Behaviour::isActiveAndEnabled(); }
    // The root is sought again and the order applied in the next frame.
    void VX_SetDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { VX_SetDirty(); }
    void OnCanvasHierarchyChanged() override { VX_SetDirty(); }
    void OnTransformChildrenChanged() override { VX_SetDirty(); }
    void Update() override;

protected:
    void VX_CacheSortingRoot();
    // Sets the targets to root order plus own order; nothing here.
    virtual void OnApplySortingOrder() {}

    int m_Order = 0;
    bool m_MarkDirty = false;
    Pellor::Ref<Pellor::Object> m_SortingRootObject;  // keeps m_SortingRoot checked
    ISortingRoot* m_SortingRoot = nullptr;
    int m_CacheRootOrder = 0;

private:
    ISortingRoot* SortingRoot() const;
};

class UISortingGroup : public UISortingObject {
    PELLOR_CLASS(UISortingGroup)
public:
    UISortingGroup() = default;

protected:
    void OnApplySortingOrder() override;

private:
    // The canvas on the group's own object, found once; it is told to override sorting.
    Pellor::Canvas* canvas();
    Pellor::Ref<Pellor::Canvas> m_Canvas;
};

}  // namespace Varnix
