/*
 * Turns touches into physics rays and answers ray queries for scripts. While active, the update
 * either repeats the cast of a held press on a timer or, on a fresh touch, casts once; a hit on
 * that first cast starts the press when UsePress is on. The press flag and its timer are the state
 * these steps share, and losing the touch or pausing the application ends the press. The queries
 * keep nothing between calls: the simple ones cast one ray against one layer, while the reflecting
 * ones share a loop that fills a list of hits.
 */
#include "scene/event/RaycastManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/collections/Caches.h"
#include "core/input/DeviceInput.h"
#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "engine/device/Device.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/EventSystem.h"

namespace Varnix {

using Pellor::Physics;
using Pellor::Vector2;

Pellor::Camera* RaycastManager::MainCamera() { return Pellor::Camera::main(); }

// ---- touch casts ---------------------------------------------------------------------------------

bool RaycastManager::VX_Cast(Vector2 screen, bool began) {
    Pellor::Camera* cam = MainCamera();
    if (!cam) return false;
    // Only a touch that begins on a UI element belongs to the UI.
    if (began)
        if (Pellor::EventSystem* es = Pellor::EventSystem::current()) {
            // Repeat casts pass began as false unless touch 0 has just begun, so a finger that
            // slides onto a UI element during a press keeps casting.
            const auto& touches = Pellor::Device::Touches();
            if (!touches.empty() && es->IsPointerOverUI(touches[0].fingerId)) return false;
        }
    Pellor::Ray ray = cam->ScreenPointToRay(Vector3(screen.x, screen.y, 0));
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, Distance, Physics::kDefaultRaycastLayers)) return false;
    MessageSystem::VX_GetInstance()->VX_Send(
        DefineEvent::E_LUA, Pellor::ValueList{DefineLuaEvent::E_RAYCAST_HIT, Pellor::Traits<RaycastHit>::ToValue(hit)});
    return true;
}

void RaycastManager::VX_OnUpdate() {
    if (!IsActive) return;
    const auto& touches = Pellor::Device::Touches();
    if (m_IsPress && UsePress) {
        m_CurrentPressTime += GTime::RunDeltaTime();
        // Time beyond the interval is dropped: with 0.35 and frames of 0.1 the sum passes at the
        // fourth frame (0.4), restarts at 0, and the next cast comes four frames later. The result
        // of a repeat is ignored, so a miss does not end the press.
        if (m_CurrentPressTime >= PressInterval) {
            m_CurrentPressTime = 0;
            // Where touch 0 is now; with no touch 0 there is nothing to cast from.
            if (!touches.empty()) VX_Cast(touches[0].position, touches[0].phase == Pellor::TouchPhase::Began);
        }
        if (Pellor::Device::Touches().empty()) m_CurrentPressTime = 0;
    } else if (DeviceInput::VX_Down(0)) {
        if (VX_Cast(Pellor::Device::Touches()[0].position, true) && UsePress) {
            m_IsPress = true;
            m_CurrentPressTime = 0;
        }
    }
    // Runs after both branches, so the press ends in the frame that finds no touch, even if
    // UsePress was switched off meanwhile.
    if (!DeviceInput::HasTouch()) m_IsPress = false;
}

// A finger that stays down after this does not resume the repeats; that takes a new touch that
// hits.
void RaycastManager::VX_Reset() {
    m_CurrentPressTime = 0;
    m_IsPress = false;
}

void RaycastManager::OnApplicationPause(bool state) {
    if (state) VX_Reset();
}

void RaycastManager::IgnoreLayerCollision(int a, int b, bool v) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debugger::VX_Error(fmt::format("IgnoreLayerCollision[{0}][{1}]: layers are 0-31", a, b));
        return;
    }
    Physics::IgnoreLayerCollision(a, b, v);
}

// ---- queries ---------------------------------------------------------------------------------------

Pellor::SceneObject* RaycastManager::VX_GetRayHitScreenPoint(Vector3 screenPoint, float distance, int tarLayerMask) {
    Pellor::Camera* cam = MainCamera();
    if (!cam) return nullptr;
    Pellor::Ray ray = cam->ScreenPointToRay(screenPoint);
    RaycastHit hit;
    // LayerBit takes a layer number, not a mask: 8 gives the mask 256, and 0 gives 1, which is
    // layer 0 alone.
    if (!Physics::Raycast(ray.origin, ray.direction, hit, distance, LayerBit(tarLayerMask))) return nullptr;
    Pellor::Collider* c = hit.collider.Get();
    return c ? c->sceneObject() : nullptr;
}

Pellor::SceneObject* RaycastManager::VX_GetRayHitObject(Vector3 point, Vector3 forward, float distance,
                                                        int tarLayerMask) {
    RaycastHit hit;
    if (!Physics::Raycast(point, forward, hit, distance, LayerBit(tarLayerMask))) return nullptr;
    Pellor::Collider* c = hit.collider.Get();
    return c ? c->sceneObject() : nullptr;
}

