/*
 * Arranges the children of one rectangle in rows, fits the rectangle to them if asked, and then
 * lets the layouts beside and above it follow. Change events only queue the fitter through
 * SetDirty; the work waits for VX_RebuildLoyout. Arranging comes before fitting because the fit
 * needs the content size that the arrangement returns.
 */
#include "ui/layout/UILayoutFitter.h"

#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/layout/UILayoutTools.h"

namespace Varnix {

Pellor::RectTransform* UILayoutFitter::rectTransform() {
    if (!m_Rect && !IsDestroying() && sceneObject())
        m_Rect = Pellor::Ref<Pellor::RectTransform>(dynamic_cast<Pellor::RectTransform*>(transform()));
    return m_Rect.Get();
}

void UILayoutFitter::SetDirty() {
    if (!IsDestroying() && isActiveAndEnabled()) UILayoutTools::VX_MarkLayoutForRebuild(this);
}

void UILayoutFitter::OnDisable() {
    // Still queued once disabled, so that the layouts around it see it gone.
    UILayoutTools::VX_MarkLayoutForRebuild(this);
}

void UILayoutFitter::VX_RebuildLoyout() {
    Pellor::RectTransform* rect = rectTransform();
    if (!rect) return;
    // A disabled fitter, or one of type None, leaves its children where they are, but the sibling
    // and parent rebuilds below still run, so the neighbours settle after it is switched off.
    if (isActiveAndEnabled() && m_FitterType != SizeFitterType::None) {
        Pellor::Vector2 size = UILayoutTools::VX_BuildLayoutGrid(rect, m_Alignement, m_Padding, m_Space, m_Constraint);
        UILayoutTools::VX_ContentSizeFitter(rect, m_FitterType, size);
    }
    UILayoutTools::VX_RebuildSiblingLayout(this);
    UILayoutTools::VX_RebuildParentLayout(this);
}

PELLOR_DEFINE_CLASS(UILayoutFitter)
void UILayoutFitter::Describe(Pellor::Class<UILayoutFitter>& c) {
    using F = UILayoutFitter;
    c.Base<Pellor::UIBehaviour>()
        .Implements<IUILayout>()
        .Module("Varnix")
        .Hidden()
        .Authored("m_Alignement", &F::m_Alignement)
        .Authored("m_FitterType", &F::m_FitterType)
        .Authored("m_Constraint", &F::m_Constraint)
        .Authored("m_Padding", &F::m_Padding)
        .Authored("m_Space", &F::m_Space);
}

}  // namespace Varnix
