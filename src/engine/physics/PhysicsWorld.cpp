#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SpatialHash.h"

namespace Pellor {

namespace {

// Bullet's allocations go through operator new, so that they are counted with ours.
// Bullet allocates its tree nodes one at a time as moving objects pass between its trees,
// so a busy world would allocate every step. Small blocks are recycled instead: the pool
// grows to the most ever in use and then serves every request from its free list. A block
// is marked in a header before it with whether it is one of the pool's.
constexpr size_t kSmallBlock = 128, kBlockHeader = 16;
std::mutex g_BlockLock;
void* g_FreeBlocks = nullptr;  // linked through each free block's first bytes

void* BulletAlloc(size_t n) {
    bool small = n <= kSmallBlock;
    if (small) {
        std::lock_guard lock(g_BlockLock);
        if (void* p = g_FreeBlocks) {
            g_FreeBlocks = *static_cast<void**>(p);
            return p;
        }
    }
    auto* b = static_cast<char*>(::operator new((small ? kSmallBlock : n) + kBlockHeader));
    *reinterpret_cast<size_t*>(b) = small ? 1 : 0;
    return b + kBlockHeader;
}

void BulletFree(void* p) {
    if (!p) return;
    char* b = static_cast<char*>(p) - kBlockHeader;
    if (*reinterpret_cast<size_t*>(b) == 0) {
        ::operator delete(b);
        return;
    }
    std::lock_guard lock(g_BlockLock);
    *static_cast<void**>(p) = g_FreeBlocks;
    g_FreeBlocks = p;
}

// The colliders in the world by their transforms, for the moved ones: an open-addressed table
// of each transform's first collider, the others chained through the colliders. A table read
// touches one or two cache lines where a node-based map would chase three pointers.
class WatchTable {
public:
    Collider* First(const Transform* t) const {
        if (m_Slots.empty()) return nullptr;
        for (size_t i = Home(t);; i = (i + 1) & m_Mask) {
            if (m_Slots[i].t == t) return m_Slots[i].first;
            if (!m_Slots[i].t) return nullptr;
        }
    }
    void Add(const Transform* t, Collider* c) {
        if ((m_Count + 1) * 2 > m_Slots.size()) Grow();
        size_t i = Home(t);
        while (m_Slots[i].t && m_Slots[i].t != t) i = (i + 1) & m_Mask;
        if (!m_Slots[i].t) {
            m_Slots[i].t = t;
            m_Slots[i].first = nullptr;
            ++m_Count;
        }
        c->m_NextOnTransform = m_Slots[i].first;
        m_Slots[i].first = c;
    }
    void Remove(const Transform* t, Collider* c) {
        if (m_Slots.empty()) return;
        size_t i = Home(t);
        while (m_Slots[i].t != t) {
            if (!m_Slots[i].t) return;
            i = (i + 1) & m_Mask;
        }
        for (Collider** p = &m_Slots[i].first; *p; p = &(*p)->m_NextOnTransform)
            if (*p == c) {
                *p = c->m_NextOnTransform;
                break;
            }
        c->m_NextOnTransform = nullptr;
        if (m_Slots[i].first) return;
        // The last one: empty the slot and move back the entries of the run after it that
        // would no longer be found past the gap.
        m_Slots[i] = {};
        --m_Count;
        for (size_t j = (i + 1) & m_Mask; m_Slots[j].t; j = (j + 1) & m_Mask) {
            size_t home = Home(m_Slots[j].t);
            if (((j - home) & m_Mask) >= ((j - i) & m_Mask)) {
                m_Slots[i] = m_Slots[j];
                m_Slots[j] = {};
                i = j;
            }
        }
    }

private:
    struct Slot {
        const Transform* t = nullptr;
        Collider* first = nullptr;
    };
    size_t Home(const Transform* t) const {
        uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & m_Mask;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(m_Slots);
        m_Slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        m_Mask = m_Slots.size() - 1;
        for (const Slot& s : old) {
            if (!s.t) continue;
            size_t i = Home(s.t);
            while (m_Slots[i].t) i = (i + 1) & m_Mask;
            m_Slots[i] = s;
        }
    }
    std::vector<Slot> m_Slots;
    size_t m_Mask = 0;
    size_t m_Count = 0;
};

// How close to a surface a ray's origin counts as on it: a reflection restarts from a hit
// point that float rounding may put a hair inside or outside.
float OnSurfaceTolerance(Vector3 p) {
    float m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), 1.0f});
    return 1e-4f * m;
}

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Vx(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

Vector3 AxisOf(const ColliderShape& s) {
    Vector3 a = s.axis == 0 ? Vector3{1, 0, 0} : s.axis == 2 ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    return s.rotation * a;
}

// Entry distance of a ray (unit direction) into a sphere it starts outside of; < 0 for none.
float RaySphere(Vector3 o, Vector3 d, Vector3 c, float r) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = Vector3::Dot(m, m) - r * r;
    if (b > 0 && cc > 0) return -1;
    float disc = b * b - cc;
    if (disc < 0) return -1;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// The ray against one shape. The origin on or inside the shape is no hit.
bool RayShape(const ColliderShape& s, Vector3 o, Vector3 d, float& t, Vector3& normal) {
    float tol = OnSurfaceTolerance(o);
    switch (s.kind) {
        case ColliderShape::Sphere: {
            if ((o - s.center).magnitude() <= s.radius + tol) return false;
            t = RaySphere(o, d, s.center, s.radius);
            if (t < 0) return false;
            normal = (o + d * t - s.center).normalized();
            return true;
        }
        case ColliderShape::Box: {
            Quaternion inv = Quaternion::Inverse(s.rotation);
            Vector3 lo = inv * (o - s.center), ld = inv * d;
            float po[3] = {lo.x, lo.y, lo.z}, pd[3] = {ld.x, ld.y, ld.z};
            float h[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
            if (std::fabs(po[0]) <= h[0] + tol && std::fabs(po[1]) <= h[1] + tol && std::fabs(po[2]) <= h[2] + tol)
                return false;
            float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
            int axis = -1;
            float sign = 1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(pd[i]) < 1e-12f) {
                    if (std::fabs(po[i]) > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - po[i]) / pd[i], t2 = (h[i] - po[i]) / pd[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    sign = pd[i] > 0 ? -1.0f : 1.0f;
                }
                tmax = std::min(tmax, t2);
            }
            if (axis < 0 || tmin > tmax || tmax < 0) return false;
            t = std::max(0.0f, tmin);
            Vector3 n{axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
            normal = s.rotation * n;
            return true;
        }
        case ColliderShape::Capsule: {
            Vector3 axis = AxisOf(s);
            Vector3 p0 = s.center - axis * s.halfSegment;
            float len = 2 * s.halfSegment;
            auto closest = [&](Vector3 p) {
                float k = std::clamp(Vector3::Dot(p - p0, axis), 0.0f, len);
                return p0 + axis * k;
            };
            if ((o - closest(o)).magnitude() <= s.radius + tol) return false;
            float best = -1;
            // The body: the ray against the infinite cylinder, kept within the segment.
            Vector3 ao = o - p0;
            Vector3 dp = d - axis * Vector3::Dot(d, axis), op = ao - axis * Vector3::Dot(ao, axis);
            float A = Vector3::Dot(dp, dp), B = Vector3::Dot(op, dp), C = Vector3::Dot(op, op) - s.radius * s.radius;
            if (A > 1e-12f) {
                float disc = B * B - A * C;
                if (disc >= 0) {
                    float tc = (-B - std::sqrt(disc)) / A;
                    float k = Vector3::Dot(ao + d * tc, axis);
                    if (tc >= 0 && k >= 0 && k <= len) best = tc;
                }
            }
            for (Vector3 e : {p0, p0 + axis * len}) {
                float ts = RaySphere(o, d, e, s.radius);
                if (ts >= 0 && (best < 0 || ts < best)) best = ts;
            }
            if (best < 0) return false;
            t = best;
            Vector3 p = o + d * t;
            normal = (p - closest(p)).normalized();
            return true;
        }
    }
    return false;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        Collider* collider = nullptr;
        btCollisionObject* object = nullptr;
        btCollisionShape* shape = nullptr;
        ColliderShape world;
        Matrix4x4 seen;        // the transform's matrix when last read
        bool inWorld = false;  // placed: its shape is finite
        bool shapeDirty = true;
        bool treeStale = false;  // moved since the tree last heard of it
    };
    struct Pair {
        uint64_t key;
        Ref<Collider> a, b;
    };
    struct Event {
        Ref<Collider> a, b;
        uint32_t sa, sb;
        bool enter;
        bool live;
    };

    struct RayWalk : btBroadphaseRayCallback {
        Vector3 origin, dir;
        int32_t mask;
        const Impl* impl;
        RaycastHit* nearest;
        std::vector<RaycastHit>* all;
        bool any = false;
        float best;

        RayWalk(Vector3 o, Vector3 d, float length) : origin(o), dir(d), best(length) {
            btVector3 bd = Bt(d);
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = bd[i] == 0 ? BT_LARGE_FLOAT : 1 / bd[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = length;
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            Collider* c = static_cast<Collider*>(obj->getUserPointer());
            if (!c || c->IsDestroying() || !c->sceneObject()) return true;
            int layer = c->sceneObject()->layer();
            if (!(static_cast<uint32_t>(mask) & (1u << layer))) return true;
            // The shape as last placed: the world was synchronised before the walk.
            const ColliderShape& s = impl->bodies[static_cast<size_t>(c->m_Slot)].world;
            float t;
            Vector3 n;
            if (!RayShape(s, origin, dir, t, n) || t > best) return true;
            RaycastHit h;
            h.point = origin + dir * t;
            h.normal = n;
            h.distance = t;
            h.collider = c;
            h.transform = c->transform();
            any = true;
            if (all) {
                all->push_back(h);
            } else {
                best = t;
                *nearest = h;
            }
            return true;
        }
    };

    btDefaultCollisionConfiguration* config;
    btCollisionDispatcher* dispatcher;
    btDbvtBroadphase* broadphase;
    btCollisionWorld* world;
    std::vector<Body> bodies;
    // The colliders in the world by their transforms, for the moved ones.
    WatchTable watched;
    // The bodies' boxes as the broadphase holds them, by slot: the trigger and controller
    // contact searches ask this grid instead of the tree.
    SpatialHash grid;
    // Only the queries that scripts and games make (rays, sphere casts, overlaps) walk the
    // tree, so moved bodies are put into it again only when one of those comes.
    size_t treeStaleCount = 0;
    bool anyDirty = false;
    // Whether the trigger pairs may differ from the last step's: something was placed anew,
    // added, removed or reshaped, a layer or the layer matrix changed. A world at rest
    // skips the trigger search.
    bool triggersStale = true;
    uint64_t seenLayerWrites = ~uint64_t{0};
    uint32_t ignore[32] = {};
    std::vector<Pair> pairs, found;
    std::vector<Event> events;
    bool reporting = false;
    // The controller's move in progress: its own body and those it passes through.
    const btCollisionObject* moving = nullptr;
    std::vector<const btCollisionObject*> passThrough;
    std::vector<std::pair<const btCollisionObject*, float>> depths;

    Impl() {
        config = new btDefaultCollisionConfiguration();
        dispatcher = new btCollisionDispatcher(config);
        broadphase = new btDbvtBroadphase();
        // A moving object's box in the tree reaches ahead of it along its motion, so that
        // it is put into the tree again only every few steps rather than at each one. Every
        // query tests the exact shapes of what the tree gives it.
        broadphase->m_prediction = 1;
        // No pairs are kept, so a proxy put into the tree again need not be walked against
        // the trees for new ones.
        broadphase->m_deferedcollide = true;
        world = new btCollisionWorld(dispatcher, broadphase, config);
    }

    static Collider* ColliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

    static bool Usable(const Collider* c) { return c && !c->IsDestroying() && c->sceneObject(); }

    void Rebuild(Body& b) {
        const ColliderShape& s = b.world;
        if (b.shape) delete b.shape;
        switch (s.kind) {
            case ColliderShape::Box: {
                auto* box = new btBoxShape(Bt(s.halfExtents));
                float least = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
                box->setMargin(std::min(0.04f, least * 0.5f));
                b.shape = box;
                break;
            }
            case ColliderShape::Sphere:
                b.shape = new btSphereShape(s.radius);
                break;
            case ColliderShape::Capsule:
                if (s.axis == 0)
                    b.shape = new btCapsuleShapeX(s.radius, 2 * s.halfSegment);
                else if (s.axis == 2)
                    b.shape = new btCapsuleShapeZ(s.radius, 2 * s.halfSegment);
                else
                    b.shape = new btCapsuleShape(s.radius, 2 * s.halfSegment);
                break;
        }
        b.object->setCollisionShape(b.shape);
    }

    static bool SameShape(const ColliderShape& a, const ColliderShape& b) {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
            case ColliderShape::Box:
                return a.halfExtents == b.halfExtents;
            case ColliderShape::Sphere:
                return a.radius == b.radius;
            case ColliderShape::Capsule:
                return a.radius == b.radius && a.halfSegment == b.halfSegment && a.axis == b.axis;
        }
        return false;
    }

    void Place(Body& b, bool force) {
        const Transform* t = b.collider->transform();
        if (!t) return;
        const Matrix4x4& m = t->localToWorldMatrix();
        if (!force && !b.shapeDirty && std::equal(std::begin(m.m), std::end(m.m), std::begin(b.seen.m))) return;
        triggersStale = true;
        b.seen = m;
        ColliderShape s;
        bool ok = b.collider->WorldShape(s);
        if (!ok) {
            if (b.inWorld) world->removeCollisionObject(b.object);
            b.inWorld = false;
            b.shapeDirty = false;
            Fresh(b);
            grid.Erase(b.collider->m_Slot);
            return;
        }
        bool reshape = !b.shape || !SameShape(s, b.world);
        b.world = s;
        if (reshape) {
            if (b.inWorld) world->removeCollisionObject(b.object);
            b.inWorld = false;
            Rebuild(b);
        }
        b.object->setWorldTransform(btTransform(Bt(s.rotation), Bt(s.center)));
        if (!b.inWorld) {
            // No broadphase pairs are kept: every query asks the tree or the grid itself.
            world->addCollisionObject(b.object, 1, 0);
            b.inWorld = true;
            Fresh(b);
        } else if (!b.treeStale) {
            b.treeStale = true;
            ++treeStaleCount;
        }
        b.shapeDirty = false;
        // The box the tree would hold: the shape's, widened by the contact threshold.
        btVector3 lo, hi, widen(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        b.shape->getAabb(b.object->getWorldTransform(), lo, hi);
        lo -= widen;
        hi += widen;
        grid.Set(b.collider->m_Slot, SpatialHash::Box{{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}});
    }

    void Fresh(Body& b) {
        if (!b.treeStale) return;
        b.treeStale = false;
        --treeStaleCount;
    }

    // Puts the bodies moved since the last tree query into the tree again, and keeps the
    // trees balanced as things move. No pairs are kept, so the broadphase's own pair pass
    // (which walks the trees against each other) would be wasted work.
    void SyncTree() {
        if (treeStaleCount == 0) return;
        for (Body& b : bodies)
            if (b.treeStale) {
                b.treeStale = false;
                world->updateSingleAabb(b.object);
            }
        treeStaleCount = 0;
        for (btDbvt& set : broadphase->m_sets)
            if (set.m_root) set.optimizeIncremental(1 + set.m_leaves / 50);
    }

    // The world's convex sweep of an unturned shape from `from` to `to`, with the bodies the grid
    // gives for the box the sweep passes through: every body the shape can meet on its way.
    void Sweep(const btConvexShape* shape, const btTransform& from, const btTransform& to,
               btCollisionWorld::ConvexResultCallback& cb) {
        btVector3 lo0, hi0, lo1, hi1;
        shape->getAabb(from, lo0, hi0);
        shape->getAabb(to, lo1, hi1);
        lo0.setMin(lo1);
        hi0.setMax(hi1);
        SpatialHash::Box q{{lo0.x(), lo0.y(), lo0.z()}, {hi0.x(), hi0.y(), hi0.z()}};
        grid.Query(q, [&](int32_t id) {
            // Once a sweep is stopped where it starts, nothing can come nearer.
            if (cb.m_closestHitFraction == 0) return;
            btCollisionObject* other = bodies[static_cast<size_t>(id)].object;
            if (!cb.needsCollision(other->getBroadphaseHandle())) return;
            btCollisionWorld::objectQuerySingle(shape, from, to, other, other->getCollisionShape(),
                                                other->getWorldTransform(), cb, 0);
        });
    }

    // What the body in `slot` touches, as the world's contact test of its object finds it:
    // each body whose broadphase box meets the object's box and that `cb` wants is tested
    // exactly, the body first. The grid gives the same bodies the tree would, or fewer that
    // cannot touch, so the contacts are the same.
    void Contacts(size_t slot, btCollisionWorld::ContactResultCallback& cb) {
        Body& b = bodies[slot];
        btVector3 lo, hi;
        b.object->getCollisionShape()->getAabb(b.object->getWorldTransform(), lo, hi);
        SpatialHash::Box q{{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
        grid.Query(q, [&](int32_t id) {
            btCollisionObject* other = bodies[static_cast<size_t>(id)].object;
            if (other == b.object || !cb.needsCollision(other->getBroadphaseHandle())) return;
            world->contactPairTest(b.object, other, cb);
        });
    }

    // Places again the bodies whose transforms moved since the last call (the transforms
    // list themselves as they go stale), or every body after a shape changed.
    void Sync() {
        std::vector<Ref<Transform>>& stale = Transform::staleWatched();
        if (anyDirty) {
            anyDirty = false;
            stale.clear();
            for (Body& b : bodies) Place(b, false);
            return;
        }
        // Placing reads matrices, which may list nothing new; but a body's own callbacks
        // never run here, so the list only shrinks.
        for (size_t i = 0; i < stale.size(); ++i) {
            Transform* t = stale[i].Get();
            if (!t) continue;
            for (Collider* col = watched.First(t); col; col = col->m_NextOnTransform)
                if (col->m_Slot >= 0) Place(bodies[static_cast<size_t>(col->m_Slot)], false);
        }
        stale.clear();
    }

    void Forget(uint32_t serial) {
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [serial](const Pair& p) {
                                       return static_cast<uint32_t>(p.key >> 32) == serial ||
                                              static_cast<uint32_t>(p.key) == serial;
                                   }),
                    pairs.end());
        for (Event& e : events)
            if (e.sa == serial || e.sb == serial) e.live = false;
    }
};

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* w = new PhysicsWorld();  // outlives the scene's last calls at exit
    return *w;
}

PhysicsWorld::PhysicsWorld() {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    m = new Impl();
    Engine::Get().AddStageCall(Engine::Stage::Physics, [this] { Step(); });
    Engine::Get().AddStageCall(Engine::Stage::TriggerReports, [this] { ReportTriggers(); });
}

size_t PhysicsWorld::colliderCount() const { return m->bodies.size(); }

void PhysicsWorld::Add(Collider* c) {
    if (!c || c->m_Slot >= 0) return;
    c->m_Slot = static_cast<int32_t>(m->bodies.size());
    if (Transform* t = c->transform()) {
        t->AddWatch();
        m->watched.Add(t, c);
    }
    Impl::Body b;
    b.collider = c;
    b.object = new btCollisionObject();
    b.object->setUserPointer(c);
    m->bodies.push_back(b);
    m->Place(m->bodies.back(), true);
}

void PhysicsWorld::Remove(Collider* c) {
    if (!c || c->m_Slot < 0) return;
    if (Transform* t = c->transform()) {
        t->RemoveWatch();
        m->watched.Remove(t, c);
    }
    size_t i = static_cast<size_t>(c->m_Slot);
    Impl::Body& b = m->bodies[i];
    if (b.inWorld) m->world->removeCollisionObject(b.object);
    m->Fresh(b);
    delete b.object;
    delete b.shape;
    m->grid.Erase(static_cast<int32_t>(i));
    if (i + 1 != m->bodies.size()) {
        b = m->bodies.back();
        b.collider->m_Slot = static_cast<int32_t>(i);
        m->grid.Rename(static_cast<int32_t>(m->bodies.size() - 1), static_cast<int32_t>(i));
    }
    m->bodies.pop_back();
    c->m_Slot = -1;
    m->Forget(c->serial());
    m->triggersStale = true;
}

void PhysicsWorld::MarkShapeDirty(Collider* c) {
    if (!c || c->m_Slot < 0) return;
    m->bodies[static_cast<size_t>(c->m_Slot)].shapeDirty = true;
    m->anyDirty = true;
    m->triggersStale = true;
}

void PhysicsWorld::Sync() { m->Sync(); }

// ---- rays --------------------------------------------------------------------------------------

namespace {
bool UsableRay(Vector3 origin, Vector3& direction, float& maxDistance) {
    if (!PhysicsLimits::IsFinite(origin) || !PhysicsLimits::IsFinite(direction) || std::isnan(maxDistance) ||
        maxDistance < 0)
        return false;
    direction = direction.normalized();
    if (direction.sqrMagnitude() == 0) return false;
    maxDistance = std::min(maxDistance, PhysicsLimits::kMaxExtent);
    return true;
}
}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t mask, RaycastHit* nearest,
                           std::vector<RaycastHit>* all) {
    if (all) all->clear();
    if (!UsableRay(origin, direction, maxDistance)) return false;
    m->Sync();
    m->SyncTree();
    Impl::RayWalk walk(origin, direction, maxDistance);
    walk.impl = m;
    walk.mask = mask;
    walk.nearest = nearest;
    walk.all = all;
    if (all) {
        m->broadphase->rayTest(Bt(origin), Bt(origin + direction * maxDistance), walk);
    } else {
        // The tree is walked in the order it is stored, not nearest first: the ray goes out in
        // growing stretches, and stops after the stretch that holds its nearest hit.
        float from = 0, stretch = 16;
        for (;;) {
            float to = std::min(maxDistance, from + stretch);
            walk.m_lambda_max = to - from;
            m->broadphase->rayTest(Bt(origin + direction * from), Bt(origin + direction * to), walk);
            if ((walk.any && walk.best <= to) || to >= maxDistance) break;
            from = to;
            stretch *= 4;
        }
    }
    if (all)
        std::stable_sort(all->begin(), all->end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return walk.any;
}

// ---- sweeps and overlaps -------------------------------------------------------------------------

namespace {
// What overlaps one shape, deepest penetration per collision object.
struct OverlapCollect : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    int32_t mask;        // layers to report (queries), or
    int selfLayer = -1;  // the layer whose matrix row applies (triggers, controllers)
    const SceneObject* owner = nullptr;
    const PhysicsWorld* worldRef;
    std::vector<std::pair<const btCollisionObject*, float>>* out;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        Collider* c = static_cast<Collider*>(obj->getUserPointer());
        if (!c || c->IsDestroying() || !c->sceneObject()) return false;
        int layer = c->sceneObject()->layer();
        // Triggers and controllers do not meet the other colliders of their own object.
        if (selfLayer >= 0) return c->sceneObject() != owner && !worldRef->Ignores(selfLayer, layer);
        return (static_cast<uint32_t>(mask) & (1u << layer)) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        float d = cp.getDistance();
        if (d > 0) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        for (auto& e : *out)
            if (e.first == other) {
                e.second = std::min(e.second, d);
                return 0;
            }
        out->emplace_back(other, d);
        return 0;
    }
};

