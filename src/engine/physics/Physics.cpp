/*
 * Passes ray, sphere-sweep, overlap and layer-matrix calls on to the single PhysicsWorld, and
 * wraps them a second time in forms that scripts can call. The C++ forms fill a hit or list that
 * the caller supplies; the script forms make that storage themselves and hand back a value, nil or
 * a list. A short script form fills in the missing distance or mask and calls the longest one,
 * which goes through the C++ form, so both sides follow the same rules. Nothing is stored here:
 * colliders and the layer matrix live in the world.
 */
#include "engine/physics/Physics.h"

#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Pellor {

// The null list puts the world in nearest-hit mode. `hit` is written only when a collider is
// found, so after false it still holds what the caller had in it.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, &hit, nullptr);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                        int32_t layerMask) {
    // The world empties `hits` before it checks the ray, so a NaN distance or zero direction gives
    // 0 and not the hits of an earlier call.
    PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, nullptr, &hits);
    return static_cast<int>(hits.size());
}

// `hit.distance` is how far the sphere's centre travelled, not the distance from `origin` to the
// contact point. A negative radius is not refused as in OverlapSphere: it is held to 0 and swept
// as a tiny sphere.
bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int32_t layerMask) {
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, layerMask, hit);
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Ref<Collider>>& out, int32_t layerMask) {
    // Overlap takes the absolute value of its extents, so without this test a radius of -2 would
    // search as 2.
    if (std::isnan(radius) || radius < 0) {
        out.clear();
        return 0;
    }
    // For a sphere the world takes the radius from x alone.
    PhysicsWorld::Get().Overlap(true, center, {radius, radius, radius}, Quaternion{}, layerMask, out);
    return static_cast<int>(out.size());
}

// The sign of a half extent does not matter: (-1, 2, 3) searches the same box as (1, 2, 3). The
// orientation need not be of unit length, as the world normalises it.
int Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, std::vector<Ref<Collider>>& out,
                        int32_t layerMask) {
    PhysicsWorld::Get().Overlap(false, center, halfExtents, orientation, layerMask, out);
    return static_cast<int>(out.size());
}

// Set for both orders of the pair, and looked at for triggers and controllers only; rays, sphere
// casts and overlaps go by their mask. A layer outside 0-31 logs an error and changes nothing.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Get().SetIgnore(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return PhysicsWorld::Get().Ignores(layer1, layer2); }

// ---- the scripts' forms ----------------------------------------------------------------------------

namespace {
Value HitOrNil(bool found, const RaycastHit& hit) { return found ? Traits<RaycastHit>::ToValue(hit) : Value(); }

// Leaves out references that no longer resolve. The pointers returned do not keep track of their
// colliders, so they should be used at once and not stored.
std::vector<Collider*> Plain(const std::vector<Ref<Collider>>& refs) {
    std::vector<Collider*> out;
    out.reserve(refs.size());
    for (const Ref<Collider>& r : refs)
        if (Collider* c = r.Get()) out.push_back(c);
    return out;
}
}  // namespace

