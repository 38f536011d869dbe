/*
 * Runs the life of a pooled entity that is played towards a target, meets other objects by trigger
 * contact and ends after a set time. VX_Play starts a run and VX_OnSyncUpdate ages it. A contact
 * passes the filters in OnTriggerEnter and reaches VX_OnColliderEnter, which plays a follow-on
 * entity or, failing that, sends a collision message. Callbacks can restart or release the entity
 * in the middle of a call, so a serial number, raised by each play, start and reset, tells one run
 * from the next. Parameters and the mask list are borrowed from pools and go back on reset or
 * destruction.
 */
#include "scene/dip/DipController.h"

#include <fmt/format.h>

#include "core/collections/ListPool.h"
#include "core/log/Debugger.h"
#include "core/math/MathX.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "resources/CEntitySystem.h"
#include "scene/AudioManager.h"
#include "scene/fx/FXManager.h"

namespace Varnix {

namespace {
// Turns a stored reference into a usable pointer, giving null both when the object is gone and
// when it is already being destroyed.
Pellor::SceneObject* Live(const Pellor::Ref<Pellor::SceneObject>& r) {
    Pellor::SceneObject* o = r.Get();
    return o && !o->IsDestroying() ? o : nullptr;
}
}  // namespace

// ---- play, stop, life ---------------------------------------------------------------------

void DipController::VX_Play(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) {
    ++m_PlaySerial;
    m_LifeTick = 0;
    m_Target = tar;
    m_TarPos = tarPos;
    // Set before VX_OnPlay, because VX_OnColliderEnter drops hits while not playing and a hit
    // reported from inside VX_OnPlay would be lost.
    m_IsPlaying = true;
    // The direction is flattened to the ground plane. From (3, 5, 4), m_Forward becomes (0.6, 0,
    // 0.8), while VX_OnPlay receives the unscaled (3, 0, 4).
    vecforward.y = 0;
    m_Forward = vecforward.normalized();
    uint32_t serial = m_PlaySerial;
    VX_OnPlay(tar, tarPos, vecforward);
    // A ray's play reports its first hit at once, and its handler may have replaced this play.
    if (!playSound.empty() && !IsDestroying() && serial == m_PlaySerial)
        AudioManager::VX_GetInstance()->VX_Play(playSound);
}

void DipController::VX_OnPlay(Pellor::SceneObject*, Pellor::Vector3, Pellor::Vector3 vecforward) {
    VX_FaceForward(vecforward);
}

// Keeps just the yaw of the direction, so the entity stays upright whatever slope the direction
// has.
void DipController::VX_FaceForward(Pellor::Vector3 forward) {
    setEuler(Pellor::Vector3{0, MathX::VX_EulerAngle(forward).y, 0});
}

void DipController::VX_Stop() {
    // Cleared first, so that a contact arriving during VX_OnStop or Release is ignored.
    m_IsPlaying = false;
    VX_OnStop();
    Release();
}

void DipController::VX_OnSyncUpdate() {
    if (!isActive() || isReleased() || !m_IsPlaying) return;
    float dt = GTime::RunDeltaTime();
    m_LifeTick += dt;
    if (m_LifeTick > maxLifeTime) {
        m_IsPlaying = false;
        Release();
    }
    VX_OnRun(dt);
}

// Ages the run without calling VX_OnRun. It adds to the same counter as VX_OnSyncUpdate, so using
// both in one frame counts the time twice. A run whose age equals maxLifeTime exactly still goes
// on.
void DipController::VX_UpdateLife(float dtime) {
    m_LifeTick += dtime;
    if (m_LifeTick > maxLifeTime) {
        m_IsPlaying = false;
        Release();
    }
}

// Meant for code that saved the serial before calling out: false tells it that this run was
// replaced or reset meanwhile, or that the object is being destroyed, and that it should leave the
// state alone.
bool DipController::VX_IsSamePlay(uint32_t serial) const { return !IsDestroying() && serial == m_PlaySerial; }

// ---- lifecycle of the entity ----------------------------------------------------------------

void DipController::VX_OnStart() {
    ++m_PlaySerial;
    m_FollowDepth = 0;
    if (Pellor::Collider* c = collider()) {
        // Contacts are handled in OnTriggerEnter and OnTriggerExit, so the collider has to be a
        // trigger.
        c->setIsTrigger(true);
    } else if (!m_WarnedNoCollider) {
        // Still of use: rays and timed kinds report without contacts.
        m_WarnedNoCollider = true;
        Debugger::VX_Warn(fmt::format("Dip[{0}] has no collider: it meets nothing by contact", componentName()));
    }
    if (Pellor::SceneObject* go = sceneObject()) go->setLayer(LAYER_IGORE_RAYCAST);
    VX_OnStarted();
}

void DipController::VX_OnReset() {
    ++m_PlaySerial;
    m_LifeTick = 0;
    // Not playing: a pooled Dip handed out again must wait for its play.
    m_IsPlaying = false;
    m_FollowDepth = 0;
    // The pooled collections and object references are dropped here, so nothing of this run's
    // owner, target or parameters shows up in the next one.
    uptr.clear();
    ReleaseCollections();
    m_Ower = nullptr;
    m_Target = nullptr;
}

void DipController::OnDestroy() {
    EntityObject::OnDestroy();
    ReleaseCollections();
}

// Can be called repeatedly: each pointer is null after its release, so a reset followed by
// OnDestroy does not hand the same collection to the pool twice.
void DipController::ReleaseCollections() {
    setParameters(nullptr);
    if (m_MaskTriggerObjects) {
        ListPool<Pellor::Ref<Pellor::SceneObject>>::Release(m_MaskTriggerObjects);
        m_MaskTriggerObjects = nullptr;
    }
}

// ---- parameters and the mask list ----------------------------------------------------------

DipController::ParamMap* DipController::parameters() {
    if (!m_Parameters) m_Parameters = DictionaryPool<std::string, std::string>::Get();
    return m_Parameters;
}

void DipController::setParameters(ParamMap* map) {
    if (!map) {
        if (m_Parameters) DictionaryPool<std::string, std::string>::Release(m_Parameters);
        m_Parameters = nullptr;
        return;
    }
    // The map now belongs to this object and ends in DictionaryPool on reset or destruction, so it
    // must come from that pool and the caller must not release it.
    m_Parameters = map;
}

void DipController::VX_SetParam(const std::string& key, const std::string& value) { (*parameters())[key] = value; }
void DipController::VX_SetParam(const std::string& key, int32_t value) { (*parameters())[key] = std::to_string(value); }
void DipController::VX_SetParam(const std::string& key, bool value) {
    (*parameters())[key].assign(1, value ? '1' : '0');
}

// Picks the overload by the kind of the value at run time. Both number kinds are stored as 32-bit
// integer text, and kinds other than booleans and numbers as their text form.
void DipController::VX_SetParamValue(const std::string& key, Pellor::Value value) {
    switch (value.kind()) {
        case Pellor::Value::Kind::Bool:
            VX_SetParam(key, value.AsBool());
            break;
        case Pellor::Value::Kind::Int:
        case Pellor::Value::Kind::Number:
            VX_SetParam(key, Pellor::CheckedInt32(value.AsNumber()));
            break;
        default:
            VX_SetParam(key, Pellor::ToText(value));
            break;
    }
}

// An empty result can mean no map, no such key or a stored empty text; the integer and boolean
// getters likewise return 0 and false for a missing key.
std::string DipController::VX_GetParam(const std::string& key) const {
    if (!m_Parameters) return std::string();
    auto it = m_Parameters->find(key);
    return it == m_Parameters->end() ? std::string() : it->second;
}

int32_t DipController::VX_GetIntParam(const std::string& key) const {
    if (!m_Parameters) return 0;
    auto it = m_Parameters->find(key);
    return it == m_Parameters->end() ? 0 : GHelper::VX_ParseInt(it->second);
}

bool DipController::VX_GetBoolParam(const std::string& key) const {
    if (!m_Parameters) return false;
    auto it = m_Parameters->find(key);
    return it != m_Parameters->end() && GHelper::VX_ParseBool(it->second);
}

void DipController::VX_ClearParam() {
    if (m_Parameters) m_Parameters->clear();
}

// Duplicates are kept, which costs only search time. OnTriggerEnter does not consult this list, so
// code that wants to skip these objects has to call VX_CheckMaskTriggerObject.
void DipController::VX_AddMaskTriggerObject(Pellor::SceneObject* tar) {
    if (!m_MaskTriggerObjects) m_MaskTriggerObjects = ListPool<Pellor::Ref<Pellor::SceneObject>>::Get();
    m_MaskTriggerObjects->push_back(tar);
}

bool DipController::VX_CheckMaskTriggerObject(Pellor::SceneObject* tar) const {
    if (!m_MaskTriggerObjects || !tar) return false;
    Pellor::Ref<Pellor::SceneObject> r(tar);
    for (const auto& e : *m_MaskTriggerObjects)
        if (e == r) return true;
    return false;
}

// Returns a copy: changing it has no effect on the stored list until it is passed to
// setMaskTriggerObejcts.
DipController::ObjectList DipController::maskTriggerObejcts() {
    if (!m_MaskTriggerObjects) m_MaskTriggerObjects = ListPool<Pellor::Ref<Pellor::SceneObject>>::Get();
    return *m_MaskTriggerObjects;
}

void DipController::setMaskTriggerObejcts(ObjectList list) {
    if (list.empty()) {
        if (m_MaskTriggerObjects) ListPool<Pellor::Ref<Pellor::SceneObject>>::Release(m_MaskTriggerObjects);
        m_MaskTriggerObjects = nullptr;
        return;
    }
    if (!m_MaskTriggerObjects) m_MaskTriggerObjects = ListPool<Pellor::Ref<Pellor::SceneObject>>::Get();
    *m_MaskTriggerObjects = std::move(list);
}

// ---- owner and collider ---------------------------------------------------------------------

Pellor::SceneObject* DipController::getOwer() const { return Live(m_Ower); }
void DipController::setOwer(Pellor::SceneObject* v) { m_Ower = v; }

// The collider is cached and looked up again once the cached one is gone or being destroyed. An
// object without a collider repeats the lookup on each call.
Pellor::Collider* DipController::collider() {
    Pellor::Collider* c = m_Collider.Get();
    if (c && !c->IsDestroying()) return c;
    Pellor::SceneObject* go = sceneObject();
    c = go ? go->GetComponent<Pellor::Collider>() : nullptr;
    m_Collider = c;
    return c;
}

bool DipController::activeTrigger() {
    Pellor::Collider* c = collider();
    return c && c->enabled();
}

void DipController::setActiveTrigger(bool value) {
    if (Pellor::Collider* c = collider()) c->setEnabled(value);
}

// ---- contacts and hits ----------------------------------------------------------------------

void DipController::OnTriggerEnter(Pellor::Collider* other) {
    Pellor::SceneObject* hit = other ? other->sceneObject() : nullptr;
    if (!hit || hit->IsDestroying()) return;
    if (!triggerMask.empty() && !GHelper::VX_CheckStringMask(triggerMask, hit->tag(), ';')) return;
    Pellor::SceneObject* owner = Live(m_Ower);
    // Without a live owner no contact counts. Sharing the owner's tag also rules a contact out:
    // for an owner tagged "Player", a "Monster" passes but another "Player" does not.
    if (!owner || owner == hit || owner->tag() == hit->tag()) return;
    VX_OnColliderEnter(hit, position());
}

// Exits skip the mask and owner tests, so VX_OnColliderExit can be called for an object whose
// entry was filtered out.
void DipController::OnTriggerExit(Pellor::Collider* other) {
    Pellor::SceneObject* hit = other ? other->sceneObject() : nullptr;
    if (!hit) return;
    VX_OnColliderExit(hit, position());
}

void DipController::VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {
    if (!m_IsPlaying) return;
    // Held as a reference because the follow-on runs other code that may destroy the hit object.
    // The message then carries null in its place instead of a dangling pointer.
    Pellor::Ref<Pellor::SceneObject> hit(hitObject);
    if (!VX_PlayTriggerDip() && !IsDestroying()) {
        Pellor::ValueList args;
        args.reserve(3);
        args.emplace_back(static_cast<const Pellor::Object*>(this));
        args.emplace_back(static_cast<const Pellor::Object*>(Live(hit)));
        args.emplace_back(hitPoint);
        MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_DIP_COLLISION, std::move(args));
    }
    VX_PlayTriggerEffect(hitPoint);
}