struct SweepCollect : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    const std::vector<const btCollisionObject*>* pass = nullptr;
    int32_t mask = -1;
    int selfLayer = -1;
    const SceneObject* owner = nullptr;
    bool blockingOnly = false;  // controllers: triggers never block
    const PhysicsWorld* worldRef = nullptr;
    Vector3 dir;
    const btCollisionObject* hitObject = nullptr;
    btVector3 point, normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        if (pass && std::find(pass->begin(), pass->end(), obj) != pass->end()) return false;
        Collider* c = static_cast<Collider*>(obj->getUserPointer());
        if (!c || c->IsDestroying() || !c->sceneObject()) return false;
        if (blockingOnly && c->isTrigger()) return false;
        int layer = c->sceneObject()->layer();
        if (selfLayer >= 0) return c->sceneObject() != owner && !worldRef->Ignores(selfLayer, layer);
        return (static_cast<uint32_t>(mask) & (1u << layer)) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the sweep leaves or slides along does not stop it.
        if (n.dot(Bt(dir)) > -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hitObject = r.m_hitCollisionObject;
        point = r.m_hitPointLocal;
        normal = n;
        return r.m_hitFraction;
    }
};
}  // namespace

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int32_t mask,
                              RaycastHit& hit) {
    if (std::isnan(radius) || !UsableRay(origin, direction, maxDistance)) return false;
    radius = PhysicsLimits::ClampExtent(radius, 0);
    m->Sync();
    m->SyncTree();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(origin)));
    // What the sphere overlaps where it starts is not hit.
    m->depths.clear();
    OverlapCollect start;
    start.self = &probe;
    start.mask = mask;
    start.worldRef = this;
    start.out = &m->depths;
    m->world->contactTest(&probe, start);
    m->passThrough.clear();
    for (auto& [o, d] : m->depths) m->passThrough.push_back(o);
    if (maxDistance <= 0) return false;
    SweepCollect sweep;
    sweep.self = &probe;
    sweep.pass = &m->passThrough;
    sweep.mask = mask;
    sweep.worldRef = this;
    sweep.dir = direction;
    btTransform from(btQuaternion::getIdentity(), Bt(origin)),
        to(btQuaternion::getIdentity(), Bt(origin + direction * maxDistance));
    m->world->convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.hitObject) return false;
    Collider* c = Impl::ColliderOf(sweep.hitObject);
    hit.point = Vx(sweep.point);
    hit.normal = Vx(sweep.normal).normalized();
    hit.distance = sweep.m_closestHitFraction * maxDistance;
    hit.collider = c;
    hit.transform = c->transform();
    return true;
}

