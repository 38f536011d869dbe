/*
 * Runs the item's self-release timer and its small layout and fade helpers. Activation starts a
 * routine that waits and then marks the item released; a reset or a newer timer stops it.
 * m_CoAutoRelease holds the running routine's handle, 0 for none, and the routine compares it with
 * its own before acting.
 */
#include "ui/view/UIItem.h"

#include <fmt/format.h>

#include <memory>

#include "core/frame/FrameHandle.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix {

namespace {
// Waits, then marks the item released, unless it has gone or the timer was replaced.
Pellor::Routine CoAutoRelease(Pellor::Ref<UIItem> item, float seconds, std::shared_ptr<int> handle) {
    co_await Pellor::Seconds{seconds};
    UIItem* self = item.Get();
    // The shared handle stays -1 until the starter has stored the id, and the comparison is
    // skipped until then. Example: a routine with handle 7 that wakes after timer 9 replaced it
    // sees 9 and ends without releasing.
    if (!self || self->IsDestroying() || (*handle >= 0 && self->coAutoRelease() != *handle)) co_return;
    self->VX_AutoReleaseDone();
}
}  // namespace

bool UIItem::isActive() const { return sceneObject() && sceneObject()->activeSelf(); }
void UIItem::setIsActive(bool active) {
    if (sceneObject()) sceneObject()->SetActive(active);
}

void UIItem::VX_OnStart() {
    // Zero or a negative time means the item does not release itself.
    if (m_TimeAutoRelease > 0) VX_AutoRelease(m_TimeAutoRelease);
}

// Restarts the timer: a pending one is removed first, so two never compete for the item.
void UIItem::VX_AutoRelease(float value) {
    if (m_CoAutoRelease != 0) FrameHandle::VX_RemoveCouroutine(m_CoAutoRelease, true);
    m_CoAutoRelease = 0;
    // The routine learns its own handle once started: it may end before the start returns.
    auto handle = std::make_shared<int>(-1);
    int id = FrameHandle::VX_AddCoroutine(CoAutoRelease(Pellor::Ref<UIItem>(this), value, handle), true);
    // A routine that has already ended is not tracked; storing its id would leave a handle to
    // nothing in m_CoAutoRelease.
    if (FrameHandle::IsTracked(id)) {
        *handle = id;
        m_CoAutoRelease = id;
    }
}

void UIItem::VX_AutoReleaseDone() {
    // The routine is finishing, so its handle is dropped and a later reset does not try to remove
    // it.
    m_CoAutoRelease = 0;
    m_IsReleased = true;
}

void UIItem::VX_OnReset() {
    UIUpdateGroup::VX_OnReset();
    if (m_CoAutoRelease != 0) {
        int id = m_CoAutoRelease;
        // Zeroed before the removal, so anything that runs during it sees no pending timer.
        m_CoAutoRelease = 0;
        FrameHandle::VX_RemoveCouroutine(id, false);
    }
}

void UIItem::VX_FitContentSize(int axis) {
    Pellor::RectTransform* r = rectTransform();
    // An axis other than 0 or 1, or an object without a rectangle, leaves the size unchanged.
    if (!r || (axis != 0 && axis != 1)) return;
    // What the layout system would give the rectangle: its text, its picture or any other
    // element that states a size on the object.
    r->SetSizeWithCurrentAnchors(axis, Pellor::Layout::GetSize(r, axis, Pellor::Layout::SizeKind::Preferred));
}

void UIItem::VX_SetAsFirstSibling() { transform()->SetAsFirstSibling(); }
void UIItem::VX_SetAsLastSibling() { transform()->SetAsLastSibling(); }

void UIItem::VX_ExecuteTweenAlpha(const std::string& valchunk) {
    if (valchunk.empty()) return;
    std::vector<std::string> parts = GHelper::VX_SplitStringWithCount(valchunk, 4, ';');
    // "1;0;0.5;true" gives start alpha 1, end alpha 0, duration 0.5 and the flag; a split into
    // fewer than four parts starts no fade.
    if (parts.size() < 4) return;
    VX_CrossRenderAlpha(GHelper::VX_ParseFloat(parts[0]), GHelper::VX_ParseFloat(parts[1]),
                        GHelper::VX_ParseFloat(parts[2]), GHelper::VX_ParseBool(parts[3]));
}

void UIItem::OnDestroy() {
    UIUpdateGroup::OnDestroy();
    // An item is expected to be marked released before it is destroyed; at application quit
    // objects go regardless, so nothing is logged then.
    if (!m_IsReleased && !GlobalSettings::IsApplicationQuit())
        Pellor::Log::Error(fmt::format("Entity UI [{0}] has been destory with no release state", componentName()));
}

PELLOR_DEFINE_CLASS(UIItem)
void UIItem::Describe(Pellor::Class<UIItem>& c) {
    // "name" is bound to the entity name, which is the component name, so a script that writes it
    // changes what UIContent compares when it looks for a view already hosted.
    c.Base<UIUpdateGroup>()
        .Implements<IEntityHnadle, IReleasable, IOnStart>()
        .Module("Varnix")
        .Authored("m_TimeAutoRelease", &UIItem::m_TimeAutoRelease)
        .Property<&UIItem::entityName, &UIItem::setEntityName>("name")
        .Property<&UIItem::eLayer, &UIItem::setELayer>("eLayer")
        .Property<&UIItem::isReleased, &UIItem::setIsReleased>("isReleased")
        .Property<&UIItem::isActive, &UIItem::setIsActive>("isActive")
        .Property<&UIItem::timeStamp, &UIItem::setTimeStamp>("timeStamp")
        .Method<&UIItem::Release>("Release")
        .Method<&UIItem::VX_OnStart>("OnStart")
        .Method<&UIItem::VX_AutoRelease>("AutoRelease")
        .Method<&UIItem::VX_OnReset>("OnReset")
        .Method<static_cast<void (UIItem::*)(int)>(&UIItem::VX_FitContentSize)>("FitContentSize")
        .Method<static_cast<void (UIItem::*)()>(&UIItem::VX_FitContentSize)>("FitContentSize")
        .Method<&UIItem::VX_SetAsFirstSibling>("SetAsFirstSibling")
        .Method<&UIItem::VX_SetAsLastSibling>("SetAsLastSibling")
        .Method<&UIItem::VX_ExecuteTweenAlpha>("ExecuteTweenAlpha");
}

}  // namespace Varnix
