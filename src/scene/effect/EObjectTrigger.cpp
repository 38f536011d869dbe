/*
 * Keeps a list of the objects inside a volume, each with the time of its last accepted trigger.
 * Entering adds an object, leaving removes it, and VX_OnRun repeats the trigger for those whose
 * interval has passed. Entry and repetition both end in Trigger, which sends the message, invokes
 * the authored event and plays the sound, so handlers can change the list while these methods are
 * at work.
 */
#include "scene/effect/EObjectTrigger.h"

#include <algorithm>

#include "core/collections/Caches.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "scene/DefineLayer.h"
#include "scene/effect/EffectServices.h"

namespace Varnix {

namespace {
// Objects on the ray-hit layer (blocking map pieces, projectile probes) never trigger.
constexpr int kHitRaycastLayer = DefineLayer::HitRaycast;
// Parameter lists do not grow past this, whatever index a caller names.
constexpr int kMaxParams = 1024;
}  // namespace

// An index out of range and an unset entry both read as an empty string, so a caller cannot tell
// them apart.
std::string EObjectTrigger::GetEParam(int index) const {
    if (index < 0 || index >= static_cast<int>(eParams.size())) return "";
    const Pellor::Value& v = eParams[static_cast<size_t>(index)];
    return v.isString() ? v.AsString() : std::string();
}

void EObjectTrigger::SetEParam(int index, const std::string& param) {
    if (eParams.empty()) eParams.push_back(Pellor::Value(param));
    if (index < 0 || index >= kMaxParams) return;
    // New slots in between are nil: setting index 3 on a list of one makes four entries, with 1
    // and 2 unset.
    if (index >= static_cast<int>(eParams.size())) eParams.resize(static_cast<size_t>(index) + 1);
    eParams[static_cast<size_t>(index)] = Pellor::Value(param);
}

float EObjectTrigger::time() const { return useFixedTime ? GTime::Time() : GTime::FixedTime(); }

// The pointer goes into the vector's storage, so it must not be used after an entry is added or
// erased.
EObjectTrigger::Entry* EObjectTrigger::Find(const Pellor::SceneObject* o) {
    for (Entry& e : m_MapTriggerCache)
        if (e.object.Get() == o) return &e;
    return nullptr;
}

void EObjectTrigger::VX_OnObjectEnter(Pellor::SceneObject* other) {
    if (!other || other->layer() == kHitRaycastLayer) return;
    if (!triggerMask.empty() && !GHelper::VX_CheckStringMask(triggerMask, other->tag(), ';')) return;
    float now = time();
    if (Entry* e = Find(other)) {
        // A repeated entry counts only after the interval: with interval 2 and a trigger at 10, an
        // entry at 11 is ignored and one at 12.5 triggers.
        if (now - e->time < interval) return;
        // Stamped before Trigger, whose handlers may change the list and leave this pointer
        // dangling.
        e->time = now;
        Trigger(other);
        return;
    }
    // Entries of destroyed objects go before a new one is kept.
    std::erase_if(m_MapTriggerCache, [](const Entry& e) { return !e.object.Get(); });
    m_MapTriggerCache.push_back({Pellor::Ref<Pellor::SceneObject>(other), now});
    // With a positive interval and the element not running, the object is only recorded, and its
    // first trigger waits for a later running step or entry.
    if (interval <= 0 || m_IsOnRun) Trigger(other);
}

// Entries whose objects no longer exist are swept out along with the leaving one.
void EObjectTrigger::VX_OnObjectExit(Pellor::SceneObject* other) {
    std::erase_if(m_MapTriggerCache, [other](const Entry& e) { return e.object.Get() == other || !e.object.Get(); });
}

// Once the list is cleared, an object still inside is unknown until its next entry is reported,
// which then counts as a first one.
void EObjectTrigger::OnDisable() { m_MapTriggerCache.clear(); }

void EObjectTrigger::VX_OnPlay() { m_EventOnPlay.Invoke(); }

void EObjectTrigger::VX_OnRun(float) {
    if (m_MapTriggerCache.empty() || !(interval > 0)) return;
    // The triggers run scripts, which may make objects enter or leave: walk a copy.
    auto* keys = ListCache<Pellor::Ref<Pellor::SceneObject>>::Acquire();
    for (const Entry& e : m_MapTriggerCache) keys->push_back(e.object);
    for (const auto& k : *keys) {
        Pellor::SceneObject* o = k.Get();
        if (!o) continue;
        // Looked up afresh for each handle, because an earlier trigger in this walk may have
        // removed the entry or moved the storage.
        Entry* e = Find(o);
        if (!e) continue;
        float now = time();
        if (now - e->time < interval) continue;
        // Counting restarts from now, so lateness is not made up: with interval 1, a trigger due
        // at 1 but run at 1.3 is next due at 2.3, and a long stall yields one trigger.
        e->time = now;
        Trigger(o);
    }
    ListCache<Pellor::Ref<Pellor::SceneObject>>::Release(keys);
}

void EObjectTrigger::VX_VX_OnReset() { m_MapTriggerCache.clear(); }

void EObjectTrigger::Trigger(Pellor::SceneObject* other) {
    // The callers have already stamped the time, so a listed object that is inactive now waits a
    // further interval before VX_OnRun tries it again.
    if (!other || !other->activeInHierarchy()) return;
    if (!eTrigger.empty()) {
        MessageSystem* bus = MessageSystem::VX_GetInstance();
        bus->VX_BeginSend();
        bus->VX_PushParam(Pellor::Value(eTrigger));
        bus->VX_PushParam(Pellor::Value(Pellor::Ref<Pellor::Object>(sceneObject())));
        bus->VX_PushParam(Pellor::Value(Pellor::Ref<Pellor::Object>(other)));
        // Unset entries are still pushed, as nil, so that later parameters keep their argument
        // positions.
        for (const Pellor::Value& p : eParams) bus->VX_PushParam(p.isString() ? p : Pellor::Value());
        bus->VX_EndSend(DefineEvent::E_TRIGGER_CONTROLLER);
    }
    m_EventTrigger.Invoke();
    EffectServices::VX_Play(eSound);
}

void EObjectTrigger::Describe(Pellor::Class<EObjectTrigger>& c) {
    c.Base<EffectBase>()
        .Module("Varnix")
        .Hidden()
        .Authored("eTrigger", &EObjectTrigger::eTrigger)
        .Authored("eParams", &EObjectTrigger::eParams)
        .Authored("useFixedTime", &EObjectTrigger::useFixedTime)
        .Authored("interval", &EObjectTrigger::interval)
        .Authored("eSound", &EObjectTrigger::eSound)
        .Authored("triggerMask", &EObjectTrigger::triggerMask)
        .Authored("m_EventTrigger", &EObjectTrigger::m_EventTrigger)
        .Authored("m_EventOnPlay", &EObjectTrigger::m_EventOnPlay);
}
PELLOR_DEFINE_CLASS(EObjectTrigger)

}  // namespace Varnix
