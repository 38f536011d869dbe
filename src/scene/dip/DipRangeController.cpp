/*
 * Turns trigger contacts into hits on members, for an area that repeats them and an explosion that
 * does not. The area keeps a record per member with the time of its last hit on its own clock, and
 * its run step reports again those whose interval has passed. The explosion keeps a plain list of
 * members already hit. Both record a member before reporting it, because the report can run
 * scripts that change these lists or end the play.
 */
#include "scene/dip/DipRangeController.h"

#include <algorithm>

#include "core/collections/Caches.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "scene/fx/FXManager.h"

namespace Varnix {

namespace {
// Treats an object whose destruction has begun like one already gone, so callers need a single
// null test.
Pellor::SceneObject* Live(const Pellor::Ref<Pellor::SceneObject>& r) {
    Pellor::SceneObject* o = r.Get();
    return o && !o->IsDestroying() ? o : nullptr;
}

bool IsMember(Pellor::SceneObject* o) { return o && GHelper::VX_CheckStringMask("Monster;Player", o->tag(), ';'); }

// Where a member is hit: under it, at the area's height.
Pellor::Vector3 HitPointOf(Pellor::SceneObject* member, float y) {
    Pellor::Vector3 p = member->transform()->position();
    return Pellor::Vector3{p.x, y, p.z};
}

// Copies position and angles from the target. When it is unset or gone, nothing moves and the Dip
// stays at its last place.
void Follow(EntityObject* self, const Pellor::Ref<Pellor::SceneObject>& target) {
    if (Pellor::SceneObject* t = Live(target)) {
        self->setPosition(t->transform()->position());
        self->setEuler(t->transform()->eulerAngles());
    }
}
}  // namespace

// ---- the area -------------------------------------------------------------------------------

void DipRangeController::VX_AttachTo(Pellor::SceneObject* atarget) {
    m_AttachTarget = atarget;
    Follow(this, m_AttachTarget);
}

void DipRangeController::VX_UpdateAttach() { Follow(this, m_AttachTarget); }

void DipRangeController::VX_OnPlay(Pellor::SceneObject*, Pellor::Vector3, Pellor::Vector3 vecforward) {
    if (fixEulerOnPlay) VX_FaceForward(vecforward);
}

DipRangeController::Member* DipRangeController::Find(Pellor::SceneObject* obj) {
    // Members are compared by handle. The pointer returned is good only until the list next
    // changes, so it must not be kept across a hit report.
    Pellor::Ref<Pellor::SceneObject> r(obj);
    for (Member& m : m_MapTriggerCache)
        if (m.object == r) return &m;
    return nullptr;
}

void DipRangeController::VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {
    if (!IsMember(hitObject)) return;
    // A new member is stamped with the current time, so its first repeat comes a full interval
    // after this hit. A repeat from the run step also passes through here and finds its record, so
    // it adds no second one.
    if (!Find(hitObject)) m_MapTriggerCache.push_back(Member{hitObject, m_ExistTime});
    DipController::VX_OnColliderEnter(hitObject, HitPointOf(hitObject, hitPoint.y));
}

void DipRangeController::VX_OnColliderExit(Pellor::SceneObject* hitObject, Pellor::Vector3) {
    Pellor::Ref<Pellor::SceneObject> r(hitObject);
    // With the record gone, a member that comes back counts as new and is hit at once.
    std::erase_if(m_MapTriggerCache, [&](const Member& m) { return m.object == r; });
}

void DipRangeController::VX_OnRun(float dtime) {
    m_ExistTime += dtime;
    // A member destroyed or deactivated inside gets no exit report: it leaves here.
    std::erase_if(m_MapTriggerCache, [](const Member& m) {
        Pellor::SceneObject* o = Live(m.object);
        return !o || !o->activeInHierarchy();
    });
    // An interval of 0 or less leaves only the hit at entry.
    if (!m_MapTriggerCache.empty() && interval > 0) {
        uint32_t serial = m_PlaySerial;
        auto& snapshot = *ListCache<Pellor::Ref<Pellor::SceneObject>>::Acquire();
        // The walk goes over a copy because a report can add or erase members, which would
        // invalidate an iteration over the list itself.
        for (const Member& m : m_MapTriggerCache) snapshot.push_back(m.object);
        for (const auto& ref : snapshot) {
            // A handler may have stopped, replayed or pooled the area, or moved its members.
            if (!VX_IsSamePlay(serial)) break;
            Pellor::SceneObject* o = Live(ref);
            Member* m = o && o->activeInHierarchy() ? Find(o) : nullptr;
            // With interval 0.5, a member last hit at 1.2 is due at the first step where the clock
            // has reached 1.7. Missed time is not made up: a long step gives one hit, not several.
            if (!m || m_ExistTime - m->time < interval) continue;
            // Stamped before the report, since m may point at a moved or erased record afterwards.
            m->time = m_ExistTime;
            VX_OnColliderEnter(o, HitPointOf(o, position().y));
        }
        // Also reached by the break above, so the borrowed list goes back to its cache when the
        // play ends midway.
        ListCache<Pellor::Ref<Pellor::SceneObject>>::Release(&snapshot);
    }
    if (!IsDestroying()) VX_UpdateAttach();
}

void DipRangeController::OnDisable() {
    DipController::OnDisable();
    m_MapTriggerCache.clear();
}

void DipRangeController::VX_OnReset() {
    DipController::VX_OnReset();
    // Records and clock have to be reset together: a record stamped 8 against a clock back at 0
    // would give -8, and its member would not be hit again until the clock had caught up.
    m_MapTriggerCache.clear();
    m_ExistTime = 0;
    m_AttachTarget = nullptr;
}

void DipRangeController::Describe(Pellor::Class<DipRangeController>& c) {
    using Self = DipRangeController;
    c.Base<DipController>()
        .Module("Varnix")
        .Field("interval", &Self::interval)
        .Field("fixEulerOnPlay", &Self::fixEulerOnPlay)
        .Method<&Self::VX_AttachTo>("AttachTo")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(DipRangeController)

// ---- the explosion --------------------------------------------------------------------------

void DipExplodeController::AttachTo(Pellor::SceneObject* atarget) {
    m_AttachTarget = atarget;
    Follow(this, m_AttachTarget);
}

void DipExplodeController::UpdateAttach() { Follow(this, m_AttachTarget); }

void DipExplodeController::VX_OnPlay(Pellor::SceneObject* tar, Pellor::Vector3 tarPos, Pellor::Vector3 vecforward) {
    DipController::VX_OnPlay(tar, tarPos, vecforward);
    m_MapTriggerCache.clear();  // once per play
    if (delay > 0) {
        // The collider stays off until the run step has counted the delay. The flag tells the
        // reset that this switch-off is still pending.
        setActiveTrigger(false);
        m_DelayedOff = true;
        m_TickDelay = 0;
    } else {
        FXManager::VX_GetInstance()->VX_Play(explodeEffect, position());
    }
}

void DipExplodeController::VX_OnRun(float dtime) {
    if (delay > 0) {
        m_TickDelay += dtime;
        // The collider state makes this happen once: after it is switched on, later steps fail the
        // second test. With delay 0.5 and steps of 0.25 the second step sets off the blast.
        if (m_TickDelay >= delay && !activeTrigger()) {
            setActiveTrigger(true);
            m_DelayedOff = false;
            FXManager::VX_GetInstance()->VX_Play(explodeEffect, position());
        }
    }
    if (!IsDestroying()) UpdateAttach();
}

void DipExplodeController::VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {
    if (!IsMember(hitObject)) return;
    Pellor::Ref<Pellor::SceneObject> r(hitObject);
    // The list is not emptied when a member leaves, so walking out and back in during one play
    // brings no second hit.
    if (std::find(m_MapTriggerCache.begin(), m_MapTriggerCache.end(), r) != m_MapTriggerCache.end()) return;
    m_MapTriggerCache.push_back(r);
    DipController::VX_OnColliderEnter(hitObject, HitPointOf(hitObject, hitPoint.y));
}

void DipExplodeController::VX_OnReset() {
    DipController::VX_OnReset();
    m_MapTriggerCache.clear();
    m_TickDelay = 0;
    m_AttachTarget = nullptr;
    // A blast pooled before its delay ended would otherwise come back without a collider.
    if (m_DelayedOff) setActiveTrigger(true);
    m_DelayedOff = false;
}

void DipExplodeController::Describe(Pellor::Class<DipExplodeController>& c) {
    using Self = DipExplodeController;
    c.Base<DipController>()
        .Module("Varnix")
        .Field("delay", &Self::delay)
        .Field("explodeEffect", &Self::explodeEffect)
        .Method<&Self::AttachTo>("AttachTo")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(DipExplodeController)

void DipLineController::Describe(Pellor::Class<DipLineController>& c) { c.Base<DipController>().Module("Varnix"); }
PELLOR_DEFINE_CLASS(DipLineController)

}  // namespace Varnix
