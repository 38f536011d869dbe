/*
 * Makes items from a template and arranges the grid's children. Setters, added items and transform
 * events only mark the grid through VX_SetDirty; the work is done in OnRebuildLoyout, which the
 * rebuild methods also run at once. New items pass through the virtual VX_AddUI, so a subclass can
 * keep its own record of them.
 */
#include "ui/layout/UIGrid.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/layout/UILayoutTools.h"
#include "ui/root/UIManager.h"
#include "ui/view/UIItem.h"

namespace Varnix {

// Like the setters below, it does not compare with the old value: setting the same one again still
// marks the grid.
void UIGrid::setConstraint(int32_t v) {
    m_Constraint = v;
    VX_SetDirty();
}
void UIGrid::setPadding(Pellor::Vector2 v) {
    m_Padding = v;
    VX_SetDirty();
}
void UIGrid::setSpace(Pellor::Vector2 v) {
    m_Space = v;
    VX_SetDirty();
}
void UIGrid::setCellSize(Pellor::Vector2 v) {
    m_CellSize = v;
    VX_SetDirty();
}
void UIGrid::setFixedCellSize(bool v) {
    m_FixedCellSize = v;
    VX_SetDirty();
}
void UIGrid::setAlignement(LayoutCorner v) {
    m_Alignement = v;
    VX_SetDirty();
}
void UIGrid::setFitterType(SizeFitterType v) {
    m_FitterType = v;
    VX_SetDirty();
}

// Counts every child of the transform, including those that were never added as items.
int32_t UIGrid::childCount() const { return transform()->childCount(); }

// A grid that is inactive or disabled is not queued, and the change is not remembered here;
// OnEnable marks the grid when it comes back.
void UIGrid::VX_SetDirty() {
    if (!IsDestroying() && isActiveAndEnabled()) UILayoutTools::VX_MarkLayoutForRebuild(this);
}

IUIUpdate* UIGrid::GenItem(const std::string& spUpdateKey, bool firstSibling) {
    if (m_PrefabUI.empty()) {
        Debugger::VX_Error(fmt::format("[{0}] -> GenItem Failed,uiName is null", sceneObject()->name()));
        return nullptr;
    }
    Pellor::Ref<UIGrid> keep(this);
    UIItem* item = UIManager::VX_GetInstance()->VX_CreateItem(m_PrefabUI);
    if (!item) {
        Debugger::VX_Error(fmt::format("[{0}] -> Can not Load uiName[{0}]", m_PrefabUI));
        return nullptr;
    }
    // Making the item runs its hooks, which may have destroyed the grid.
    if (!keep) {
        // No grid is left to take the item, so it is given back here instead of being left without
        // an owner.
        item->Release();
        return nullptr;
    }
    // The key is set before VX_AddUI, so the item already carries it when it joins the group. The
    // default is the count before adding: with three children present, the new item gets "3".
    item->setUpdateKey(spUpdateKey.empty() ? std::to_string(childCount()) : spUpdateKey);
    VX_AddUI(item, firstSibling);
    return item;
}

IUIUpdate* UIGrid::VX_GenUI(const std::string& spUpdateKey, bool firstSibling) {
    return GenItem(spUpdateKey, firstSibling);
}

void UIGrid::VX_AddUI(IUIUpdate* ui, bool firstSibling) {
    UIUpdateGroup::VX_AddUI(ui, firstSibling);
    // The cell size is applied once, as an item is added. Changing it later marks the grid but
    // does not resize the items already there, since the arrangement is not given the cell size.
    if (m_FixedCellSize && ui)
        if (Pellor::RectTransform* r = ui->rectTransform()) r->setSizeDelta(m_CellSize);
    VX_SetDirty();
}

// Works on the dynamic map only, so children outside it stay and are arranged again by the rebuild
// this marks.
void UIGrid::VX_Clear() {
    VX_ResetMapUI(m_MapDynamicUI, true, true);
    VX_SetDirty();
}

void UIGrid::VX_OnReset() { UIUpdateGroup::VX_OnReset(); }

void UIGrid::OnRebuildLoyout() {
    Pellor::RectTransform* rect = rectTransform();
    if (!rect) return;
    // The arrangement comes first because it returns the size the fitter needs. Siblings and
    // parent follow once the grid has its final size, as their own layout may depend on it.
    Pellor::Vector2 size = UILayoutTools::VX_BuildLayoutGrid(rect, m_Alignement, m_Padding, m_Space, m_Constraint);
    UILayoutTools::VX_ContentSizeFitter(rect, m_FitterType, size);
    UILayoutTools::VX_RebuildSiblingLayout(this);
    UILayoutTools::VX_RebuildParentLayout(this);
}

// This catches up on whatever changed while the grid was disabled. The hooks below also only mark,
// leaving the arranging to the rebuild.
void UIGrid::OnEnable() { VX_SetDirty(); }
void UIGrid::OnRectTransformDimensionsChange() { VX_SetDirty(); }
void UIGrid::OnTransformChildrenChanged() { VX_SetDirty(); }
void UIGrid::OnTransformParentChanged() { VX_SetDirty(); }

PELLOR_DEFINE_CLASS(UIGrid)
void UIGrid::Describe(Pellor::Class<UIGrid>& c) {
    using G = UIGrid;
    // The casts pick one overload each. A pointer to a virtual method still calls the override, so
    // GenUI on a capped grid runs that grid's own version.
    c.Base<UIUpdateGroup>()
        .Implements<IUILayout>()
        .Module("Varnix")
        .Authored("m_Constraint", &G::m_Constraint)
        .Authored("m_Padding", &G::m_Padding)
        .Authored("m_Space", &G::m_Space)
        .Authored("m_CellSize", &G::m_CellSize)
        .Authored("m_Alignement", &G::m_Alignement)
        .Authored("m_FixedCellSize", &G::m_FixedCellSize)
        .Authored("m_FitterType", &G::m_FitterType)
        .Authored("m_PrefabUI", &G::m_PrefabUI)
        .Property<&G::constraint, &G::setConstraint>("constraint")
        .Property<&G::padding, &G::setPadding>("padding")
        .Property<&G::space, &G::setSpace>("space")
        .Property<&G::cellSize, &G::setCellSize>("cellSize")
        .Property<&G::fixedCellSize, &G::setFixedCellSize>("fixedCellSize")
        .Property<&G::alignement, &G::setAlignement>("alignement")
        .Property<&G::fitterType, &G::setFitterType>("fitterType")
        .Property<&G::prefabUI, &G::setPrefabUI>("prefabUI")
        .Property<&G::childCount>("childCount")
        .Method<&G::VX_SetDirty>("SetDirty")
        .Method<static_cast<IUIUpdate* (G::*)(bool)>(&G::VX_GenUI)>("GenUI")
        .Method<static_cast<IUIUpdate* (G::*)(const std::string&, bool)>(&G::VX_GenUI)>("GenUI")
        .Method<static_cast<void (G::*)(IUIUpdate*, bool)>(&G::VX_AddUI)>("AddUI")
        .Method<&G::VX_RebuildLoyout>("RebuildLoyout")
        .Method<&G::VX_RebuildLoyoutImmediate>("RebuildLoyoutImmediate")
        .Method<&G::VX_Clear>("Clear")
        .Method<&G::VX_OnReset>("OnReset");
}

}  // namespace Varnix
