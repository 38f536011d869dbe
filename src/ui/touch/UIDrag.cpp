/*
 * Moves an element with touch 0 and brings it home afterwards. Press records the home position
 * and, if needed, the grip offset; Update then places the element under the finger each frame.
 * Release starts the return, lets the group test for a drop and sends the release message, while
 * Cancel only starts the return. m_HandlerBack is nonzero while a return routine is registered,
 * and either StopBack or the routine's own end clears it.
 */
#include "ui/touch/UIDrag.h"

#include <algorithm>

#include "core/frame/FrameHandle.h"
#include "core/input/DeviceInput.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "engine/device/Device.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "ui/root/UIManager.h"
#include "ui/touch/UIDragGroup.h"

namespace Varnix {

using Pellor::Vector3;

namespace {

// The way home over `duration` seconds of unscaled time, so that it also runs while the game
// is paused. It ends at the first resume after reaching the end.
Pellor::Routine SmoothBack(Pellor::Ref<UIDrag> drag, Vector3 from, Vector3 to, float duration) {
    float elapsed = 0, progress = 0;
    while (true) {
        UIDrag* d = drag.Get();
        if (!d) co_return;
        elapsed += GTime::UnscaleDeltaTime();
        progress = std::clamp(elapsed / duration, 0.0f, 1.0f);
        d->transform()->setLocalPosition(to * progress + from * (1 - progress));
        bool done = progress >= 1;
        co_await Pellor::NextFrame{};
        if (done) break;
    }
    // Reached only when the routine runs to its end; one removed by StopBack has had its handle
    // cleared there.
    if (UIDrag* d = drag.Get()) d->VX_BackEnded();
}

bool TouchZeroCancelled() {
    const auto& touches = Pellor::Device::Touches();
    return !touches.empty() && touches[0].phase == Pellor::TouchPhase::Canceled;
}

}  // namespace

void UIDrag::VX_SetValue(const Pellor::Value& value) {
    if (!value.isNil()) eParam = Pellor::ToText(value);
}

void UIDrag::VX_SetDragGroup(UIDragGroup* group) { m_DragGroup = Pellor::Ref<UIDragGroup>(group); }
UIDragGroup* UIDrag::dragGroup() const { return m_DragGroup.Get(); }

Vector3 UIDrag::FingerPoint() const {
    Pellor::Camera* cam = UIManager::UICamera();
    Vector3 screen = DeviceInput::VX_PressPosition(0);
    Vector3 p = cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : screen;
    // Keeps the element's depth, so that dragging changes only x and y.
    p.z = transform()->position().z;
    return p;
}

void UIDrag::Send(const std::string& name) {
    if (name.empty()) return;
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_UI_OPERA,
                                             Pellor::ValueList{Pellor::Value(name), Pellor::Value(eParam),
                                                               Pellor::Value(static_cast<Pellor::Object*>(this))});
}

void UIDrag::OnPointerDown(Pellor::PointerEventData&) {
    if (enabled() && DeviceInput::VX_Down(0)) Press();
}

void UIDrag::OnPointerUp(Pellor::PointerEventData& eventData) {
    if (!enabled()) return;
    // Asked before the release test, because a cancelled touch must not count as a drop or send
    // ePressUp.
    if (TouchZeroCancelled())
        Cancel();
    else if (DeviceInput::VX_Up(0))
        Release(&eventData);
}

void UIDrag::ScriptPressDown() { Press(); }
void UIDrag::ScriptPressUp() {
    // No event behind a script's release: the drop test looks under touch 0 (or the origin).
    Pellor::PointerEventData data;
    Vector3 at = DeviceInput::VX_PressPosition(0);
    data.position = {at.x, at.y};
    Release(&data);
}

void UIDrag::Press() {
    // A press on the way home starts from home: where the element belongs.
    StopBack(true);
    // Recorded even when canDrag is false, since Release sends the element home in that case too.
    m_SourceLPosition = transform()->localPosition();
    m_IsDragging = canDrag;
    m_Pressed = true;
    // Keeps the grip where the finger landed: element at x 100 and finger at 110 give -10, so a
    // finger at 150 puts the element at 140.
    if (!centerAligned) m_AlignedDPos = transform()->position() - FingerPoint();
    Send(ePressDown);
}

void UIDrag::Release(const Pellor::PointerEventData* eventData) {
    // The group's drop message may lead a receiver to destroy this element, so the reference is
    // checked before members are used again.
    Pellor::Ref<UIDrag> keep(this);
    m_Pressed = false;
    GoBack();
    m_IsDragging = false;
    if (UIDragGroup* group = m_DragGroup.Get(); group && eventData) group->VX_UpdateCollision(this, *eventData);
    if (!keep) return;
    Send(ePressUp);
}

void UIDrag::Cancel() {
    // A cancel can arrive from both OnPointerUp and Update; the second finds both flags down and
    // does nothing.
    if (!m_Pressed && !m_IsDragging) return;
    m_Pressed = false;
    m_IsDragging = false;
    GoBack();
}

void UIDrag::GoBack() {
    if (!autoBack) return;
    if (!(smoothBack > 0)) {
        transform()->setLocalPosition(m_SourceLPosition);
        return;
    }
    // Two returns at once would both write the position, so a running one is removed first.
    StopBack(false);
    m_HandlerBack = FrameHandle::VX_AddCoroutine(
        SmoothBack(Pellor::Ref<UIDrag>(this), transform()->localPosition(), m_SourceLPosition, smoothBack), false);
}

void UIDrag::StopBack(bool snapHome) {
    if (m_HandlerBack == 0) return;
    int32_t h = m_HandlerBack;
    m_HandlerBack = 0;
    FrameHandle::VX_RemoveCouroutine(h, false);
    if (snapHome) transform()->setLocalPosition(m_SourceLPosition);
}

void UIDrag::Update() {
    if (!m_IsDragging) return;
    // A touch that vanished without an end (the event system saw no release) is a cancel too.
    if (!DeviceInput::VX_Press(0)) {
        Cancel();
        return;
    }
    Vector3 p = FingerPoint();
    transform()->setPosition(centerAligned ? p : p + m_AlignedDPos);
}

// The return routine is registered with FrameHandle, not with this element, so it has to be
// removed by hand.
void UIDrag::OnDestroy() { StopBack(false); }

void UIDrag::Describe(Pellor::Class<UIDrag>& c) {
    using D = UIDrag;
    // Scripts see ScriptPressDown and ScriptPressUp under the pointer handlers' names. These take
    // no event data and skip the enabled and touch checks.
    c.Base<UIObject>()
        .Module("Varnix")
        .Field("canDrag", &D::canDrag)
        .Field("autoBack", &D::autoBack)
        .Field("centerAligned", &D::centerAligned)
        .Field("smoothBack", &D::smoothBack)
        .Field("ePressDown", &D::ePressDown)
        .Field("ePressUp", &D::ePressUp)
        .Field("eParam", &D::eParam)
        .Property<&D::dragGroup>("dragGroup")
        .Property<&D::isDragging>("isDragging")
        .Method<&D::VX_SetDragGroup>("SetDragGroup")
        .Method<&D::ScriptPressDown>("OnPointerDown")
        .Method<&D::ScriptPressUp>("OnPointerUp");
}
PELLOR_DEFINE_CLASS(UIDrag)

}  // namespace Varnix