// Measured from the start point to the hit. A miss returns 0, so callers cannot tell it from a hit
// at the start point itself.
float RaycastManager::VX_GetRayHitDistance(Vector3 point, Vector3 forward, float distance, int tarLayerMask) {
    RaycastHit hit;
    if (!Physics::Raycast(point, forward, hit, distance, LayerBit(tarLayerMask))) return 0;
    return Vector3::Distance(point, hit.point);
}

Pellor::Vector3 RaycastManager::VX_GetRayHitPoint(Vector3 point, Vector3 forward, float distance, int tarLayerMask) {
    RaycastHit hit;
    if (!Physics::Raycast(point, forward, hit, distance, LayerBit(tarLayerMask))) return {};
    return hit.point;
}

void RaycastManager::VX_GetRayHitReflex(Vector3 point, Vector3 forward, float distance, int tarLayerMask,
                                        int reflexTimes, std::vector<RaycastHit>& listTemp) {
    listTemp.clear();
    // Unlike in the single-ray queries, 0 is not layer 0 here. That layer alone can still be asked
    // for as 32, which LayerBit wraps to bit 0.
    const int mask = tarLayerMask == 0 ? Physics::kDefaultRaycastLayers : LayerBit(tarLayerMask);
    const int casts = std::min(reflexTimes, MAX_REFLEX_TIMES);
    Vector3 p = point, d = forward;
    // One more ray than bounces: reflexTimes 2 casts up to three, 0 casts one, and a negative
    // count leaves the list empty. Each ray gets the full distance anew, so the whole path can be
    // longer than that.
    for (int i = 0; i <= casts; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(p, d, hit, distance, mask)) break;
        listTemp.push_back(hit);
        // The ray starts again on the surface it hit, which it does not hit again.
        p = hit.point;
        Vector3 n = hit.normal;
        // Mirrors the direction at the surface: d (1,-1,0) on a floor with n (0,1,0) has dot -1,
        // so it becomes (1,1,0). With a unit normal the length stays the same.
        d = d - 2 * Vector3::Dot(n, d) * n;
    }
}

std::vector<Pellor::RaycastHit> RaycastManager::VX_GetRayHitReflex(Vector3 point, Vector3 forward, float distance,
                                                                   int tarLayerMask, int reflexTimes) {
    auto* hits = ListCache<RaycastHit>::Acquire();
    VX_GetRayHitReflex(point, forward, distance, tarLayerMask, reflexTimes, *hits);
    // The hits are copied out before the list goes back to the cache, after which it must not be
    // read.
    std::vector<RaycastHit> out(hits->begin(), hits->end());
    ListCache<RaycastHit>::Release(hits);
    return out;
}

// With no hit the result is just the start point. The open end of a last ray that hit nothing is
// not added.
std::vector<Pellor::Vector3> RaycastManager::VX_GetRayHitReflexPoints(Vector3 point, Vector3 forward, float distance,
                                                                      int tarLayerMask, int reflexTimes) {
    auto* hits = ListCache<RaycastHit>::Acquire();
    VX_GetRayHitReflex(point, forward, distance, tarLayerMask, reflexTimes, *hits);
    std::vector<Vector3> out;
    out.reserve(hits->size() + 1);
    out.push_back(point);
    for (const RaycastHit& h : *hits) out.push_back(h.point);
    ListCache<RaycastHit>::Release(hits);
    return out;
}

void RaycastManager::Describe(Pellor::Class<RaycastManager>& c) {
    using M = RaycastManager;
    c.Module("Varnix")
        .Implements<IOnUpdate, IOnApplicationPause>()
        .Field("IsActive", &M::IsActive)
        .Field("Distance", &M::Distance)
        .Field("PressInterval", &M::PressInterval)
        .Field("UsePress", &M::UsePress)
        .Method<&M::VX_GetInstance>("GetInstance")
        .Method<&M::VX_OnUpdate>("OnUpdate")
        .Method<&M::VX_Reset>("Reset")
        .Method<&M::OnApplicationPause>("OnApplicationPause")
        .Method<&M::IgnoreLayerCollision>("IgnoreLayerCollision")
        .Method<&M::VX_GetRayHitScreenPoint>("GetRayHitScreenPoint")
        .Method<&M::VX_GetRayHitObject>("GetRayHitObject")
        .Method<&M::VX_GetRayHitDistance>("GetRayHitDistance")
        .Method<&M::VX_GetRayHitPoint>("GetRayHitPoint")
        .Method<&M::ScriptGetRayHitReflex6>("GetRayHitReflex")
        .Method<&M::ScriptGetRayHitReflex5>("GetRayHitReflex")
        .Method<&M::VX_GetRayHitReflexPoints>("GetRayHitReflexPoints");
}
PELLOR_DEFINE_CLASS(RaycastManager)

}  // namespace Varnix