bool DipController::VX_PlayTriggerDip() {
    if (!m_IsPlaying || triggerDip.empty()) return false;
    // A follow-on can hit something as soon as it plays and spawn the next one inside this call.
    // The limit stops a chain that leads back to itself from recursing without end.
    if (m_FollowDepth >= MAX_FOLLOW_DEPTH) {
        Debugger::VX_Warn(fmt::format("Dip[{0}] spawns no follow-on[{1}]: the chain is {2} deep", componentName(),
                                      triggerDip, m_FollowDepth));
        return false;
    }
    std::string name = triggerDip;
    IEntityHnadle* made = CEntitySystem::VX_GetInstance()->VX_Create(name);
    if (!made) return false;
    auto* dip = dynamic_cast<DipController*>(made);
    if (!dip) {
        // Handed out for nothing: it goes straight back to its pool.
        Debugger::VX_Warn(fmt::format("Follow-on[{0}] of Dip[{1}] is no Dip", name, componentName()));
        if (auto* r = dynamic_cast<IReleasable*>(made))
            r->Release();
        else
            made->setIsReleased(true);
        return false;
    }
    // All state is handed over before VX_Play, since a hit reported during that call already needs
    // the owner, depth and parameters.
    dip->uptr = uptr;
    dip->m_Ower = m_Ower;
    dip->setPosition(position());
    dip->setEuler(euler());
    dip->setELayer(eLayer());
    dip->m_FollowDepth = m_FollowDepth + 1;
    if (m_Parameters) {
        ParamMap& to = *dip->parameters();
        // Entries are copied rather than the map shared, because each entity releases its own map
        // to the pool.
        for (const auto& [k, v] : *m_Parameters) to[k] = v;
    }
    // Written after the copy to replace inherited values: in a chain A, B, C, the parent seen by C
    // is B, not A.
    dip->VX_SetParam("parent", sceneObject() ? sceneObject()->name() : std::string());
    dip->VX_SetParam("parent_id", std::to_string(id()));
    dip->VX_Play(m_Target.Get(), m_TarPos, m_Forward);
    return true;
}

