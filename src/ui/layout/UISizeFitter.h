// UISizeFitter: sizes its rectangle to the preferred size of what it holds (a label's text,
// an image's sprite), never below a minimum, and passes that size on to other rectangles
// (a row's background, a bubble around the text). Templates own it; it is not visible to
// scripts. It answers the toolkit's layout pass, so a text that changes queues it again.
#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/UIBehaviour.h"
#include "ui/layout/IUILayout.h"

namespace Varnix {

class UISizeFitter : public Pellor::UIBehaviour, public IUILayout, public Pellor::ILayoutArranger {
    PELLOR_CLASS(UISizeFitter)
public:
    // Another rectangle that follows the fitted size, with its own fit and margin.
    struct SizeFitterAttachedTargets {
        PELLOR_RECORD(SizeFitterAttachedTargets)
        Pellor::Ref<Pellor::RectTransform> target;
        SizeFitterType fitterType = SizeFitterType::None;
        Pellor::Vector2 padding{0, 0};
    };

    UISizeFitter() = default;

    Pellor::RectTransform* rectTransform() override;
    void VX_RebuildLoyout() override;
    bool IsDestroyed() const override { return IsDestroying(); }
    // Runs the enable step again, which queues the fitter.
    void Refresh() { OnEnable(); }

    void ArrangeHorizontal() override { SetDirty(); }
    void ArrangeVertical() override { SetDirty(); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnTransformChildrenChanged() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

    SizeFitterType m_FitterType = SizeFitterType::None;
    Pellor::Vector2 m_MinSize{0, 0};
    std::vector<SizeFitterAttachedTargets> m_attachedTargets;

protected:
    void SetDirty();

private:
    Pellor::Vector2 PreferredSize(Pellor::RectTransform* rect) const;

    Pellor::Ref<Pellor::RectTransform> m_Rect;
};

}  // namespace Varnix
