/*
 * Reports objects that enter a trigger volume and carries the sprite variant of it. An entry
 * passes a chain of filters, then goes out as a message, then to the authored event, the sound and
 * the optional release, in that order. Handlers may destroy the trigger at any of the early
 * stages, so its life is checked again between them. The simulation step moves the trigger onto
 * its attach target, which the entry filter also uses to ignore that object, and a reset drops the
 * target.
 */
#include "scene/event/TriggerObject.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/util/GHelper.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "scene/AudioManager.h"
#include "scene/DefineLayer.h"

namespace Varnix {

namespace {
// DefineLayer: where triggers live, and the blocking surfaces that never report.
constexpr int LAYER_IGORE_RAYCAST = DefineLayer::IgoreRaycast;
constexpr int LAYER_HIT_RAYCAST = DefineLayer::HitRaycast;
}  // namespace

std::string TriggerObject::VX_GetParam(int index) const {
    if (eParams.empty()) return {};
    // Out-of-range indexes take the nearest end: with three parameters, 7 reads the last and -1
    // the first.
    size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(eParams.size()) - 1));
    return eParams[i];
}

void TriggerObject::VX_SetEParam(int index, const std::string& param) {
    if (index < 0 || index >= MAX_EPARAMS) {
        Debugger::VX_Error(fmt::format("TriggerObject[{0}] SetEParam index {1} is out of 0-{2}", entityName(), index,
                                       MAX_EPARAMS - 1));
        return;
    }
    if (eParams.empty()) eParams.push_back(param);
    size_t i = static_cast<size_t>(index);
    // The gap is filled with empty strings: a list of one that is set at index 3 grows to four,
    // with 1 and 2 empty.
    if (i >= eParams.size()) eParams.resize(i + 1);
    eParams[i] = param;
}

void TriggerObject::VX_OnAwake() {
    if (Pellor::SceneObject* o = sceneObject()) o->setLayer(LAYER_IGORE_RAYCAST);
}

void TriggerObject::VX_OnSyncUpdate() {
    Pellor::SceneObject* target = m_AttachTarget.Get();
    // Copies the position only; rotation is left alone. Once the target is gone or being
    // destroyed, the trigger stays where it last was.
    if (target && !target->IsDestroying()) transform()->setPosition(target->transform()->position());
}

// Only the attachment is cleared here. The event name, parameters, sound and mask keep their
// values, so whoever reuses the object must set those that should differ.
void TriggerObject::VX_OnReset() { m_AttachTarget.Reset(); }

void TriggerObject::OnTriggerEnter(Pellor::Collider* other) {
    // Released by an earlier report of this step: it is on its way back to the pool.
    if (isReleased() || !other) return;
    Pellor::SceneObject* otherObject = other->sceneObject();
    // An empty event name silences more than the message: the authored event, the sound and the
    // automatic release are skipped too.
    if (!otherObject || otherObject->layer() == LAYER_HIT_RAYCAST || eTrigger.empty()) return;
    // An empty mask lets any tag through.
    if (!triggerMask.empty() && !GHelper::VX_CheckStringMask(triggerMask, otherObject->tag(), ';')) return;
    // The trigger is moved onto this object every step, so contact with it is no news.
    if (otherObject == m_AttachTarget.Get()) return;

    // Tells after each call out whether this object still exists; without it the member reads
    // below could touch freed memory.
    Pellor::Ref<TriggerObject> self(this);
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    bus->VX_BeginSend();
    bus->VX_PushParam(Pellor::Value(eTrigger));
    bus->VX_PushParam(Pellor::Value(static_cast<const Pellor::Object*>(sceneObject())));
    bus->VX_PushParam(Pellor::Value(static_cast<const Pellor::Object*>(otherObject)));
    // The parameters follow three fixed values, so the default list of one empty string makes a
    // message of four values.
    for (const std::string& p : eParams) bus->VX_PushParam(Pellor::Value(p));
    bus->VX_EndSend(DefineEvent::E_TRIGGER_CONTROLLER);
    // The handlers may have released or destroyed it.
    if (!self || IsDestroying()) return;
    m_EventTrigger.Invoke();
    if (!self || IsDestroying()) return;
    if (!eSound.empty()) AudioManager::VX_GetInstance()->VX_Play(eSound);
    if (autoRelese && self && !IsDestroying()) Release();
}

// ---- TriggerSprite ---------------------------------------------------------------------------------

int TriggerSprite::sortingOrder() const {
    Pellor::SpriteRenderer* r = render.Get();
    return r ? r->sortingOrder() : 0;
}

void TriggerSprite::setSortingOrder(int order) {
    if (Pellor::SpriteRenderer* r = render.Get()) r->setSortingOrder(order);
}

void TriggerSprite::VX_SetSprite(const std::string& spName) {
    Pellor::SpriteRenderer* r = render.Get();
    if (!r) return;
    // The lookup is tested first because calling an empty std::function throws.
    r->setSprite(s_FindSprite ? s_FindSprite(spName) : nullptr);
}

// Replaces the base version without calling it, so the object is not moved to the trigger layer.
// An authored renderer is kept as it is.
void TriggerSprite::VX_OnAwake() {
    if (!render.Get())
        if (Pellor::SceneObject* o = sceneObject())
            render = Pellor::Ref<Pellor::SpriteRenderer>(o->GetComponentInChildren<Pellor::SpriteRenderer>(true));
}

// ---- descriptions ------------------------------------------------------------------------------------

void TriggerObject::Describe(Pellor::Class<TriggerObject>& c) {
    using T = TriggerObject;
    // SetEParam is registered twice under one name, so the casts are needed to pick the overload:
    // one takes an index, the other writes index 0.
    c.Base<EntityObject>()
        .Module("Varnix")
        .Implements<IOnAwake, IOnSyncUpdate, IOnReset>()
        .Field("eTrigger", &T::eTrigger)
        .Field("eParams", &T::eParams)
        .Field("eSound", &T::eSound)
        .Field("triggerMask", &T::triggerMask)
        .Field("autoRelese", &T::autoRelese)
        .Authored("m_EventTrigger", &T::m_EventTrigger)
        .Authored("m_AttachTarget", &T::m_AttachTarget)
        .Method<&T::VX_GetParam>("GetParam")
        .Method<static_cast<void (T::*)(int, const std::string&)>(&T::VX_SetEParam)>("SetEParam")
        .Method<static_cast<void (T::*)(const std::string&)>(&T::VX_SetEParam)>("SetEParam")
        .Method<&T::VX_SetAttachTarget>("SetAttachTarget")
        .Method<&T::VX_OnAwake>("OnAwake")
        .Method<&T::VX_OnSyncUpdate>("OnSyncUpdate")
        .Method<&T::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(TriggerObject)

void TriggerSprite::Describe(Pellor::Class<TriggerSprite>& c) {
    using T = TriggerSprite;
    c.Base<TriggerObject>()
        .Module("Varnix")
        .Field("render", &T::render)
        .Property<&T::sortingOrder, &T::setSortingOrder>("sortingOrder")
        .Method<&T::VX_SetSprite>("SetSprite")
        .Method<&T::VX_OnAwake>("OnAwake");
}
PELLOR_DEFINE_CLASS(TriggerSprite)

}  // namespace Varnix