// Default arguments are lost when a function is bound by its address, so each argument count needs
// a function of its own.
Value Physics::ScriptRaycast2(Vector3 origin, Vector3 direction) {
    return ScriptRaycast4(origin, direction, kInfinity, kDefaultRaycastLayers);
}
Value Physics::ScriptRaycast3(Vector3 origin, Vector3 direction, float maxDistance) {
    return ScriptRaycast4(origin, direction, maxDistance, kDefaultRaycastLayers);
}
// Bit n of the mask stands for layer n: 1 << 8 = 256 meets layer 8 alone, and the default ~(1 <<
// 2) = -5 meets all but layer 2.
Value Physics::ScriptRaycast4(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask) {
    RaycastHit hit;
    bool found = Raycast(origin, direction, hit, maxDistance, layerMask);
    return HitOrNil(found, hit);
}
std::vector<RaycastHit> Physics::ScriptRaycastAll2(Vector3 origin, Vector3 direction) {
    return ScriptRaycastAll4(origin, direction, kInfinity, kDefaultRaycastLayers);
}
std::vector<RaycastHit> Physics::ScriptRaycastAll3(Vector3 origin, Vector3 direction, float maxDistance) {
    return ScriptRaycastAll4(origin, direction, maxDistance, kDefaultRaycastLayers);
}
// A miss gives an empty list here, where the single-hit forms give nil.
std::vector<RaycastHit> Physics::ScriptRaycastAll4(Vector3 origin, Vector3 direction, float maxDistance,
                                                   int32_t layerMask) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask);
    return hits;
}
Value Physics::ScriptSphereCast4(Vector3 origin, float radius, Vector3 direction, float maxDistance) {
    return ScriptSphereCast5(origin, radius, direction, maxDistance, kDefaultRaycastLayers);
}
Value Physics::ScriptSphereCast5(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                 int32_t layerMask) {
    RaycastHit hit;
    bool found = SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
    return HitOrNil(found, hit);
}
std::vector<Collider*> Physics::ScriptOverlapSphere2(Vector3 center, float radius) {
    return ScriptOverlapSphere3(center, radius, kDefaultRaycastLayers);
}
std::vector<Collider*> Physics::ScriptOverlapSphere3(Vector3 center, float radius, int32_t layerMask) {
    std::vector<Ref<Collider>> refs;
    OverlapSphere(center, radius, refs, layerMask);
    return Plain(refs);
}
std::vector<Collider*> Physics::ScriptOverlapBox3(Vector3 center, Vector3 halfExtents, Quaternion orientation) {
    return ScriptOverlapBox4(center, halfExtents, orientation, kDefaultRaycastLayers);
}
std::vector<Collider*> Physics::ScriptOverlapBox4(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                  int32_t layerMask) {
    std::vector<Ref<Collider>> refs;
    OverlapBox(center, halfExtents, orientation, refs, layerMask);
    return Plain(refs);
}
// Can only switch the pair off; turning it on again takes the three-argument form with false.
void Physics::ScriptIgnoreLayerCollision2(int layer1, int layer2) { IgnoreLayerCollision(layer1, layer2, true); }

void RaycastHit::Describe(Record<RaycastHit>& r) {
    r.Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Field("collider", &RaycastHit::collider)
        .Field("transform", &RaycastHit::transform);
}
PELLOR_DEFINE_RECORD(RaycastHit)

void Physics::Describe(Class<Physics>& c) {
    using P = Physics;
    // Forms that share a name differ in their number of parameters; keep it so when adding one, so
    // that the argument count tells them apart.
    c.Method<&P::ScriptRaycast2>("Raycast")
        .Method<&P::ScriptRaycast3>("Raycast")
        .Method<&P::ScriptRaycast4>("Raycast")
        .Method<&P::ScriptRaycastAll2>("RaycastAll")
        .Method<&P::ScriptRaycastAll3>("RaycastAll")
        .Method<&P::ScriptRaycastAll4>("RaycastAll")
        .Method<&P::ScriptSphereCast4>("SphereCast")
        .Method<&P::ScriptSphereCast5>("SphereCast")
        .Method<&P::ScriptOverlapSphere2>("OverlapSphere")
        .Method<&P::ScriptOverlapSphere3>("OverlapSphere")
        .Method<&P::ScriptOverlapBox3>("OverlapBox")
        .Method<&P::ScriptOverlapBox4>("OverlapBox")
        .Method<&P::ScriptIgnoreLayerCollision2>("IgnoreLayerCollision")
        .Method<&P::IgnoreLayerCollision>("IgnoreLayerCollision")
        .Method<&P::GetIgnoreLayerCollision>("GetIgnoreLayerCollision");
}
PELLOR_DEFINE_CLASS(Physics)

}  // namespace Pellor
