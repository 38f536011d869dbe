// UIJoystick: a floating virtual stick. A press on its area arms it; its root then jumps to
// where the finger landed and its knob follows touch 0 anywhere on the screen, held within a
// limit radius. Outside the dead zone it reports a unit move direction on the ground plane
// (screen right is world x, screen up world z) to a script callback each frame; on release the
// knob glides back to the centre. Views own it through their templates; the callbacks belong
// to the script that set them.
#pragma once

#include "core/frame/Lifecycle.h"
#include "core/util/Delegates.h"
#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/EventSystem.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UIJoystick : public UIObject,
                   public IOnReset,
                   public Pellor::IPointerDownHandler,
                   public Pellor::IPointerUpHandler {
    PELLOR_CLASS(UIJoystick)
public:
    UIJoystick() = default;

    float limtPointDistance = 150;
    float deadZoom = 20;
    float gravity = 0;
    float resumeSpeed = 0.1f;
    Pellor::Ref<Pellor::SceneObject> joyRoot;
    Pellor::Ref<Pellor::SceneObject> joyRange;
    Pellor::Ref<Pellor::SceneObject> joyPoint;
    bool rotateRange = false;
    bool rootRevert = false;

    bool active() const { return m_IsActive; }
    // Shows or hides the stick; off also ends a press at once, with no release callbacks.
    void setActive(bool on);
    bool isPress() const { return m_IsPress; }
    Pellor::Vector3 moveForward() const { return m_MoveForward; }
    bool graphicTrigger() const { return maskGraphicTrigger; }

    void VX_SetEventJoyPressDown(DelegateMethod method) { m_EventJoyPressDown = std::move(method); }
    void VX_SetEventJoyPressMove(DelegateMethod method) { m_EventJoyPressMove = std::move(method); }
    void VX_SetEventJoyPressUp(DelegateMethod method) { m_EventJoyPressUp = std::move(method); }
    void VX_ResetGraphicTrigger() { maskGraphicTrigger = false; }
    void VX_SetJoyPoint(Pellor::SceneObject* point) { joyPoint = Pellor::Ref<Pellor::SceneObject>(point); }
    // Forgets a press without calling anyone.
    void VX_OnReset() override;

    void OnPointerDown(Pellor::PointerEventData& eventData) override;
    void OnPointerUp(Pellor::PointerEventData& eventData) override;
    void ScriptPressDown() { maskGraphicTrigger = true; }
    void ScriptPressUp() { maskGraphicTrigger = false; }

    void Awake() override;
    void Update() override;

private:
    void BeginPress();
    void EndPress();
    void MoveKnob();
    void StepResume();
    // Calls a callback with the joystick; false when the call destroyed it.
    bool Call(const DelegateMethod& method);

    Pellor::Vector3 m_SourceDragPos;
    Pellor::Vector3 m_TargetDragPos;
    Pellor::Vector3 m_MoveForward;
    Pellor::Vector3 m_SourceRootPos;
    bool m_IsPress = false;
    bool m_IsActive = true;
    bool m_IsResumePoint = false;
    DelegateMethod m_EventJoyPressDown, m_EventJoyPressMove, m_EventJoyPressUp;
    Pellor::AuthoredEvent m_EventPressDown, m_EventPressUp;
    bool maskGraphicTrigger = false;
    Pellor::Vector3 mResumeCurPos;
    float mResumeTick = 0;
};

}  // namespace Varnix
