// UIDrag: a UI element that follows touch 0 while pressed and goes back to its place on
// release, at once or over `smoothBack` seconds of unscaled time. Press and release reach
// scripts as UI operation messages; released over another member of its drag group, it has
// the group send a drop message naming both. A touch the system cancels ends the drag and
// sends the element home without any message. Views own drag elements through their
// templates; the element refers to its group, never owns it.
#pragma once

#include <string>

#include "engine/toolkit/EventSystem.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UIDragGroup;

class UIDrag : public UIObject, public Pellor::IPointerDownHandler, public Pellor::IPointerUpHandler {
    PELLOR_CLASS(UIDrag)
public:
    UIDrag() = default;

    bool canDrag = true;
    bool autoBack = true;
    bool centerAligned = true;
    float smoothBack = 0;
    std::string ePressDown;
    std::string ePressUp;
    std::string eParam;

    // Anything but nil becomes the messages' parameter, as text.
    void VX_SetValue(const Pellor::Value& value) override;
    // Only the element's side: the group's list is the group's business.
    void VX_SetDragGroup(UIDragGroup* group);
    UIDragGroup* dragGroup() const;
    bool isDragging() const { return m_IsDragging; }
    // The return is running.
    bool isReturning() const { return m_HandlerBack != 0; }

    void OnPointerDown(Pellor::PointerEventData& eventData) override;
    void OnPointerUp(Pellor::PointerEventData& eventData) override;
    // The scripts' handlers: the same, with no event behind them.
    void ScriptPressDown();
    void ScriptPressUp();

    // The return routine has ended by itself.
    void VX_BackEnded() { m_HandlerBack = 0; }

    void Update() override;
    void OnDestroy() override;

private:
    void Press();
    void Release(const Pellor::PointerEventData* eventData);
    // Touch 0 was taken away by the system: home, quietly.
    void Cancel();
    void GoBack();
    void StopBack(bool snapHome);
    // The UI camera's world point under touch 0, at the element's own depth.
    Pellor::Vector3 FingerPoint() const;
    void Send(const std::string& name);

    Pellor::Vector3 m_SourceLPosition;
    Pellor::Vector3 m_AlignedDPos;
    bool m_IsDragging = false;
    bool m_Pressed = false;
    Pellor::Ref<UIDragGroup> m_DragGroup;
    int32_t m_HandlerBack = 0;
};

}  // namespace Varnix
