// PhysicsWorld: the collision world behind the colliders. It keeps one collision object per
// enabled collider, brings them up to date with their transforms lazily (when a transform was
// written since the last look, before a query or a fixed step), answers the queries, holds the
// layer collision matrix, and finds trigger pairs in the fixed step's physics stage, delivering
// enter and exit to both objects' behaviours in its trigger-report stage. One per process,
// main thread only; colliders register themselves while enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace Pellor {

class Collider;
class CharacterController;
struct RaycastHit;

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Add(Collider* c);
    // Takes the collider out and forgets its trigger pairs, without an exit.
    void Remove(Collider* c);
    void MarkShapeDirty(Collider* c);
    // Brings the world up to date with transforms written since the last call.
    void Sync();
    size_t colliderCount() const;

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t mask, RaycastHit* nearest,
                 std::vector<RaycastHit>* all);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int32_t mask, RaycastHit& hit);
    void Overlap(bool sphere, Vector3 center, Vector3 halfExtents, Quaternion rotation, int32_t mask,
                 std::vector<Ref<Collider>>& out);

    // The controller's sweep: the nearest blocking surface on the way of its capsule from
    // `from` (the capsule's centre) along `direction` (unit) for `length`.
    struct SweepHit {
        Collider* collider = nullptr;
        float distance = 0;
        Vector3 point, normal;
    };
    bool SweepController(const CharacterController& cc, Vector3 from, Vector3 direction, float length, SweepHit& hit);
    // Before a move: what the controller's capsule already overlaps more deeply than
    // `depth` is passed through for the length of the move.
    void BeginMove(const CharacterController& cc, float depth);
    void EndMove();

    void SetIgnore(int a, int b, bool ignore);
    bool Ignores(int a, int b) const;

    // The fixed step's stages (public for tests that drive them by hand).
    void Step();
    void ReportTriggers();

private:
    PhysicsWorld();
    struct Impl;
    Impl* m;  // lives as long as the process
};

}  // namespace Pellor