void DipController::VX_PlayTriggerEffect(Pellor::Vector3 pos) {
    FXManager::VX_GetInstance()->VX_Play(triggerEffect, pos);
}

// Looks for a blocking surface up to 2 units ahead and returns its normal. On a miss it returns
// the flat direction to the target: from (0, 1, 0) to (3, 5, 4) that is (0.6, 0, 0.8). The m_T_
// hit position and normal are written only on a hit, so after a miss they still hold older values.
Pellor::Vector3 DipController::VX_GetNormalFormBlock(Pellor::Vector3 hitTarPos, Pellor::Vector3 sorPoint,
                                                     Pellor::Vector3 vForward) {
    m_T_SorObjPos = sorPoint;
    m_T_TarObjPos = sorPoint + vForward * 2.0f;
    Pellor::RaycastHit hit;
    if (Pellor::Physics::Raycast(sorPoint, vForward, hit, 2, 1 << LAYER_HIT_RAYCAST)) {
        m_T_HitPos = hit.point;
        m_T_Forward = hit.normal;
        return hit.normal;
    }
    Pellor::Vector3 d = hitTarPos - sorPoint;
    d.y = 0;
    return d.normalized();
}

// "Player" may appear anywhere in the tag, but "Monster" must match exactly: "Player2" passes and
// "Monster2" does not.
bool DipController::VX_CheckIsMemberTag(std::string_view val) {
    return val == "Player" || val == "Monster" || val.find("Player") != std::string_view::npos;
}

