/*
 * Fits a rectangle to the content measured on its own object, hands the resulting size to attached
 * rectangles and then has the sibling and parent layouts rebuilt. The toolkit's hooks and arrange
 * calls resize nothing themselves: they queue the fitter through SetDirty, or directly when it is
 * disabled. The work is done in VX_RebuildLoyout, which measures with PreferredSize, converts the
 * result to a size delta and applies it through UILayoutTools.
 */
#include "ui/layout/UISizeFitter.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/Text.h"
#include "ui/label/UILabel.h"
#include "ui/layout/UILayoutTools.h"

namespace Varnix {

using Pellor::Vector2;

Pellor::RectTransform* UISizeFitter::rectTransform() {
    // Looked up on first use and then kept. An object whose transform is not a RectTransform gives
    // null, and the lookup is repeated on the next call. During destruction no new lookup starts.
    if (!m_Rect && !IsDestroying() && sceneObject())
        m_Rect = Pellor::Ref<Pellor::RectTransform>(dynamic_cast<Pellor::RectTransform*>(transform()));
    return m_Rect.Get();
}

void UISizeFitter::SetDirty() {
    if (!IsDestroying() && isActiveAndEnabled()) UILayoutTools::VX_MarkLayoutForRebuild(this);
}

void UISizeFitter::OnDisable() {
    // Still queued once disabled, so that the layouts around it see it gone.
    UILayoutTools::VX_MarkLayoutForRebuild(this);
}

Vector2 UISizeFitter::PreferredSize(Pellor::RectTransform* rect) const {
    // The fallback when no component states a size: the current size delta, still raised to the
    // minimum below.
    Vector2 size = rect->sizeDelta();
    // The first component on the object that states a size: a label measures its shown text
    // (its markup stripped), a plain text its own, others through the toolkit's interface.
    for (Pellor::Component* c : sceneObject()->components()) {
        if (c->IsDestroying()) continue;
        if (auto* label = dynamic_cast<UILabel*>(c)) {
            size = {label->preferredWidth(), label->preferredHeight()};
            break;
        }
        if (auto* text = dynamic_cast<Pellor::Text*>(c)) {
            size = {text->preferredWidth(), text->preferredHeight()};
            break;
        }
        if (auto* s = dynamic_cast<Pellor::ILayoutSizes*>(c)) {
            size = {std::max(s->preferredWidth(), 0.0f), std::max(s->preferredHeight(), 0.0f)};
            break;
        }
    }
    // The minimum works on each axis alone: a preferred 80 x 20 with a minimum of 100 x 10 gives
    // 100 x 20.
    return {std::max(size.x, m_MinSize.x), std::max(size.y, m_MinSize.y)};
}

void UISizeFitter::VX_RebuildLoyout() {
    Pellor::RectTransform* rect = rectTransform();
    if (!rect) return;
    if (isActiveAndEnabled() && m_FitterType != SizeFitterType::None) {
        Vector2 preferred = PreferredSize(rect);
        Vector2 parentSize{0, 0};
        if (auto* parent = dynamic_cast<Pellor::RectTransform*>(rect->parent())) {
            Pellor::Rect r = parent->rect();
            parentSize = {r.width, r.height};
        }
        Vector2 stretch = rect->anchorMax() - rect->anchorMin();
        // A size delta counts from the span between the anchors. In a parent 400 wide, a preferred
        // width of 300 becomes 300 - 400 * 1 = -100 with anchors at 0 and 1, and stays 300 when
        // the anchors coincide.
        Vector2 size{preferred.x - parentSize.x * stretch.x, preferred.y - parentSize.y * stretch.y};
        UILayoutTools::VX_ContentSizeFitter(rect, m_FitterType, size);
        if (!m_attachedTargets.empty()) {
            // Read after the fit, so that a rectangle left smaller than the computed size passes
            // on its real one: computed 300, actual 200, targets get 200.
            Vector2 own = rect->sizeDelta();
            Vector2 targetSize{std::min(size.x, own.x), std::min(size.y, own.y)};
            // A copy: resizing a target runs its hooks, which may change this list.
            std::vector<SizeFitterAttachedTargets> targets = m_attachedTargets;
            for (const SizeFitterAttachedTargets& t : targets)
                if (Pellor::RectTransform* target = t.target.Get(); target && !target->IsDestroying())
                    UILayoutTools::VX_ContentSizeFitter(target, t.fitterType, targetSize, t.padding);
        }
    }
    // Outside the check above on purpose: a fitter that was queued by OnDisable resizes nothing
    // but must still make its neighbours lay out again.
    UILayoutTools::VX_RebuildSiblingLayout(this);
    UILayoutTools::VX_RebuildParentLayout(this);
}

const Pellor::RecordInfo& UISizeFitter::SizeFitterAttachedTargets::StaticRecord() {
    static Pellor::RecordInfo* info = [] {
        auto* i = new Pellor::RecordInfo("SizeFitterAttachedTargets");
        Pellor::Record<SizeFitterAttachedTargets> r(*i);
        Describe(r);
        return i;
    }();
    return *info;
}
void UISizeFitter::SizeFitterAttachedTargets::Describe(Pellor::Record<SizeFitterAttachedTargets>& r) {
    r.Field("target", &SizeFitterAttachedTargets::target)
        .Field("fitterType", &SizeFitterAttachedTargets::fitterType)
        .Field("padding", &SizeFitterAttachedTargets::padding);
}

PELLOR_DEFINE_CLASS(UISizeFitter)
void UISizeFitter::Describe(Pellor::Class<UISizeFitter>& c) {
    using F = UISizeFitter;
    c.Base<Pellor::UIBehaviour>()
        .Implements<IUILayout>()
        .Module("Varnix")
        .Hidden()
        .Authored("m_FitterType", &F::m_FitterType)
        .Authored("m_MinSize", &F::m_MinSize)
        .Authored("m_attachedTargets", &F::m_attachedTargets);
}

}  // namespace Varnix
