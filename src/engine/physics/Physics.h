// Physics: the queries of the collision world for scripts and the framework (rays, a sphere
// sweep, overlaps) and the 32 x 32 layer collision matrix, plus RaycastHit, the record a ray
// reports. Rays see what was written to transforms in the same frame. The default mask is
// every layer but 2; triggers are hit; a zero direction hits nothing; a ray that starts on or
// inside a collider does not hit it, so a reflection may restart exactly at the hit point.
// A static class.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Transform> transform;  // the collider's
    PELLOR_RECORD(RaycastHit)
};

class Physics {
    PELLOR_INTERFACE(Physics)
public:
    static constexpr int32_t kIgnoreRaycastLayer = 2;
    static constexpr int32_t kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int32_t kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit within `maxDistance` on the layers of `layerMask`.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers);
    // Every collider on the ray, one hit each, nearest first; returns their number.
    static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                          float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers);
    // A sphere swept along the ray; what it overlaps at the start is not hit.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers);
    // The colliders that overlap the sphere or the box; returns their number.
    static int OverlapSphere(Vector3 center, float radius, std::vector<Ref<Collider>>& out,
                             int32_t layerMask = kDefaultRaycastLayers);
    static int OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, std::vector<Ref<Collider>>& out,
                          int32_t layerMask = kDefaultRaycastLayers);

    // Whether colliders of the two layers meet (triggers and controllers); layers 0-31.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // The scripts' forms: a hit or nil, lists of hits and of colliders.
    static Value ScriptRaycast2(Vector3 origin, Vector3 direction);
    static Value ScriptRaycast3(Vector3 origin, Vector3 direction, float maxDistance);
    static Value ScriptRaycast4(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask);
    static std::vector<RaycastHit> ScriptRaycastAll2(Vector3 origin, Vector3 direction);
    static std::vector<RaycastHit> ScriptRaycastAll3(Vector3 origin, Vector3 direction, float maxDistance);
    static std::vector<RaycastHit> ScriptRaycastAll4(Vector3 origin, Vector3 direction, float maxDistance,
                                                     int32_t layerMask);
    static Value ScriptSphereCast4(Vector3 origin, float radius, Vector3 direction, float maxDistance);
    static Value ScriptSphereCast5(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                   int32_t layerMask);
    static std::vector<Collider*> ScriptOverlapSphere2(Vector3 center, float radius);
    static std::vector<Collider*> ScriptOverlapSphere3(Vector3 center, float radius, int32_t layerMask);
    static std::vector<Collider*> ScriptOverlapBox3(Vector3 center, Vector3 halfExtents, Quaternion orientation);
    static std::vector<Collider*> ScriptOverlapBox4(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                    int32_t layerMask);
    static void ScriptIgnoreLayerCollision2(int layer1, int layer2);
};

}  // namespace Pellor
