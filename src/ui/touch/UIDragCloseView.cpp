/*
 * Moves a panel with the pointer and turns the distance along one axis into a progress from 0 to 1
 * that poses a list of effects. OnBeginDrag records where panel and pointer started, OnDrag works
 * from those two points rather than from the previous event, and OnEndDrag puts the panel back
 * and, at full progress, sends the close message and fires the authored event. m_Dragging gates
 * the last two, so a drag whose start could not be projected onto the panel is ignored to its end.
 */
#include "ui/touch/UIDragCloseView.h"

#include <algorithm>
#include <cmath>

#include "core/message/MessageSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/RectUtility.h"
#include "scene/effect/EffectBase.h"

namespace Varnix {

// The names and numbers are written out by hand, so a change to the enum must be repeated here.
const Pellor::EnumInfo& DescribeEnum(UIDragCloseView::DragDirectionType*) {
    static const Pellor::EnumInfo e(
        "DragDirectionType", {{"VerticalUp", 1}, {"VerticalDown", 2}, {"HorizontalLeft", 3}, {"HorizontalRight", 4}});
    return e;
}

void UIDragCloseView::Start() {
    m_RectTransform = Pellor::Ref<Pellor::RectTransform>(dynamic_cast<Pellor::RectTransform*>(transform()));
}

bool UIDragCloseView::PointerWorld(const Pellor::PointerEventData& eventData, Pellor::Vector3& world) const {
    return Pellor::RectUtility::ScreenPointToWorldPointInRectangle(m_RectTransform.Get(), eventData.position,
                                                                   eventData.pressEventCamera(), world);
}

void UIDragCloseView::ApplyProgress(float progress) {
    // Copied: an effect's pose may run scripts through its hooks.
    std::vector<Pellor::Ref<EffectBase>> all = effects;
    for (const auto& r : all)
        if (EffectBase* e = r.Get()) e->SetTo(progress);
}

void UIDragCloseView::OnBeginDrag(Pellor::PointerEventData& eventData) {
    if (!m_RectTransform) Start();
    Pellor::Vector3 p;
    if (!PointerWorld(eventData, p)) return;
    m_Dragging = true;
    m_sourcePosition = transform()->position();
    m_pointerSourcePosition = p;
    m_progress = 0;
    ApplyProgress(0);
}

void UIDragCloseView::OnDrag(Pellor::PointerEventData& eventData) {
    Pellor::Vector3 p;
    if (!m_Dragging || !PointerWorld(eventData, p)) return;
    Pellor::Vector3 offset = p - m_pointerSourcePosition;
    transform()->setPosition(m_sourcePosition + offset);
    // The progress step runs only for a panel with effects to drive: one without keeps 0.
    if (effects.empty()) return;
    bool vertical = dir == DragDirectionType::VerticalUp || dir == DragDirectionType::VerticalDown;
    float distance = std::fabs(vertical ? offset.y : offset.x);
    // With scaleSpeed 2, a move of 1.5 world units gives 0.75 and a move of 2 or more gives 1. A
    // scaleSpeed of 0 or less holds progress at 0, so such a panel never closes.
    float progress = scaleSpeed > 0 ? std::min(1.0f, distance / scaleSpeed) : 0.0f;
    if (std::isnan(progress)) progress = 0;
    m_progress = progress;
    ApplyProgress(progress);
}

void UIDragCloseView::OnEndDrag(Pellor::PointerEventData&) {
    if (!m_Dragging) return;
    m_Dragging = false;
    // Saved first, because m_progress is already back at 0 when effects and listeners run, while
    // the close test still needs the final value.
    float taken = m_progress;
    m_progress = 0;
    transform()->setPosition(m_sourcePosition);
    Pellor::Ref<UIDragCloseView> keep(this);
    ApplyProgress(0);
    // Progress is capped at 1, so this lets through only a drag that ended at full distance;
    // dragging out and back again cancels the close.
    if (!keep || taken < 1) return;
    if (!eventName.empty()) {
        MessageSystem* bus = MessageSystem::VX_GetInstance();
        bus->VX_BeginSend();
        bus->VX_PushParam(Pellor::Value(eventName));
        for (const std::string& p : eParams) bus->VX_PushParam(Pellor::Value(p));
        bus->VX_EndSend(DefineEvent::E_UI_OPERA);
    }
    if (keep) invoke.Invoke();
}

void UIDragCloseView::Describe(Pellor::Class<UIDragCloseView>& c) {
    using V = UIDragCloseView;
    c.Base<Pellor::UIBehaviour>()
        .Module("Varnix")
        .Authored("scaleSpeed", &V::scaleSpeed)
        .Authored("dir", &V::dir)
        .Authored("eventName", &V::eventName)
        .Authored("eParams", &V::eParams)
        .Authored("invoke", &V::invoke)
        .Authored("effects", &V::effects);
}
PELLOR_DEFINE_CLASS(UIDragCloseView)

}  // namespace Varnix
