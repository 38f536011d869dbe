/*
 * Takes a view through show and close and turns its two orders into one canvas sorting order.
 * VX_OnShow cancels a pending release, activates the view and applies the order; VX_OnClose fires
 * the close event, then resets and releases, at once or from a delayed routine ending in
 * VX_ClosingDone. m_HandleClosing identifies that routine, 0 when none is pending. Awake finds or
 * adds the canvas the order is written to, except for CONTENT views.
 */
#include "ui/view/UIView.h"

#include <memory>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/EventSystem.h"

namespace Varnix {

namespace {
// Waits out the release delay, then gives the view back, unless it has gone or was shown
// again meanwhile (which stops this routine, or replaces it with a later close's).
Pellor::Routine CoClosing(Pellor::Ref<UIView> view, float seconds, std::shared_ptr<int> handle) {
    co_await Pellor::Seconds{seconds};
    UIView* self = view.Get();
    // Once the id is stored, the routine acts only while the view still names it: after a show has
    // set the view's handle to 0, a routine with handle 5 ends here.
    if (!self || self->IsDestroying() || (*handle >= 0 && self->handleClosing() != *handle)) co_return;
    self->VX_ClosingDone();
}
}  // namespace

const char* UIView::ShowTypeName(ShowType type) {
    switch (type) {
        case ShowType::FULL:
            return "FULL";
        case ShowType::WINDOWS:
            return "WINDOWS";
        case ShowType::ALWAYS:
            return "ALWAYS";
        case ShowType::CONTENT:
            return "CONTENT";
    }
    // Reached for numbers outside the enum, which VX_SetViewType casts without a check.
    return "";
}

const Pellor::EnumInfo& DescribeEnum(UIView::ShowType*) {
    // The numbers must stay equal to those of ShowType, because VX_GetViewType hands scripts the
    // plain integer.
    static const Pellor::EnumInfo e("ShowType", {{"FULL", 1}, {"WINDOWS", 2}, {"ALWAYS", 3}, {"CONTENT", 4}});
    return e;
}

void UIView::Awake() { VX_InitInternalCanvas(); }

void UIView::VX_InitInternalCanvas() {
    // The type is read once, on Awake: a later VX_SetViewType neither adds nor removes a canvas.
    if (viewType == ShowType::CONTENT || m_InternalCanvas) return;
    auto* canvas = sceneObject()->GetComponent<Pellor::Canvas>();
    // A canvas already on the object is taken as it is; the raycaster is added only along with a
    // new one.
    if (!canvas) {
        canvas = sceneObject()->AddComponent<Pellor::Canvas>();
        sceneObject()->AddComponent<Pellor::GraphicRaycaster>();
    }
    m_InternalCanvas = Pellor::Ref<Pellor::Canvas>(canvas);
}

Pellor::Canvas* UIView::internalCanvas() const { return m_InternalCanvas.Get(); }

void UIView::setViewOrder(int value) {
    m_viewOrder = value;
    VX_ApplyCanvasSortingOrder();
}

void UIView::setStackOrder(int value) {
    m_StackOrder = value;
    VX_ApplyCanvasSortingOrder();
}

void UIView::setSortingOrder(int) {
    Debugger::VX_Error("Can not Modify sortingOrder in UIView,Use viewOrder to instead");
}

void UIView::VX_ApplyCanvasSortingOrder() {
    // Computed in 64 bits and saturated: scripts may give any view order.
    int64_t order = static_cast<int64_t>(m_viewOrder) * 1000 + static_cast<int64_t>(m_StackOrder) * 100;
    // View order 2 and stack order 3 give 2300. Ten stack places weigh as much as one step of view
    // order. A view order of 3000000 would give 3000000000, which is held at INT32_MAX.
    m_Order = static_cast<int32_t>(std::clamp<int64_t>(order, INT32_MIN, INT32_MAX));
    if (Pellor::Canvas* canvas = m_InternalCanvas.Get()) {
        // A nested canvas follows its parent's sorting unless it overrides it, so the override is
        // switched on for the order to count.
        if (!canvas->overrideSorting()) canvas->setOverrideSorting(true);
        canvas->setSortingOrder(m_Order);
    }
}

// Top and bottom mean the place in the parent's child list: top is the first child, bottom the
// last.
void UIView::VX_SetViewToTop() { transform()->SetAsFirstSibling(); }
void UIView::VX_SetViewToBottom() { transform()->SetAsLastSibling(); }

void UIView::PlaySound(const std::string& wavName) {
    // Calls a copy, so the hook may be replaced while it runs; with no hook set the sound is
    // skipped.
    if (auto play = s_PlaySound) play(wavName);
}

void UIView::VX_InvokeShowEvent() {
    if (m_EventOnShow.authoredCount() > 0) m_EventOnShow.Invoke();
}

void UIView::VX_InvokeCloseEvent() {
    if (m_EventOnClose.authoredCount() > 0) m_EventOnClose.Invoke();
}

// The event comes last, so its handlers find the view active and in its final order.
void UIView::VX_OnShow() {
    if (m_HandleClosing > 0) {
        int id = m_HandleClosing;
        // Zeroed before the removal, so the routine no longer matches the view even if it still
        // gets to run.
        m_HandleClosing = 0;
        FrameHandle::VX_RemoveCouroutine(id, false);
    }
    VX_SetActive(true);
    VX_ApplyCanvasSortingOrder();
    VX_InvokeShowEvent();
}

void UIView::VX_OnClose() {
    // Fired before the reset and the release, while the view still has its state.
    VX_InvokeCloseEvent();
    // A second close replaces the pending release: its timer would otherwise give back
    // the view after it was shown again.
    if (m_HandleClosing > 0) {
        int id = m_HandleClosing;
        m_HandleClosing = 0;
        FrameHandle::VX_RemoveCouroutine(id, false);
    }
    // Without a delay the view is reset and marked released before this returns; with one it stays
    // as it is until the routine ends.
    if (releaseDelay <= 0) {
        VX_OnReset();
        Release();
        return;
    }
    auto handle = std::make_shared<int>(-1);
    int id = FrameHandle::VX_AddCoroutine(CoClosing(Pellor::Ref<UIView>(this), releaseDelay, handle), false);
    // Stored only while the routine still runs: if it ended inside the start, VX_ClosingDone has
    // already set the handle to 0.
    if (FrameHandle::IsTracked(id)) {
        *handle = id;
        m_HandleClosing = id;
    }
}

void UIView::VX_ClosingDone() {
    m_HandleClosing = 0;
    VX_OnReset();
    Release();
}

void UIView::VX_OnReset() {
    UIItem::VX_OnReset();
    // Only the field is cleared; m_Order and the canvas keep their values until VX_OnShow or an
    // order setter applies them again.
    m_StackOrder = 0;
}

PELLOR_DEFINE_CLASS(UIView)
void UIView::Describe(Pellor::Class<UIView>& c) {
    using V = UIView;
    // "sortingOrder" has a setter only to refuse it: a script that writes it gets the logged error
    // and the order stays.
    c.Base<UIItem>()
        .Implements<ISortingRoot, ISortingOrder>()
        .Module("Varnix")
        .Field("viewType", &V::viewType)
        .Field("releaseDelay", &V::releaseDelay)
        .Authored("m_EventOnShow", &V::m_EventOnShow)
        .Authored("m_EventOnClose", &V::m_EventOnClose)
        .Property<&V::viewOrder, &V::setViewOrder>("viewOrder")
        .Property<&V::stackOrder, &V::setStackOrder>("stackOrder")
        .Property<&V::sortingOrder, &V::setSortingOrder>("sortingOrder")
        .Property<&V::isSortingValidate>("isSortingValidate")
        .Property<&V::isActiveAndEnabled>("isActiveAndEnabled")
        .Method<&V::VX_GetViewType>("GetViewType")
        .Method<&V::VX_SetViewType>("SetViewType")
        .Method<&V::VX_SetViewToTop>("SetViewToTop")
        .Method<&V::VX_SetViewToBottom>("SetViewToBottom")
        .Method<&V::VX_Hide>("Hide")
        .Method<&V::PlaySound>("PlaySound")
        .Method<&V::VX_InvokeShowEvent>("InvokeShowEvent")
        .Method<&V::VX_InvokeCloseEvent>("InvokeCloseEvent")
        .Method<&V::VX_OnShow>("OnShow")
        .Method<&V::VX_OnClose>("OnClose")
        .Method<&V::VX_OnReset>("OnReset");
}

}  // namespace Varnix
