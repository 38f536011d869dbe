// UIGrid: a key group that makes items from a named template through the view manager,
// keeps them in its dynamic key map and arranges all its children in rows from a corner,
// optionally sizing itself to them. Views own grids through their templates; the items are
// pooled entities the grid gives back, never destroys. The recycling grid and the capped
// grid build on it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vector.h"
#include "ui/base/UIUpdateGroup.h"
#include "ui/layout/IUILayout.h"

namespace Varnix {

class UIGrid : public UIUpdateGroup, public IUILayout {
    PELLOR_CLASS(UIGrid)
public:
    UIGrid() = default;

    int32_t constraint() const { return m_Constraint; }
    void setConstraint(int32_t v);
    Pellor::Vector2 padding() const { return m_Padding; }
    void setPadding(Pellor::Vector2 v);
    Pellor::Vector2 space() const { return m_Space; }
    void setSpace(Pellor::Vector2 v);
    Pellor::Vector2 cellSize() const { return m_CellSize; }
    void setCellSize(Pellor::Vector2 v);
    bool fixedCellSize() const { return m_FixedCellSize; }
    void setFixedCellSize(bool v);
    LayoutCorner alignement() const { return m_Alignement; }
    void setAlignement(LayoutCorner v);
    SizeFitterType fitterType() const { return m_FitterType; }
    void setFitterType(SizeFitterType v);
    const std::string& prefabUI() const { return m_PrefabUI; }
    void setPrefabUI(std::string v) { m_PrefabUI = std::move(v); }
    int32_t childCount() const;

    // Queues the grid in the layout builder while it is active and enabled.
    void VX_SetDirty();
    IUIUpdate* VX_GenUI(bool firstSibling) { return VX_GenUI(std::string(), firstSibling); }
    // One item from the template, keyed `spUpdateKey` or by the child count; null on failure.
    virtual IUIUpdate* VX_GenUI(const std::string& spUpdateKey, bool firstSibling);
    using UIUpdateGroup::VX_AddUI;
    void VX_AddUI(IUIUpdate* ui, bool firstSibling) override;
    void VX_RebuildLoyout() override { OnRebuildLoyout(); }
    void VX_RebuildLoyoutImmediate() { OnRebuildLoyout(); }
    // Every run-time item released and hidden, the dynamic map emptied.
    virtual void VX_Clear();
    void VX_OnReset() override;

    Pellor::RectTransform* rectTransform() override { return UIObject::rectTransform(); }
    bool IsDestroyed() const override { return IsDestroying(); }

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override;
    void OnTransformParentChanged() override;

protected:
    // The row arrangement and the fit, then the layouts beside and above.
    virtual void OnRebuildLoyout();
    // The item-making step of VX_GenUI, without the subclasses' bookkeeping.
    IUIUpdate* GenItem(const std::string& spUpdateKey, bool firstSibling);

    int32_t m_Constraint = 2;
    Pellor::Vector2 m_Padding{0, 0};
    Pellor::Vector2 m_Space{0, 0};
    Pellor::Vector2 m_CellSize{100, 100};
    LayoutCorner m_Alignement = LayoutCorner::UpperLeft;
    bool m_FixedCellSize = false;
    SizeFitterType m_FitterType = SizeFitterType::None;
    std::string m_PrefabUI;
};

}  // namespace Varnix