void PhysicsWorld::Overlap(bool sphere, Vector3 center, Vector3 halfExtents, Quaternion rotation, int32_t mask,
                           std::vector<Ref<Collider>>& out) {
    out.clear();
    if (std::isnan(halfExtents.x) || std::isnan(halfExtents.y) || std::isnan(halfExtents.z)) return;
    halfExtents = {PhysicsLimits::ClampExtent(std::fabs(halfExtents.x), 0),
                   PhysicsLimits::ClampExtent(std::fabs(halfExtents.y), 0),
                   PhysicsLimits::ClampExtent(std::fabs(halfExtents.z), 0)};
    if (!PhysicsLimits::IsFinite(center) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
        !std::isfinite(rotation.z) || !std::isfinite(rotation.w))
        return;
    Quaternion q = rotation.normalized();
    if (Quaternion::Dot(q, q) < 0.5f) q = Quaternion{};
    m->Sync();
    m->SyncTree();
    btSphereShape ball(std::max(halfExtents.x, 1e-4f));
    btVector3 h = Bt(halfExtents);
    btBoxShape box(h);
    box.setMargin(std::min(0.04f, h[h.minAxis()] * 0.5f));
    btCollisionObject probe;
    probe.setCollisionShape(sphere ? static_cast<btCollisionShape*>(&ball) : &box);
    probe.setWorldTransform(btTransform(Bt(q), Bt(center)));
    m->depths.clear();
    OverlapCollect collect;
    collect.self = &probe;
    collect.mask = mask;
    collect.worldRef = this;
    collect.out = &m->depths;
    m->world->contactTest(&probe, collect);
    for (auto& [o, d] : m->depths) out.emplace_back(Impl::ColliderOf(o));
}

