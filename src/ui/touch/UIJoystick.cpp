/*
 * Runs the stick as a small state machine stepped by Update. The pointer handlers only set or
 * clear maskGraphicTrigger; Update combines it with touch 0 being held to enter BeginPress, call
 * MoveKnob on each pressed frame and call EndPress once either is lost, after which StepResume
 * brings the knob home. Distances are measured in screen pixels, and the UI camera turns the
 * results into object positions. Script callbacks go through Call, whose result tells whether the
 * stick outlived them.
 */
#include "ui/touch/UIJoystick.h"

#include <algorithm>
#include <cmath>

#include "core/input/DeviceInput.h"
#include "core/math/MathX.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/device/Device.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/root/UIManager.h"

namespace Varnix {

using Pellor::Vector3;

namespace {

// An empty rectangle under `parent`, on its layer, centred on it.
Pellor::SceneObject* MakePart(const char* name, Pellor::SceneObject* parent) {
    Pellor::SceneObject* o =
        Pellor::Scene::Get().CreateObject(name, Pellor::RectTransform::StaticClass(), parent->transform());
    o->setLayer(parent->layer());
    o->transform()->setLocalPosition(Vector3::zero());
    return o;
}

}  // namespace

void UIJoystick::Awake() {
    // Missing parts are filled in this order because each default hangs under the one before:
    // range under root, point under range. The root's local position is stored as the place that
    // rootRevert returns to.
    if (!joyRoot) joyRoot = Pellor::Ref<Pellor::SceneObject>(sceneObject());
    m_SourceRootPos = joyRoot->transform()->localPosition();
    if (!joyRange) joyRange = Pellor::Ref<Pellor::SceneObject>(MakePart("range", joyRoot.Get()));
    if (!joyPoint) joyPoint = Pellor::Ref<Pellor::SceneObject>(MakePart("point", joyRange.Get()));
}

void UIJoystick::setActive(bool on) {
    m_IsActive = on;
    // The press is undone here rather than through EndPress, so the knob lands on the centre at
    // once. A glide would not move, since Update returns early while the stick is inactive.
    if (!on && m_IsPress) {
        m_IsPress = false;
        maskGraphicTrigger = false;
        m_IsResumePoint = false;
        if (Pellor::SceneObject* p = joyPoint.Get()) p->transform()->setLocalPosition(Vector3::zero());
        if (Pellor::SceneObject* r = joyRoot.Get(); r && rootRevert) r->transform()->setLocalPosition(m_SourceRootPos);
    }
    sceneObject()->SetActive(on);
}

void UIJoystick::VX_OnReset() {
    m_IsPress = false;
    maskGraphicTrigger = false;
}

void UIJoystick::OnPointerDown(Pellor::PointerEventData&) { maskGraphicTrigger = true; }
void UIJoystick::OnPointerUp(Pellor::PointerEventData&) { maskGraphicTrigger = false; }

bool UIJoystick::Call(const DelegateMethod& method) {
    if (!method) return true;
    Pellor::Ref<UIJoystick> keep(this);
    // The callback may replace itself through a setter while it runs, so a copy is called.
    DelegateMethod copy = method;
    GHelper::VX_SafeCallDelegate(copy, Pellor::Value(static_cast<Pellor::Object*>(this)));
    return static_cast<bool>(keep);
}

void UIJoystick::Update() {
    if (!m_IsActive) return;
    Pellor::Camera* cam = UIManager::UICamera();
    // The flag says the press began on this stick, and VX_Press says touch 0 is still down.
    // Clearing the flag, as VX_ResetGraphicTrigger does, therefore ends the press at the next
    // active Update.
    if (maskGraphicTrigger && DeviceInput::VX_Press(0)) {
        // A stick without its camera does nothing while pressed.
        if (cam) {
            // StepResume also runs on pressed frames, so a glide still under way must be cancelled
            // or it would pull the knob off the finger.
            m_IsResumePoint = false;
            if (!m_IsPress) {
                BeginPress();
                if (!m_IsPress) return;
            }
            MoveKnob();
        }
    } else if (m_IsPress) {
        EndPress();
        return;
    }
    StepResume();
}

// Needs the UI camera, which Update has tested. The landing point becomes the centre twice over:
// as the root's position and as m_SourceDragPos, from which MoveKnob measures.
void UIJoystick::BeginPress() {
    Pellor::Camera* cam = UIManager::UICamera();
    m_SourceDragPos = DeviceInput::VX_PressPosition(0);
    if (Pellor::SceneObject* root = joyRoot.Get())
        root->transform()->setPosition(cam->ScreenToWorldPoint({m_SourceDragPos.x, m_SourceDragPos.y, 0}));
    // Set before the callback, so a script reading isPress sees true and can also end the press
    // from inside the call.
    m_IsPress = true;
    Pellor::Ref<UIJoystick> keep(this);
    if (!Call(m_EventJoyPressDown)) return;
    // The callback may have called setActive(false) or VX_OnReset; the press is then over and the
    // authored event stays silent.
    if (!m_IsPress) return;
    m_EventPressDown.Invoke();
}

void UIJoystick::MoveKnob() {
    Pellor::Camera* cam = UIManager::UICamera();
    if (!cam) return;
    Vector3 finger = DeviceInput::VX_PressPosition(0);
    Vector3 delta = finger - m_SourceDragPos;
    delta.z = 0;
    float d = delta.magnitude();
    // The limit is given for a screen of FixedWidth and scaled to the real one: 150 becomes 300 on
    // a screen twice as wide.
    float radius = limtPointDistance * static_cast<float>(Pellor::Device::ScreenWidth()) /
                   static_cast<float>(UIManager::FixedWidth);
    Vector3 target = finger;
    // Pulls the knob back along the finger's direction. With radius 150 and delta (300, 400), d is
    // 500, the factor is 0.3 and the knob sits (90, 120) from the centre.
    if (d > radius && d > 0) target = m_SourceDragPos + delta * (radius / d);
    m_TargetDragPos = target;
    if (Pellor::SceneObject* knob = joyPoint.Get())
        knob->transform()->setPosition(cam->ScreenToWorldPoint({target.x, target.y, 0}));
    // deadZoom is compared unscaled, unlike the radius. Inside it the knob has already moved, but
    // m_MoveForward keeps its last value and no move callback runs. With a deadZoom of 0 or more,
    // passing also means the division below has a nonzero d.
    if (!(d > deadZoom)) return;
    Vector3 f = delta * (1.0f / d);
    // gravity goes in before normalizing, so a nonzero value tilts the direction and shortens its
    // ground part.
    m_MoveForward = Vector3(f.x, gravity, f.y).normalized();
    // The callback may destroy parts or change the camera, so both are fetched again below.
    if (!Call(m_EventJoyPressMove)) return;
    if (Pellor::SceneObject* ring = joyRange.Get(); ring && rotateRange) {
        ring->transform()->setLocalEulerAngles({0, 0, -MathX::VX_EulerAngle(m_MoveForward).y});
        // The knob hangs under the ring: turning the ring must not carry it off the finger.
        if (Pellor::SceneObject* knob = joyPoint.Get(); knob && (cam = UIManager::UICamera()))
            knob->transform()->setPosition(cam->ScreenToWorldPoint({target.x, target.y, 0}));
    }
}

void UIJoystick::EndPress() {
    m_IsPress = false;
    m_IsResumePoint = true;
    mResumeTick = 0;
    // Stored relative to the knob's parent, so the glide is the same whether or not the root jumps
    // home next. Update returns after EndPress, which leaves the first glide step to the next
    // frame.
    if (Pellor::SceneObject* knob = joyPoint.Get()) mResumeCurPos = knob->transform()->localPosition();
    if (Pellor::SceneObject* root = joyRoot.Get(); root && rootRevert)
        root->transform()->setLocalPosition(m_SourceRootPos);
    Pellor::Ref<UIJoystick> keep(this);
    if (!Call(m_EventJoyPressUp)) return;
    m_EventPressUp.Invoke();
}

void UIJoystick::StepResume() {
    if (!m_IsResumePoint) return;
    Pellor::SceneObject* knob = joyPoint.Get();
    if (!knob) {
        m_IsResumePoint = false;
        return;
    }
    // Despite its name, resumeSpeed is a duration: at 0.1, the knob is at 0.75 of its release
    // offset after 0.025. A value of 0 or less skips the glide and centres the knob at once.
    if (resumeSpeed > 0) {
        mResumeTick += GTime::DeltaTime();
        float p = std::clamp(mResumeTick / resumeSpeed, 0.0f, 1.0f);
        knob->transform()->setLocalPosition(mResumeCurPos * (1 - p));
        if (p < 1) return;
    }
    knob->transform()->setLocalPosition(Vector3::zero());
    m_IsResumePoint = false;
}

void UIJoystick::Describe(Pellor::Class<UIJoystick>& c) {
    using J = UIJoystick;
    // The script names OnPointerDown and OnPointerUp lead to the ScriptPress functions, which need
    // no event data.
    c.Base<UIObject>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Authored("m_EventPressDown", &J::m_EventPressDown)
        .Authored("m_EventPressUp", &J::m_EventPressUp)
        .Field("limtPointDistance", &J::limtPointDistance)
        .Field("deadZoom", &J::deadZoom)
        .Field("gravity", &J::gravity)
        .Field("resumeSpeed", &J::resumeSpeed)
        .Field("joyRoot", &J::joyRoot)
        .Field("joyRange", &J::joyRange)
        .Field("joyPoint", &J::joyPoint)
        .Field("rotateRange", &J::rotateRange)
        .Field("rootRevert", &J::rootRevert)
        .Property<&J::active, &J::setActive>("active")
        .Property<&J::isPress>("isPress")
        .Property<&J::moveForward>("moveForward")
        .Property<&J::graphicTrigger>("graphicTrigger")
        .Method<&J::VX_SetEventJoyPressDown>("SetEventJoyPressDown")
        .Method<&J::VX_SetEventJoyPressMove>("SetEventJoyPressMove")
        .Method<&J::VX_SetEventJoyPressUp>("SetEventJoyPressUp")
        .Method<&J::VX_ResetGraphicTrigger>("ResetGraphicTrigger")
        .Method<&J::VX_SetJoyPoint>("SetJoyPoint")
        .Method<&J::VX_OnReset>("OnReset")
        .Method<&J::ScriptPressDown>("OnPointerDown")
        .Method<&J::ScriptPressUp>("OnPointerUp");
}
PELLOR_DEFINE_CLASS(UIJoystick)

}  // namespace Varnix