void DipController::Describe(Pellor::Class<DipController>& c) {
    using Self = DipController;
    // SetParam is bound to VX_SetParamValue because VX_SetParam is overloaded and its address
    // alone would be ambiguous.
    c.Base<EntityObject>()
        .Implements<IOnStart, IOnSyncUpdate, IOnReset>()
        .Module("Varnix")
        .Field("triggerMask", &Self::triggerMask)
        .Field("triggerEffect", &Self::triggerEffect)
        .Field("triggerDip", &Self::triggerDip)
        .Field("playSound", &Self::playSound)
        .Field("maxLifeTime", &Self::maxLifeTime)
        .Property<&Self::type>("type")
        .Property<&Self::getUptr, &Self::setUptr>("uptr")
        .Property<&Self::getOwer, &Self::setOwer>("ower")
        .Property<&Self::IsPlaying>("IsPlaying")
        .Property<&Self::moveForward>("moveForward")
        .Property<&Self::maskTriggerObejcts, &Self::setMaskTriggerObejcts>("maskTriggerObejcts")
        .Property<&Self::collider>("collider")
        .Property<&Self::activeTrigger, &Self::setActiveTrigger>("activeTrigger")
        .Method<&Self::VX_Play>("Play")
        .Method<&Self::VX_Stop>("Stop")
        .Method<&Self::VX_SetParamValue>("SetParam")
        .Method<&Self::VX_GetParam>("GetParam")
        .Method<&Self::VX_GetIntParam>("GetIntParam")
        .Method<&Self::VX_GetBoolParam>("GetBoolParam")
        .Method<&Self::VX_ClearParam>("ClearParam")
        .Method<&Self::VX_AddMaskTriggerObject>("AddMaskTriggerObject")
        .Method<&Self::VX_CheckMaskTriggerObject>("CheckMaskTriggerObject")
        .Method<&Self::VX_OnStart>("OnStart")
        .Method<&Self::VX_OnSyncUpdate>("OnSyncUpdate")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(DipController)

}  // namespace Varnix