void PhysicsWorld::BeginMove(const CharacterController& cc, float depth) {
    m->Sync();
    m->passThrough.clear();
    m->moving = nullptr;
    if (cc.m_Slot < 0) return;
    Impl::Body& b = m->bodies[static_cast<size_t>(cc.m_Slot)];
    if (!b.inWorld) return;
    m->moving = b.object;
    m->depths.clear();
    OverlapCollect start;
    start.self = b.object;
    start.selfLayer = cc.sceneObject()->layer();
    start.owner = cc.sceneObject();
    start.worldRef = this;
    start.out = &m->depths;
    m->Contacts(static_cast<size_t>(cc.m_Slot), start);
    for (auto& [o, d] : m->depths)
        if (d < -depth) m->passThrough.push_back(o);
}

void PhysicsWorld::EndMove() {
    m->moving = nullptr;
    m->passThrough.clear();
}

bool PhysicsWorld::SweepController(const CharacterController& cc, Vector3 from, Vector3 direction, float length,
                                   SweepHit& hit) {
    if (cc.m_Slot < 0 || length <= 0) return false;
    Impl::Body& b = m->bodies[static_cast<size_t>(cc.m_Slot)];
    if (!b.inWorld) return false;
    auto* shape = static_cast<btConvexShape*>(b.shape);
    SweepCollect sweep;
    sweep.self = b.object;
    sweep.pass = &m->passThrough;
    sweep.selfLayer = cc.sceneObject()->layer();
    sweep.owner = cc.sceneObject();
    sweep.blockingOnly = true;
    sweep.worldRef = this;
    sweep.dir = direction;
    btTransform t0(btQuaternion::getIdentity(), Bt(from)),
        t1(btQuaternion::getIdentity(), Bt(from + direction * length));
    m->Sweep(shape, t0, t1, sweep);
    if (!sweep.hitObject) return false;
    hit.collider = Impl::ColliderOf(sweep.hitObject);
    hit.distance = sweep.m_closestHitFraction * length;
    hit.point = Vx(sweep.point);
    hit.normal = Vx(sweep.normal).normalized();
    return true;
}

