/*
 * Casts the whole ray path in one go and then hands out its hits over time. Playing the Dip starts
 * a routine tied to that play's serial; it collects the hits of all legs, and for each one extends
 * the drawn line, chooses between a full hit and a bare effect, and pauses. Since scripts can act
 * during a report or a pause, the routine fetches the Dip again through its handle and serial
 * before it goes on. Rebound and pierce settings and counters travel in the text parameters.
 */
#include "scene/dip/DipRayController.h"

#include <algorithm>

#include "core/collections/Caches.h"
#include "core/frame/FrameHandle.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "scene/ULineRenderer.h"

namespace Varnix {

namespace {
// Every layer bit set except the one Dips sit on, so rays do not hit other Dips.
constexpr int32_t RAY_LAYERS = ~(1 << DipController::LAYER_IGORE_RAYCAST);

// Null when the collider or its object has gone or is being destroyed, which can happen between
// the cast and the moment a hit is worked off.
Pellor::SceneObject* HitObject(const Pellor::RaycastHit& hit) {
    Pellor::Collider* c = hit.collider.Get();
    if (!c || c->IsDestroying()) return nullptr;
    Pellor::SceneObject* o = c->sceneObject();
    return o && !o->IsDestroying() ? o : nullptr;
}

bool OnReflectingLayer(const Pellor::RaycastHit& hit) {
    Pellor::SceneObject* o = HitObject(hit);
    return o && o->layer() == DipController::LAYER_HIT_RAYCAST;
}

// The number of straight casts is one more than the rebounds: 2 gives 3 legs, -1 gives 1, and 100
// is cut to 32 and gives 33.
int32_t Legs(int32_t reflexTimes) { return std::clamp(reflexTimes, 0, DipRayController::MAX_REFLEX_TIMES) + 1; }
}  // namespace

void DipRayController::VX_OnStarted() {
    setActiveTrigger(false);  // a ray never hits by contact
    // The parameters are seeded from the fields here, and the routine reads the parameters, so a
    // script that changes "rebound_times" or "is_pierce" after the start and before the cast is
    // obeyed.
    VX_SetParam("use_rebound_times", 0);
    VX_SetParam("use_pierce_times", 0);
    VX_SetParam("is_pierce", isPierce);
    VX_SetParam("rebound_times", reboundTimes);
}

void DipRayController::VX_OnPlay(Pellor::SceneObject*, Pellor::Vector3, Pellor::Vector3 vecforward) {
    Pellor::Vector3 origin = position();
    Pellor::Vector3 forward = vecforward.normalized();
    // Zeroed again because a Dip can be replayed without a new start, and the counts belong to one
    // play.
    VX_SetParam("use_pierce_times", 0);
    VX_SetParam("use_rebound_times", 0);
    // The routine is static and gets the Dip as a checked handle, so it can outlast the Dip
    // without touching a dead object. The serial ties it to this play.
    m_RayRoutine = FrameHandle::VX_AddCoroutine(VX_IOnRayCastHit(this, m_PlaySerial, origin, forward), true);
}

void DipRayController::VX_OnColliderEnter(Pellor::SceneObject* hitObject, Pellor::Vector3 hitPoint) {
    // Anything that is not a member, null included, gets the effect but no hit message and no
    // follow-on Dip.
    if (hitObject && GHelper::VX_CheckStringMask("Monster;Player", hitObject->tag(), ';'))
        DipController::VX_OnColliderEnter(hitObject, hitPoint);
    else
        VX_PlayTriggerEffect(hitPoint);
}

Pellor::Routine DipRayController::VX_WaitFixedInterval() {
    for (int i = 0; i < 4; ++i) co_await Pellor::NextFixedStep{};
}

Pellor::Routine DipRayController::VX_IOnRayCastHit(Pellor::Ref<DipRayController> self, uint32_t serial,
                                                   Pellor::Vector3 sorPoint, Pellor::Vector3 vecforward) {
    // The routine's own lists: it outlives any one operation, so it borrows no scratch cache.
    std::vector<Pellor::RaycastHit> hits;
    std::vector<Pellor::Vector3> points;
    // Gives the Dip only while the same play runs. Ask again after each wait or report; a pointer
    // from before may be dead or belong to a new play.
    auto dip = [&]() -> DipRayController* {
        DipRayController* d = self.Get();
        return d && d->VX_IsSamePlay(serial) ? d : nullptr;
    };
    DipRayController* d = dip();
    if (!d) co_return;
    bool pierce = d->VX_GetBoolParam("is_pierce");
    int32_t n = d->VX_GetIntParam("rebound_times");
    // All legs are cast now, so an object that moves during the pauses is still hit at the point
    // found here.
    if (pierce)
        d->VX_GetRayAllHitReflex(sorPoint, vecforward, RAY_DISTANCE, n, hits);
    else
        d->VX_GetRayHitReflex(sorPoint, vecforward, RAY_DISTANCE, n, hits);
    Pellor::Vector3 last = sorPoint;
    d->VX_ClearChain();
    for (const Pellor::RaycastHit& hit : hits) {
        if (!(d = dip())) co_return;
        Pellor::SceneObject* obj = HitObject(hit);
        if (!obj) continue;  // gone while the routine waited
        // A piercing ray adds a leg to the line only where it bends; otherwise each hit ends a
        // leg. Points are stored in pairs, so a path from A over B to C becomes A, B, B, C.
        bool reflect = obj->layer() == LAYER_HIT_RAYCAST;
        if (reflect || !pierce) {
            points.push_back(last);
            points.push_back(hit.point);
            last = hit.point;
            d->VX_SetChain(points);
            if (reflect) d->VX_SetParam("use_rebound_times", d->VX_GetIntParam("use_rebound_times") + 1);
        }
        const std::string tag = obj->tag();
        Pellor::SceneObject* owner = d->getOwer();
        // An empty triggerMask lets all tags through; otherwise a tag missing from it gets the
        // effect only.
        if (!d->triggerMask.empty() && !GHelper::VX_CheckStringMask(d->triggerMask, tag, ';')) {
            d->VX_PlayTriggerEffect(hit.point);
        } else if (!owner || owner->tag() == tag) {
            d->VX_PlayTriggerEffect(hit.point);
        } else if (!d->VX_CheckMaskTriggerObject(obj)) {
            d->VX_OnColliderEnter(obj, hit.point);
            // The report may have ended the play, so the Dip is fetched again before counting. If
            // that gives null, the loop's first check ends the routine after the pause.
            if (pierce && (d = dip())) d->VX_SetParam("use_pierce_times", d->VX_GetIntParam("use_pierce_times") + 1);
        } else {
            continue;  // excluded: no pause
        }
        co_await VX_WaitFixedInterval();
    }
    co_await Pellor::NextFrame{};
}

void DipRayController::VX_GetRayHitReflex(Pellor::Vector3 point, Pellor::Vector3 forward, float distance,
                                          int32_t reflexTimes, std::vector<Pellor::RaycastHit>& listTemp) {
    listTemp.clear();
    // Each leg has the full distance to itself. The path ends at a miss, at a surface that does
    // not reflect, or when the legs are used up.
    for (int32_t leg = Legs(reflexTimes); leg > 0; --leg) {
        Pellor::RaycastHit hit;
        if (!Pellor::Physics::Raycast(point, forward, hit, distance, RAY_LAYERS)) return;
        listTemp.push_back(hit);
        if (!OnReflectingLayer(hit)) return;
        point = hit.point;
        // Mirrors the direction at the surface: (0.6, 0, 0.8) against the normal (0, 0, -1)
        // becomes (0.6, 0, -0.8).
        forward = Pellor::Vector3::Reflect(forward, hit.normal);
    }
}

void DipRayController::VX_GetRayAllHitReflex(Pellor::Vector3 point, Pellor::Vector3 forward, float distance,
                                             int32_t reflexTimes, std::vector<Pellor::RaycastHit>& listTemp) {
    listTemp.clear();
    auto& leg = *ListCache<Pellor::RaycastHit>::Acquire();
    for (int32_t legs = Legs(reflexTimes); legs > 0; --legs) {
        // Leaves by break, not return, so that the borrowed list is released below.
        if (Pellor::Physics::RaycastAll(point, forward, leg, distance, RAY_LAYERS) == 0) break;
        // Sorting must come before the walk: it stops at the nearest reflecting surface, and hits
        // behind that are dropped because the ray has turned away.
        VX_SortRayHits(leg);
        const Pellor::RaycastHit* reflector = nullptr;
        for (const Pellor::RaycastHit& hit : leg) {
            listTemp.push_back(hit);
            if (OnReflectingLayer(hit)) {
                // Points into leg, so it has to be read before the next cast refills that list.
                reflector = &hit;
                break;
            }
        }
        if (!reflector) break;
        point = reflector->point;
        forward = Pellor::Vector3::Reflect(forward, reflector->normal);
    }
    ListCache<Pellor::RaycastHit>::Release(&leg);
}

void DipRayController::VX_SortRayHits(std::vector<Pellor::RaycastHit>& array) {
    // An insertion sort: distances 7, 3, 5 become 3, 7, 5 and then 3, 5, 7. The strict comparison
    // is what keeps equal distances in order.
    for (size_t i = 1; i < array.size(); ++i) {
        Pellor::RaycastHit h = array[i];
        size_t j = i;
        for (; j > 0 && array[j - 1].distance > h.distance; --j) array[j] = array[j - 1];
        array[j] = h;
    }
}

void DipRayController::VX_SetChain(Pellor::Vector3 from, Pellor::Vector3 to) {
    // Writes only the first two positions of each line; lines that are gone are skipped.
    for (const auto& r : m_Chains) {
        ULineRenderer* line = r.Get();
        if (!line || line->IsDestroying()) continue;
        line->VX_SetPosition(0, from);
        line->VX_SetPosition(1, to);
    }
}

void DipRayController::VX_SetChain(const std::vector<Pellor::Vector3>& positions) {
    for (const auto& r : m_Chains) {
        ULineRenderer* line = r.Get();
        if (!line || line->IsDestroying()) continue;
        line->VX_SetPositions(positions);
    }
}

void DipRayController::VX_ClearChain() {
    for (const auto& r : m_Chains) {
        ULineRenderer* line = r.Get();
        if (line && !line->IsDestroying()) line->VX_Clear();
    }
}

void DipRayController::Describe(Pellor::Class<DipRayController>& c) {
    using Self = DipRayController;
    using V = Pellor::Vector3;
    c.Base<DipController>()
        .Module("Varnix")
        .Field("isPierce", &Self::isPierce)
        .Field("reboundTimes", &Self::reboundTimes)
        .Authored("m_Chains", &Self::m_Chains)
        .Property<&Self::chains>("chains")
        .Property<&Self::useReboundTimes>("useReboundTimes")
        .Property<&Self::usePierceTimes>("usePierceTimes")
        .Method<static_cast<void (Self::*)(V, V)>(&Self::VX_SetChain)>("SetChain")
        .Method<static_cast<void (Self::*)(const std::vector<V>&)>(&Self::VX_SetChain)>("SetChain")
        .Method<&Self::VX_GetRayHitReflex>("GetRayHitReflex")
        .Method<&Self::VX_GetRayAllHitReflex>("GetRayAllHitReflex");
}
PELLOR_DEFINE_CLASS(DipRayController)

}  // namespace Varnix
