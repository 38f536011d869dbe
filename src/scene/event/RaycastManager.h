// RaycastManager: manager #16. Casts a ray from the main camera under a new touch each
// frame (and, while a touch that hit stays down, again every PressInterval seconds of logic
// time) and sends each hit as message 3 (E_LUA) with "E_RAYCAST_HIT" and the hit record.
// Silent until a script sets IsActive. It also answers the scripts' ray queries, among
// them rays that reflect off what they hit. Layer numbers of the queries name one layer
// (taken modulo 32). Main thread only.
#pragma once

#include <vector>

#include "core/frame/HandleSingleton.h"
#include "engine/math/Vector.h"
#include "engine/physics/Physics.h"

namespace Pellor {
class Camera;
class SceneObject;
}  // namespace Pellor

namespace Varnix {

class RaycastManager : public HandleSingleton<RaycastManager>, public IOnUpdate, public IOnApplicationPause {
    PELLOR_CLASS(RaycastManager)
public:
    using Vector3 = Pellor::Vector3;
    using RaycastHit = Pellor::RaycastHit;

    // A reflected ray bounces at most this many times, whatever it is asked for: two facing
    // walls would otherwise keep it going without end.
    static constexpr int MAX_REFLEX_TIMES = 1024;

    bool IsActive = false;
    float Distance = 1000;
    float PressInterval = 0.35f;
    bool UsePress = true;

    void VX_OnUpdate() override;
    void VX_Reset();
    void OnApplicationPause(bool state) override;

    // Layers 0-31; others are refused with an error.
    void IgnoreLayerCollision(int a, int b, bool v);

    Pellor::SceneObject* VX_GetRayHitScreenPoint(Vector3 screenPoint, float distance, int tarLayerMask);
    Pellor::SceneObject* VX_GetRayHitObject(Vector3 point, Vector3 forward, float distance, int tarLayerMask);
    float VX_GetRayHitDistance(Vector3 point, Vector3 forward, float distance, int tarLayerMask);
    Vector3 VX_GetRayHitPoint(Vector3 point, Vector3 forward, float distance, int tarLayerMask);
    // Fills the list with the hits of a ray that reflects off each one, at most
    // reflexTimes + 1 of them; layer 0 stands for the default layers here.
    void VX_GetRayHitReflex(Vector3 point, Vector3 forward, float distance, int tarLayerMask, int reflexTimes,
                            std::vector<RaycastHit>& listTemp);
    std::vector<RaycastHit> VX_GetRayHitReflex(Vector3 point, Vector3 forward, float distance, int tarLayerMask,
                                               int reflexTimes);
    // The start point, then every hit point in order.
    std::vector<Vector3> VX_GetRayHitReflexPoints(Vector3 point, Vector3 forward, float distance, int tarLayerMask,
                                                  int reflexTimes);

    bool isPress() const { return m_IsPress; }

    // The scene's main camera: the first enabled camera tagged "MainCamera", depth first.
    static Pellor::Camera* MainCamera();

private:
    friend class HandleSingleton<RaycastManager>;
    RaycastManager() = default;

    static int LayerBit(int tarLayerMask) {
        return static_cast<int>(1u << (static_cast<unsigned>(tarLayerMask) & 31u));
    }
    // One touch cast at a screen position; true when it hit.
    bool VX_Cast(Pellor::Vector2 screen, bool began);
    // The script forms of the list query, in place.
    void ScriptGetRayHitReflex6(Vector3 point, Vector3 forward, float distance, int tarLayerMask, int reflexTimes,
                                std::vector<RaycastHit>& listTemp) {
        VX_GetRayHitReflex(point, forward, distance, tarLayerMask, reflexTimes, listTemp);
    }
    std::vector<RaycastHit> ScriptGetRayHitReflex5(Vector3 point, Vector3 forward, float distance, int tarLayerMask,
                                                   int reflexTimes) {
        return VX_GetRayHitReflex(point, forward, distance, tarLayerMask, reflexTimes);
    }

    bool m_IsPress = false;
    float m_CurrentPressTime = 0;
};

}  // namespace Varnix