// ---- the layer matrix --------------------------------------------------------------------------------

void PhysicsWorld::SetIgnore(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0-31");
        return;
    }
    m->triggersStale = true;
    if (ignore) {
        m->ignore[a] |= 1u << b;
        m->ignore[b] |= 1u << a;
    } else {
        m->ignore[a] &= ~(1u << b);
        m->ignore[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::Ignores(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (m->ignore[a] & (1u << b)) != 0;
}

// ---- triggers ------------------------------------------------------------------------------------------

void PhysicsWorld::Step() {
    m->Sync();
    if (!m->triggersStale && m->seenLayerWrites == SceneObject::layerWrites()) return;  // at rest: the same pairs
    m->triggersStale = false;
    m->seenLayerWrites = SceneObject::layerWrites();
    m->found.clear();
    for (size_t i = 0; i < m->bodies.size(); ++i) {
        Impl::Body& b = m->bodies[i];
        if (!b.inWorld || !b.collider->isTrigger() || !Impl::Usable(b.collider)) continue;
        m->depths.clear();
        OverlapCollect collect;
        collect.self = b.object;
        collect.selfLayer = b.collider->sceneObject()->layer();
        collect.owner = b.collider->sceneObject();
        collect.worldRef = this;
        collect.out = &m->depths;
        m->Contacts(i, collect);
        for (auto& [o, d] : m->depths) {
            Collider* other = Impl::ColliderOf(o);
            uint32_t sa = b.collider->serial(), sb = other->serial();
            uint64_t key = sa < sb ? (uint64_t{sa} << 32 | sb) : (uint64_t{sb} << 32 | sa);
            m->found.push_back({key, sa < sb ? Ref<Collider>(b.collider) : Ref<Collider>(other),
                                sa < sb ? Ref<Collider>(other) : Ref<Collider>(b.collider)});
        }
    }
    auto byKey = [](const Impl::Pair& x, const Impl::Pair& y) { return x.key < y.key; };
    std::sort(m->found.begin(), m->found.end(), byKey);
    m->found.erase(std::unique(m->found.begin(), m->found.end(),
                               [](const Impl::Pair& x, const Impl::Pair& y) { return x.key == y.key; }),
                   m->found.end());
    // The difference with the last step: new pairs enter, lost pairs exit.
    size_t i = 0, j = 0;
    auto event = [&](const Impl::Pair& p, bool enter) {
        m->events.push_back({p.a, p.b, static_cast<uint32_t>(p.key >> 32), static_cast<uint32_t>(p.key), enter, true});
    };
    while (i < m->pairs.size() || j < m->found.size()) {
        if (j == m->found.size() || (i < m->pairs.size() && m->pairs[i].key < m->found[j].key)) {
            event(m->pairs[i++], false);
        } else if (i == m->pairs.size() || m->found[j].key < m->pairs[i].key) {
            event(m->found[j++], true);
        } else {
            ++i;
            ++j;
        }
    }
    m->pairs.swap(m->found);
}

namespace {
void Deliver(Collider* self, Collider* other, bool enter) {
    SceneObject* o = self->sceneObject();
    if (!o) return;
    Ref<SceneObject> ref(o);
    Ref<Collider> otherRef(other);
    // A hook may add or remove components: walk by position and look again after each call.
    for (size_t i = 0; ref && i < o->components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o->components()[i]);
        if (!b || !(b->GetClass().hooks() & Behaviour::HookTrigger) || !b->isActiveAndEnabled() || b->IsDestroying())
            continue;
        if (!otherRef) return;
        try {
            if (enter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerExit(other);
        } catch (...) {
            Log::Exception(enter ? "OnTriggerEnter" : "OnTriggerExit");
        }
    }
}
}  // namespace

void PhysicsWorld::ReportTriggers() {
    if (m->reporting) return;
    m->reporting = true;
    // Hooks may enable, disable or destroy colliders: an event whose pair was forgotten in
    // the meantime is dropped, and events are read by position.
    for (size_t i = 0; i < m->events.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            Impl::Event e = m->events[i];
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            if (!e.live || !a || !b || (e.enter && (a->IsDestroying() || b->IsDestroying()))) break;
            if (side == 0)
                Deliver(a, b, e.enter);
            else
                Deliver(b, a, e.enter);
        }
    }
    m->events.clear();
    m->reporting = false;
}

}  // namespace Pellor
