// UILayoutFitter: the grid's row arrangement for any rectangle, without items: a panel of
// authored children laid out from a corner and, as asked, sized to them. Templates own it;
// it is not visible to scripts. It answers the toolkit's layout pass too, so a change the
// toolkit sees below it queues the fitter again.
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/UIBehaviour.h"
#include "ui/layout/IUILayout.h"

namespace Varnix {

class UILayoutFitter : public Pellor::UIBehaviour, public IUILayout, public Pellor::ILayoutArranger {
    PELLOR_CLASS(UILayoutFitter)
public:
    UILayoutFitter() = default;

    Pellor::RectTransform* rectTransform() override;
    void VX_RebuildLoyout() override;
    bool IsDestroyed() const override { return IsDestroying(); }

    void ArrangeHorizontal() override { SetDirty(); }
    void ArrangeVertical() override { SetDirty(); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnTransformChildrenChanged() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

    LayoutCorner m_Alignement = LayoutCorner::UpperLeft;
    SizeFitterType m_FitterType = SizeFitterType::None;
    int32_t m_Constraint = 1;
    Pellor::Vector2 m_Padding{0, 0};
    Pellor::Vector2 m_Space{0, 0};

protected:
    void SetDirty();

private:
    Pellor::Ref<Pellor::RectTransform> m_Rect;
};

}  // namespace Varnix
