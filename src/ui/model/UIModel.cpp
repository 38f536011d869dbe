/*
 * Hosts one entity at a time under a UI element, places it, sorts its renderers and handles the
 * user's press on it. VX_SetModel takes an entity in and VX_OnReset releases it; replacing,
 * clearing and destroying the element end in that same reset. Update polls the device input when
 * drag rotation is on: a press that hits the element's own collider starts a drag, later frames
 * turn the element, and the release may send a click message. The target is read through
 * VX_GetModel, so an entity destroyed elsewhere counts as no model.
 */
#include "ui/model/UIModel.h"

#include <cmath>

#include "core/collections/Caches.h"
#include "core/input/DeviceInput.h"
#include "core/message/MessageSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "resources/CEntitySystem.h"
#include "scene/avatar/AvatarAnimator.h"
#include "scene/avatar/AvatarCapsule.h"
#include "scene/avatar/AvatarController.h"
#include "scene/avatar/AvatarMotion.h"
#include "scene/avatar/AvatarRender.h"
#include "ui/root/UIManager.h"

namespace Varnix {

using Pellor::Vector3;

namespace {
// A target that is gone or on its way out counts as none.
template <typename T>
T* Live(const Pellor::Ref<T>& r) {
    T* t = r.Get();
    return t && !t->IsDestroying() ? t : nullptr;
}
}  // namespace

EntityObject* UIModel::VX_GetModel() const { return Live(m_Target); }

void UIModel::VX_SetModel(EntityObject* model) {
    // A model already being destroyed is handled like null, which empties the element.
    if (model && model->IsDestroying()) model = nullptr;
    if (!model) {
        VX_OnReset();
        return;
    }
    EntityObject* current = VX_GetModel();
    // Setting the hosted model again must not release it, since it would go back to the pool while
    // still shown. It skips the reset and just has its placement done afresh.
    if (current && current != model) VX_OnReset();
    m_Target = Pellor::Ref<EntityObject>(model);

    Pellor::Transform* t = model->transform();
    t->SetParent(transform(), false);
    t->setLocalPosition({0, 0, 0});
    t->setLocalScale({1, 1, 1});
    t->setLocalEulerAngles({0, 0, 0});

    if (auto* avatar = dynamic_cast<AvatarController*>(model)) {
        if (AvatarCapsule* capsule = avatar->capsule()) capsule->setIsActive(false);
        if (AvatarMotion* motion = avatar->motion()) motion->TurnForward({0, 0, 1});
        if (alignedCenter) {
            // Both heights are world heights, read once the model sits at the element's origin. A
            // focus point at 11.2 over a model at 10 gives a lift of 1.2 and a local y of -1.2,
            // lowering the model by the height of its focus.
            float lift = std::fabs(avatar->focusPosition().y - t->position().y);
            t->setLocalPosition({0, -lift, 0});
        }
    }
    VX_SetDirty();
}

void UIModel::VX_OnReset() {
    m_IsDrag = false;
    EntityObject* model = VX_GetModel();
    // Cleared before the release, so that code run by the release finds the element empty and a
    // nested reset has nothing to release twice.
    m_Target = {};
    if (!model) return;
    // Pooled models go back on the default layer, whatever layer they were drawn on here.
    model->VX_SetLayer(0, true);
    model->Release();
}

// Runs from both OnDestroying and OnDestroy. The reset at the end clears the target, so the second
// call returns early. Moving the model out must come before that reset, because afterwards the
// element no longer knows it.
void UIModel::GiveBack() {
    EntityObject* model = VX_GetModel();
    if (!model) return;
    // Under the pool's root it outlives this element until the entity system pools it.
    if (Pellor::Transform* t = model->transform(); t && t->IsChildOf(transform()))
        t->SetParent(CEntitySystem::VX_GetInstance()->VX_GetPoolRoot(), true);
    VX_OnReset();
}

void UIModel::OnDestroying() { GiveBack(); }

void UIModel::OnDestroy() {
    GiveBack();
    UISortingObject::OnDestroy();
}

void UIModel::VX_SetValue(const Pellor::Value& value) {
    if (value.isNil()) return;
    VX_SetModel(dynamic_cast<EntityObject*>(value.AsObject()));
}

void UIModel::VX_PlayAnimation(const std::string& action) {
    // An entity that is not an avatar has no animator here, so the request is dropped without an
    // error.
    auto* avatar = dynamic_cast<AvatarController*>(VX_GetModel());
    if (!avatar || !avatar->animator()) return;
    avatar->animator()->VX_Play(action);
}

void UIModel::VX_SetGrey(bool value) {
    auto* avatar = dynamic_cast<AvatarController*>(VX_GetModel());
    if (!avatar || !avatar->render()) return;
    avatar->render()->VX_VX_SetGrey(value);
}

void UIModel::VX_SetEuler(Vector3 value) { transform()->setLocalEulerAngles(value); }

bool UIModel::IsShortPress(int32_t pressTick, int32_t nowTick, float deadZone) {
    // Unsigned subtraction stays right across the wrap: pressed at 2147483600 and released at
    // -2147483600, the result is 96 ms, where a signed difference would overflow.
    uint32_t elapsed = static_cast<uint32_t>(nowTick) - static_cast<uint32_t>(pressTick);
    // In double both sides are exact: no rounding decides the boundary.
    return static_cast<double>(elapsed) < static_cast<double>(deadZone);
}

void UIModel::OnApplySortingOrder() {
    // One number for the whole model: a root order of 100 and an own order of 5 put each renderer
    // found at 105. The list is borrowed from the cache and has to be handed back below.
    int order = m_CacheRootOrder + m_Order;
    auto* renderers = ListCache<Pellor::Renderer*>::Acquire();
    sceneObject()->GetComponentsInChildren<Pellor::Renderer>(false, *renderers);
    for (Pellor::Renderer* r : *renderers) r->setSortingOrder(order);
    ListCache<Pellor::Renderer*>::Release(renderers);
}

void UIModel::OnDisable() {
    // Ends a drag that is still running, since the release would otherwise go unseen while
    // disabled. A press still short enough at this moment counts as a click and sends its message.
    VX_OnInputUp();
    UISortingObject::OnDisable();
}

void UIModel::Update() {
    // The reference tells whether the element survived the base update; members may be touched
    // afterwards only if it did.
    Pellor::Ref<UIModel> self(this);
    UISortingObject::Update();
    if (self && useDragRotate) VX_UpdateRotate();
}

void UIModel::VX_UpdateRotate() {
    // The frame of the press just starts the drag and the frame of the release just ends it;
    // turning happens in the frames between.
    if (!m_IsDrag) {
        if (DeviceInput::VX_Down(0)) VX_OnInputDown();
        return;
    }
    if (DeviceInput::VX_Up(0)) {
        VX_OnInputUp();
        return;
    }
    // The angle is summed in its own field, not read back from the transform. A horizontal delta
    // of 3 at speed 10 lowers it by 30 degrees.
    m_SoundAngle -= DeviceInput::VX_HorizontalDelta(0) * speedRotate;
    Pellor::Transform* t = transform();
    Vector3 local = t->localEulerAngles();
    t->setLocalEulerAngles({local.x, m_SoundAngle, t->eulerAngles().z});
}

bool UIModel::VX_OnInputDown() {
    Pellor::Camera* camera = UIManager::UICamera();
    if (!camera) return false;
    Pellor::Ray ray = camera->ScreenPointToRay(DeviceInput::VX_PressPosition(0));
    m_RayHit = {};
    if (!Pellor::Physics::Raycast(ray.origin, ray.direction, m_RayHit, 10000)) return false;
    Pellor::Collider* hit = m_RayHit.collider.Get();
    // The ray must hit a collider on this very object. A hit on a child, or on something else in
    // front, starts no drag.
    if (!hit || hit->sceneObject() != sceneObject()) return false;
    m_IsDrag = true;
    m_LastClickTime = Pellor::Time::TickCount();
    // Starting from the present angle keeps the model from jumping on the first drag frame.
    m_SoundAngle = transform()->localEulerAngles().y;
    if (useClickAnimate) VX_PlayAnimation(presetAnimation);
    return true;
}

void UIModel::VX_OnInputUp() {
    if (!m_IsDrag) return;
    bool click = IsShortPress(m_LastClickTime, Pellor::Time::TickCount(), deadZoomClick);
    // Cleared before the message goes out: a handler that disables this element comes back here
    // through OnDisable and must not send a second click.
    m_IsDrag = false;
    if (!click || ePressClick.empty()) return;
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    bus->VX_BeginSend();
    // Receivers get the parameters in this order: the event name, its argument, then the element
    // itself.
    bus->VX_PushParam(Pellor::Value(ePressClick));
    bus->VX_PushParam(Pellor::Value(eParam));
    bus->VX_PushParam(Pellor::Value(static_cast<Pellor::Object*>(this)));
    bus->VX_EndSend(DefineEvent::E_UI_OPERA);
}

PELLOR_DEFINE_CLASS(UIModel)
void UIModel::Describe(Pellor::Class<UIModel>& c) {
    using M = UIModel;
    c.Base<UISortingObject>()
        .Implements<IOnReset, IUIColorable>()
        .Module("Varnix")
        .Field("alignedCenter", &M::alignedCenter)
        .Field("useDragRotate", &M::useDragRotate)
        .Field("speedRotate", &M::speedRotate)
        .Field("deadZoomClick", &M::deadZoomClick)
        .Field("useClickAnimate", &M::useClickAnimate)
        .Field("presetAnimation", &M::presetAnimation)
        .Field("ePressClick", &M::ePressClick)
        .Field("eParam", &M::eParam)
        .Property<&M::isDrag>("isDrag")
        .Property<&M::lastClickTime>("lastClickTime")
        .Property<&M::soundAngle>("soundAngle")
        .Method<&M::VX_SetModel>("SetModel")
        .Method<&M::VX_GetModel>("GetModel")
        .Method<&M::VX_Clear>("Clear")
        .Method<&M::VX_OnReset>("OnReset")
        .Method<&M::VX_SetValue>("SetValue")
        .Method<&M::VX_PlayAnimation>("PlayAnimation")
        .Method<&M::VX_SetGrey>("SetGrey")
        .Method<&M::VX_SetAlpha>("SetAlpha")
        .Method<&M::VX_SetColor>("SetColor")
        .Method<&M::VX_SetEuler>("SetEuler");
}

}  // namespace Varnix
