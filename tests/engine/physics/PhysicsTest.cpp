// The collision world on the real frame loop: rays on and inside colliders, reflections,
// layers and masks, overlaps, trigger pairs after the step, and the character controller's
// slides, walls, ground, triggers and a hit callback that destroys things mid-move.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace Pellor;

namespace Pellor::PhysicsTest {

// Writes down the trigger calls its object hears, and whether they came inside a fixed step.
class TriggerLog : public Behaviour {
    PELLOR_CLASS(TriggerLog)
public:
    // One list shared by all instances, so it also records the order in which different objects
    // were told.
    static inline std::vector<std::string> s_Lines;
    void OnTriggerEnter(Collider* other) override { Note("enter", other); }
    void OnTriggerExit(Collider* other) override { Note("exit", other); }

private:
    // Builds lines such as "wall enter zone": the listener, the event, the other collider. A call
    // outside the fixed step gains a suffix, so the exact comparisons in the tests fail on it
    // without a check of their own.
    void Note(const char* what, Collider* other) {
        s_Lines.push_back(componentName() + " " + what + " " + other->componentName() +
                          (Time::inFixedStep ? "" : " (outside the step)"));
    }
};
void TriggerLog::Describe(Class<TriggerLog>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(TriggerLog)

}  // namespace Pellor::PhysicsTest

namespace {

using Pellor::PhysicsTest::TriggerLog;

// The scene, the layer matrix, the log handler and the trigger lines are global and outlive a
// test, so the fixture resets them around each one.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TriggerLog::s_Lines.clear();
        // The handler captures this fixture, so TearDown must take it off before the fixture is
        // destroyed.
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind) { log.emplace_back(m); });
    }
    void TearDown() override {
        // The scene goes first, while the handler and the members that callbacks write to still
        // exist; the handler is removed last.
        Scene::Get().Clear();
        // Puts back the whole matrix rather than what one test changed. The matrix is symmetric,
        // so the loop visits each mixed pair twice, which does no harm.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
        Log::SetHandler(nullptr);
    }
    // Position and layer are written before the component is added, so the collider starts out in
    // its final place and on its final layer. The scene keeps the object; the returned pointer is
    // good only while that object lives.
    template <typename T>
    T* Make(const char* name, Vector3 position, int layer = 0) {
        SceneObject* o = Scene::Get().CreateObject(name);
        o->transform()->setPosition(position);
        o->setLayer(layer);
        return o->AddComponent<T>();
    }
    // Size and trigger flag are set after the collider exists, but no step runs in between, so no
    // trigger search sees the default values.
    BoxVolume* Box(const char* name, Vector3 position, Vector3 size, bool trigger = false, int layer = 0) {
        auto* b = Make<BoxVolume>(name, position, layer);
        b->setSize(size);
        b->setIsTrigger(trigger);
        return b;
    }
    // Passes exactly one fixed interval as the frame's length. The trigger tests count on one
    // fixed step per call.
    static void Step() { Engine::Get().Frame(Time::fixedDeltaTime()); }
    // Hands over the lines and leaves the list empty, so each expectation sees just what came
    // since the last call. Reading twice in a row gives nothing the second time.
    static std::vector<std::string> TakeLines() {
        std::vector<std::string> l;
        l.swap(TriggerLog::s_Lines);
        return l;
    }
    static std::string NameOf(const RaycastHit& h) { return h.collider ? h.collider->componentName() : "-"; }
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

// ---- rays --------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaysHitEachShapeFromOutsideAndNeverFromOnOrInside) {
    Box("box", {0, 0, 10}, {2, 2, 2});
    Make<SphereVolume>("ball", {10, 0, 10})->setRadius(1);
    auto* cap = Make<CapsuleVolume>("pill", {20, 0, 10});
    cap->setRadius(0.5f);
    cap->setHeight(3);
    cap->setDirection(0);  // lying along x: from 18.5 to 21.5
    struct Case {
        Vector3 origin, direction;
        float maxDistance;
        const char* hit;  // nullptr: no hit
        float distance;
        Vector3 normal;
    };
    // Distances follow from the surfaces: the box's near face is at 10 - 1 = 9, the ball's top is
    // 5 - 1 = 4 below the ray's start, and the pill's end is 23 - 21.5 = 1.5 away. In the last row
    // the ray leaves the pill's tip, passes through the pill and meets the ball's far side at x =
    // 11, so 21.5 - 11 = 10.5. Rows without a hit leave distance and normal at zero.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 100, "box", 9, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 1}, 8.5f, nullptr},  // short of it
        {{0, 0, 10}, {0, 0, 1}, 100, nullptr},  // inside
        {{0, 0, 9}, {0, 0, 1}, 100, nullptr},   // on its face, looking in
        {{0, 0, 0}, {0, 0, 0}, 100, nullptr},   // a zero direction
        {{0, 0, 0}, {0, 0, 1}, NAN, nullptr},   // junk
        {{0, 0, 0}, {0, 0, 1}, -1, nullptr},
        {{10, 5, 10}, {0, -1, 0}, 100, "ball", 4, {0, 1, 0}},
        {{10, 0, 10.5f}, {0, 1, 0}, 100, nullptr},                    // inside the ball
        {{23, 0, 10}, {-1, 0, 0}, 100, "pill", 1.5f, {1, 0, 0}},      // its round end
        {{19, 3, 10}, {0, -1, 0}, 100, "pill", 2.5f, {0, 1, 0}},      // its body
        {{21.5f, 0, 10}, {-1, 0, 0}, 100, "ball", 10.5f, {1, 0, 0}},  // from its tip, through it
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
        SCOPED_TRACE(testing::Message() << "from (" << c.origin.x << ", " << c.origin.y << ", " << c.origin.z << ")");
        ASSERT_EQ(found, c.hit != nullptr);
        // Without a hit there is nothing further to compare, and the zeros in the table's row are
        // not expectations.
        if (!found) continue;
        EXPECT_EQ(NameOf(hit), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR((hit.normal - c.normal).magnitude(), 0, 1e-4f);
        // Distance is measured in world units along the unit direction, whatever the length of the
        // direction passed in.
        EXPECT_NEAR((hit.point - (c.origin + c.direction.normalized() * c.distance)).magnitude(), 0, 1e-4f);
        EXPECT_EQ(hit.transform.Get(), hit.collider->transform());
    }
}

// Each write is followed at once by a ray with no frame between, so the queries must pick up
// changed transforms and shapes by themselves.
TEST_F(PhysicsTest, RaysSeeTransformWritesAndScaleOfTheSameFrame) {
    BoxVolume* box = Box("box", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The half depth is 1, so the near face is now at 20 - 1 = 19.
    box->transform()->setPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19, 1e-4f) << "moved without a frame in between";
    // Half depth 1 times 4 is 4, which brings the near face to 20 - 4 = 16.
    box->transform()->setLocalScale({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 16, 1e-4f) << "the scale stretches the box";
    // The offset of -1 becomes -4 under the scale: the middle is at 16 and the near face at 16 - 4
    // = 12.
    box->setCenter({0, 0, -1});  // in the box's own space, so scaled too
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 12, 1e-4f);
    // A parent's move carries its children's colliders.
    SceneObject* parent = Scene::Get().CreateObject("parent");
    // The parent is still at the origin here, so parenting moves nothing; the shift to 17 comes
    // from the next line alone.
    box->transform()->SetParent(parent->transform(), true);
    parent->transform()->setPosition({0, 0, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 17, 1e-4f);
}

TEST_F(PhysicsTest, AReflectionRestartsAtTheHitPointAndMovesOnToTheNextWall) {
    // A corridor between two walls: a slanted ray bounces from one to the other.
    Box("left", {-2, 0, 50}, {1, 4, 100});
    // With the walls 1 thick, the corridor's inner faces are at x = -1.5 and x = 1.5.
    Box("right", {2, 0, 50}, {1, 4, 100});
    Vector3 origin{0, 0, 0};
    Vector3 dir = Vector3{1, 0.05f, 0.7f}.normalized();
    std::vector<std::string> order;
    // Each crossing of 3 along x climbs 3 * 0.05 = 0.15. The first is half as wide, so the twelfth
    // hit is at y = 0.075 + 11 * 0.15 = 1.725, and the look ahead after it reaches 1.875, still
    // under the walls' top at 2. More bounces need taller walls.
    for (int bounce = 0; bounce < 12; ++bounce) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, dir, hit, 1000)) << "bounce " << bounce;
        EXPECT_GT(hit.distance, 1.0f) << "never the wall it starts on";
        order.push_back(NameOf(hit));
        // The hit point is used as it is, with no small push away from the wall; the query has to
        // ignore the surface the ray starts on.
        origin = hit.point;
        dir = Vector3::Reflect(dir, hit.normal);
        // From the hit point itself, neither the same wall nor a zero-length hit.
        std::vector<RaycastHit> all;
        Physics::RaycastAll(origin, dir, all, 1000);
        ASSERT_FALSE(all.empty());
        EXPECT_NE(NameOf(all[0]), order.back());
    }
    EXPECT_EQ(order, (Lines{"right", "left", "right", "left", "right", "left", "right", "left", "right", "left",
                            "right", "left"}));
}

TEST_F(PhysicsTest, MasksLayersTriggersAndWhatTakesPart) {
    Box("near", {0, 0, 2}, {1, 1, 0.1f}, false, 2);    // layer 2: skipped by default
    Box("trigger", {0, 0, 4}, {1, 1, 0.1f}, true, 8);  // triggers are hit
    Box("far", {0, 0, 6}, {1, 1, 0.1f}, false, 0);
    BoxVolume* off = Box("off", {0, 0, 8}, {1, 1, 0.1f});
    BoxVolume* gone = Box("gone", {0, 0, 10}, {1, 1, 0.1f});
    BoxVolume* asleep = Box("asleep", {0, 0, 12}, {1, 1, 0.1f});
    // Three ways out of the world: a disabled component, a destroyed object and an inactive
    // object. No frame runs before the rays, so each must take effect at once, the destruction
    // included.
    off->setEnabled(false);
    Scene::Get().Destroy(gone->sceneObject());
    asleep->sceneObject()->SetActive(false);
    // Lists hits in the order RaycastAll returns them, so the comparisons below also check that
    // nearer ones come first.
    auto names = [&](int32_t mask) {
        std::vector<RaycastHit> all;
        Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all, Physics::kInfinity, mask);
        std::vector<std::string> out;
        for (const RaycastHit& h : all) out.push_back(NameOf(h));
        return out;
    };
    EXPECT_EQ(names(Physics::kDefaultRaycastLayers), (Lines{"trigger", "far"}));
    EXPECT_EQ(names(Physics::kAllLayers), (Lines{"near", "trigger", "far"}));
    EXPECT_EQ(names(1 << 8), (Lines{"trigger"}));
    EXPECT_EQ(names(0), Lines{});
    RaycastHit hit;
    // Layer 0 alone: the ray passes the nearer boxes on layers 2 and 8 and reports the one behind
    // them.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, 1 << 0));
    EXPECT_EQ(NameOf(hit), "far");
    // Enabled and activated again, they take part again.
    off->setEnabled(true);
    asleep->sceneObject()->SetActive(true);
    // The destroyed box at z = 10 stays away; the other two come back in their places by distance.
    EXPECT_EQ(names(1 << 0), (Lines{"far", "off", "asleep"}));
}

TEST_F(PhysicsTest, OverlapsAndSphereCasts) {
    Box("box", {0, 0, 0}, {2, 2, 2});
    Make<SphereVolume>("ball", {5, 0, 0});
    Box("hidden", {0, 0, 3}, {1, 1, 1}, false, 2);
    std::vector<Ref<Collider>> found;
    // The sphere spans x from 0.4 to 4.6, so it reaches both the box's face at 1 and the ball's
    // edge at 4.5.
    EXPECT_EQ(Physics::OverlapSphere({2.5f, 0, 0}, 2.1f, found), 2);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.2f, found), 0) << "layer 2 is out of the default mask";
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.2f, found, Physics::kAllLayers), 1);
    EXPECT_EQ(Physics::OverlapBox({2.5f, 0, 0}, {0.4f, 0.4f, 0.4f}, Quaternion{}, found), 0);
    // The extents are half sizes: 2.1 covers x from 0.4 to 4.6 and touches both. Read as a full
    // size it would cover 1.45 to 3.55 and touch neither.
    EXPECT_EQ(Physics::OverlapBox({2.5f, 0, 0}, {2.1f, 0.4f, 0.4f}, Quaternion{}, found), 2);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, NAN, found), 0);

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({-5, 0, 0}, 0.5f, {1, 0, 0}, hit, 100));
    EXPECT_EQ(NameOf(hit), "box");
    // The cast's distance is how far the sphere's centre travels: from -5 to the face at -1 is 4,
    // less the radius 0.5.
    EXPECT_NEAR(hit.distance, 3.5f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1, 0.01f);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 100)) << "the box it starts in is passed";
    EXPECT_EQ(NameOf(hit), "ball");
    // The ball's near edge is at 4.5, so the centre stops at 4.
    EXPECT_NEAR(hit.distance, 4, 0.01f);
    EXPECT_FALSE(Physics::SphereCast({-5, 0, 0}, 0.5f, {0, 0, 0}, hit, 100));
}

TEST_F(PhysicsTest, TheLayerMatrixIsSymmetricAndChecksItsLayers) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 9));
    Physics::IgnoreLayerCollision(3, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    Physics::IgnoreLayerCollision(9, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 9));
    // Drops earlier messages, so the count below covers the two bad calls alone: one message for a
    // layer below the range, one for a layer above it.
    log.clear();
    Physics::IgnoreLayerCollision(-1, 3);
    Physics::IgnoreLayerCollision(32, 3);
    EXPECT_EQ(log.size(), 2u);
    // A layer out of range reads as not ignored. The messages were counted before this call, so
    // the test leaves open whether the question is logged too.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(32, 3));
}

// ---- triggers ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggersEnterAndExitOncePerPairAfterTheStep) {
    BoxVolume* wall = Box("wall", {0, 0, 0}, {1, 1, 1});
    wall->sceneObject()->AddComponent<TriggerLog>();
    BoxVolume* zone = Box("zone", {5, 0, 0}, {1, 1, 1}, true);
    zone->sceneObject()->AddComponent<TriggerLog>();
    Step();
    EXPECT_EQ(TakeLines(), Lines{});
    // The boxes now overlap by half their width, but writing the position must not call any hook;
    // the pair is reported by the next step.
    zone->transform()->setPosition({0.5f, 0, 0});
    EXPECT_EQ(TakeLines(), Lines{}) << "never inside a write";
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"wall enter zone", "zone enter wall"}));
    // Moves the zone while it still overlaps the wall, so the pair is searched for again and must
    // be recognised as the old one.
    zone->transform()->setPosition({0.6f, 0, 0});
    Step();
    Step();
    EXPECT_EQ(TakeLines(), Lines{}) << "once per pair";
    zone->transform()->setPosition({5, 0, 0});
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"wall exit zone", "zone exit wall"}));
    // Two triggers meet each other, as one pair.
    BoxVolume* other = Box("other", {5, 0.5f, 0}, {1, 1, 1}, true);
    other->sceneObject()->AddComponent<TriggerLog>();
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"zone enter other", "other enter zone"}));
    // The layer matrix keeps layers apart.
    Physics::IgnoreLayerCollision(0, 6);
    // Both boxes stay where they are. The layer change ends the pair, and since both objects stay
    // active they hear an exit, unlike on deactivation.
    other->sceneObject()->setLayer(6);
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"zone exit other", "other exit zone"}));
}

// A world at rest skips the trigger search; what changes pairs without a move still counts.
TEST_F(PhysicsTest, AtRestLayerMatrixAndTriggerChangesStillEnterAndExit) {
    Physics::IgnoreLayerCollision(0, 6);
    BoxVolume* wall = Box("wall", {0, 0, 0}, {1, 1, 1}, false, 6);
    BoxVolume* zone = Box("zone", {0.5f, 0, 0}, {1, 1, 1}, true);
    zone->sceneObject()->AddComponent<TriggerLog>();
    Step();
    Step();
    EXPECT_EQ(TakeLines(), Lines{});
    wall->sceneObject()->setLayer(0);
    Step();
    EXPECT_EQ(TakeLines(), Lines{"zone enter wall"}) << "a layer change alone";
    Step();
    EXPECT_EQ(TakeLines(), Lines{});
    // Both boxes are on layer 0 by now, so the layer is set to ignore itself.
    Physics::IgnoreLayerCollision(0, 0);
    Step();
    EXPECT_EQ(TakeLines(), Lines{"zone exit wall"}) << "a change of the matrix alone";
    Physics::IgnoreLayerCollision(0, 0, false);
    Step();
    EXPECT_EQ(TakeLines(), Lines{"zone enter wall"});
    zone->setIsTrigger(false);
    Step();
    EXPECT_EQ(TakeLines(), Lines{"zone exit wall"}) << "no longer a trigger";
}

// Switching a collider or its object off ends its pairs silently, with no exit. The next step that
// finds the overlap then reports an enter, as for a new pair.
TEST_F(PhysicsTest, DeactivationForgetsThePairAndActivationEntersAgain) {
    BoxVolume* wall = Box("wall", {0, 0, 0}, {1, 1, 1});
    BoxVolume* zone = Box("zone", {0.5f, 0, 0}, {1, 1, 1}, true);
    zone->sceneObject()->AddComponent<TriggerLog>();
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"zone enter wall"}));
    // Pooling: the zone is put away and handed out again, still overlapping.
    zone->sceneObject()->SetActive(false);
    Step();
    EXPECT_EQ(TakeLines(), Lines{}) << "no exit when deactivated";
    zone->sceneObject()->SetActive(true);
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"zone enter wall"}));
    // The other side disabled and enabled again.
    wall->setEnabled(false);
    // This step's lines are not taken separately. The single enter expected below also proves that
    // disabling the wall gave the zone no exit.
    Step();
    wall->setEnabled(true);
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"zone enter wall"}));
    // Disabled inside the step, between the pair's discovery and its report: dropped.
    zone->sceneObject()->SetActive(false);
    zone->sceneObject()->SetActive(true);
    wall->setEnabled(false);
    Step();
    EXPECT_EQ(TakeLines(), Lines{});
    // The colliders of one object never meet each other.
    zone->sceneObject()->AddComponent<SphereVolume>();
    Step();
    EXPECT_EQ(TakeLines(), Lines{});
    // Made inside an overlap: enters on the next step.
    Box("late", {0.5f, 0.5f, 0}, {1, 1, 1});
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"zone enter late"}));
}

// A behaviour that hides its object when it enters a trigger: the rest of the step's
// reports for the pair are dropped, and nothing is touched after.
class Hider : public Behaviour {
    PELLOR_CLASS(Hider)
public:
    void OnTriggerEnter(Collider*) override { sceneObject()->SetActive(false); }
};
void Hider::Describe(Class<Hider>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Hider)

TEST_F(PhysicsTest, AHookThatDeactivatesItsObjectDropsThePairsOtherSide) {
    BoxVolume* a = Box("a", {0, 0, 0}, {1, 1, 1}, true);
    a->sceneObject()->AddComponent<Hider>();
    BoxVolume* b = Box("b", {0.5f, 0, 0}, {1, 1, 1});
    b->sceneObject()->AddComponent<TriggerLog>();
    Box("c", {-0.5f, 0, 0}, {1, 1, 1})->sceneObject()->AddComponent<TriggerLog>();
    Step();
    EXPECT_EQ(TakeLines(), Lines{});
    EXPECT_FALSE(a->sceneObject()->activeSelf());
}

// The trigger search against the overlap queries, which ask the broadphase tree: a crowd of
// sphere triggers wandering among boxes and capsules, some switched off and on (so that the
// world's slots move), some growing, must after every step hold exactly the pairs that an
// overlap sphere in each trigger's place finds.
class PairBook : public Behaviour {
    PELLOR_CLASS(PairBook)
public:
    // Pairs are directed, listener first, so one meeting of two objects that carry this component
    // makes two entries. They are keyed by name, so names must be unique within the test.
    static inline std::set<std::pair<std::string, std::string>> s_Pairs;
    void OnTriggerEnter(Collider* other) override {
        EXPECT_TRUE(s_Pairs.emplace(componentName(), other->componentName()).second) << "entered twice";
    }
    void OnTriggerExit(Collider* other) override {
        EXPECT_EQ(s_Pairs.erase({componentName(), other->componentName()}), 1u) << "exit without enter";
    }
};
void PairBook::Describe(Class<PairBook>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(PairBook)

TEST_F(PhysicsTest, TriggerPairsAreWhatOverlapQueriesFindThroughMovesSwitchesAndGrowth) {
    // A fixed seed lets a failure be repeated. Every decision draws from this one generator, so an
    // added or removed draw changes all that follows.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-8, 8), unit(0, 1);
    std::vector<SphereVolume*> triggers;
    for (int i = 0; i < 60; ++i) {
        auto* t = Make<SphereVolume>(("t" + std::to_string(i)).c_str(), {pos(rng), 0, pos(rng)});
        t->setRadius(0.3f + unit(rng));
        t->setIsTrigger(true);
        t->sceneObject()->AddComponent<PairBook>();
        triggers.push_back(t);
    }
    for (int i = 0; i < 30; ++i) {
        // The compiler chooses the order in which these arguments are evaluated, so the layout can
        // differ between builds. The checks compare two searches of the same world and need no
        // particular layout.
        Box(("b" + std::to_string(i)).c_str(), {pos(rng), 0, pos(rng)}, {unit(rng) * 2, 1, unit(rng) * 2})
            ->sceneObject()
            ->AddComponent<PairBook>();
        Make<CapsuleVolume>(("c" + std::to_string(i)).c_str(), {pos(rng), 0.5f, pos(rng)})
            ->sceneObject()
            ->AddComponent<PairBook>();
    }
    // A floor under all of them, larger than the grid's cells.
    Box("floor", {0, -0.9f, 0}, {40, 1, 40})->sceneObject()->AddComponent<PairBook>();
    // No step has run yet, so this drops only what an earlier run may have left in the static set.
    PairBook::s_Pairs.clear();
    // Removes a collider's entries from both sides of its pairs. Switching off brings no exit
    // call, so without this the book would keep dead pairs and complain of a double enter later.
    auto forget = [](const std::string& name) {
        std::erase_if(PairBook::s_Pairs, [&](const auto& p) { return p.first == name || p.second == name; });
    };
    std::vector<Ref<Collider>> found;
    for (int step = 0; step < 80; ++step) {
        for (SphereVolume* t : triggers) {
            if (unit(rng) < 0.5f)
                t->transform()->setPosition(t->transform()->position() + Vector3{pos(rng), 0, pos(rng)} * 0.1f);
            if (unit(rng) < 0.03f) {
                t->setEnabled(!t->enabled());  // pairs forgotten without an exit; entered again when back
                forget(t->componentName());
            }
            // Growth is never undone, so some triggers can end up much larger than the rest.
            if (unit(rng) < 0.01f) t->setRadius(t->radius() * 1.5f);
        }
        Step();
        std::set<std::pair<std::string, std::string>> want;
        for (SphereVolume* t : triggers) {
            if (!t->enabled()) continue;
            // The objects are not scaled, so position and radius describe the trigger exactly. The
            // mask of -1 has every bit set and takes in all layers. The list is reused, so each
            // query must replace its contents, or pairs of the previous trigger would leak in.
            Physics::OverlapSphere(t->transform()->position(), t->radius(), found, -1);
            for (const Ref<Collider>& c : found)
                if (c.Get() != t) want.emplace(t->componentName(), c->componentName());
        }
        // Keeps the triggers' side of each pair. Only their names begin with 't', and the boxes,
        // capsules and floor hold mirrored entries that the queries above do not produce.
        std::set<std::pair<std::string, std::string>> got;
        for (const auto& p : PairBook::s_Pairs)
            if (p.first[0] == 't') got.insert(p);
        ASSERT_EQ(got, want) << "step " << step;
    }
    // Guards against a run in which both sets agree merely because hardly anything overlapped.
    EXPECT_GT(PairBook::s_Pairs.size(), 20u);
}

// ---- the character controller --------------------------------------------------------------------------

class ControllerTest : public PhysicsTest {
protected:
    // Every report is kept in order, with the collider's name and the normal at the same index.
    // The callback writes to this fixture, so the controller must not move after the fixture is
    // gone.
    CharacterController* Character(Vector3 at) {
        auto* cc = Make<CharacterController>("hero", at);
        cc->SetHitCallback([this](const ControllerColliderHit& h) {
            hits.push_back(h.collider ? h.collider->componentName() : "-");
            normals.push_back(h.normal);
        });
        return cc;
    }
    std::vector<std::string> hits;
    std::vector<Vector3> normals;
};

TEST_F(ControllerTest, TheDefaultCapsuleHalfBelowTheGroundMovesFreely) {
    Box("ground", {0, -0.5f, 0}, {100, 1, 100});
    CharacterController* cc = Character({0, 0, 0});  // its centre on the ground's top
    cc->sceneObject()->AddComponent<BoxVolume>();    // its own object's colliders never block it
    // The capsule starts out overlapping both the ground and its own box. The motions are level
    // and must be carried out in full, without being pushed out of either one.
    for (Vector3 motion : {Vector3{1, 0, 0}, Vector3{0, 0, -2}, Vector3{0.3f, 0, 0.4f}}) {
        Vector3 before = cc->transform()->position();
        EXPECT_EQ(cc->Move(motion), CharacterController::None);
        EXPECT_NEAR((cc->transform()->position() - (before + motion)).magnitude(), 0, 1e-5f) << "neither blocked "
                                                                                                "nor deflected";
    }
    EXPECT_EQ(hits, Lines{});
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(ControllerTest, AWallStopsItAndItSlidesAlongOne) {
    Box("wall", {0, 1, 3}, {10, 4, 1});  // its near face at z = 2.5
    CharacterController* cc = Character({0, 1.5f, 0});
    // The wall covers y from -1 to 3, so the character at 1.5 meets its flat face and the report's
    // normal points straight back along z.
    EXPECT_EQ(cc->Move({0, 0, 5}), CharacterController::Sides);
    float z = cc->transform()->position().z;
    EXPECT_LT(z, 2.0f);
    EXPECT_GT(z, 1.8f) << "it went up to the wall, less the skin";
    EXPECT_EQ(hits, Lines{"wall"});
    EXPECT_NEAR(normals[0].z, -1, 1e-3f);
    // Repeated pushes must not creep into the wall or bounce away from it, and each still reports
    // the contact.
    for (int i = 0; i < 5; ++i) {
        Vector3 before = cc->transform()->position();
        EXPECT_EQ(cc->Move({0, 0, 0.5f}), CharacterController::Sides);
        EXPECT_LT((cc->transform()->position() - before).magnitude(), 0.001f) << "against the wall";
    }
    // Slanted into the wall, it keeps the part along it.
    Vector3 before = cc->transform()->position();
    // The wall takes away the motion along z and leaves the 1 along x whole, with no lift.
    cc->Move({1, 0, 1});
    Vector3 moved = cc->transform()->position() - before;
    EXPECT_NEAR(moved.x, 1, 1e-3f);
    EXPECT_LT(std::fabs(moved.z), 0.001f);
    EXPECT_NEAR(moved.y, 0, 1e-4f);
}

TEST_F(ControllerTest, StandingOnTheGroundItIsGroundedAndTriggersNeverBlockIt) {
    Box("ground", {0, -0.5f, 0}, {100, 1, 100});
    BoxVolume* zone = Box("zone", {0, 2, 3}, {4, 3, 1}, true);
    zone->sceneObject()->AddComponent<TriggerLog>();
    CharacterController* cc = Character({0, 1.1f, 0});  // the capsule's foot 0.1 above
    // A fall of 1 is cut short after about 0.02: from 1.1 to 1.08, where the foot hangs 0.08 above
    // the ground.
    EXPECT_EQ(cc->Move({0, -1, 0}), CharacterController::Below);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 1.08f, 0.01f) << "the skin's width above";
    EXPECT_EQ(hits, Lines{"ground"});
    // Walking while pressed to the ground: grounded, and through the trigger.
    hits.clear();
    // The path ends inside the zone, which covers z from 2.5 to 3.5. The full 3 along z is kept,
    // and the trigger shows up neither in the flags nor in the hits.
    EXPECT_EQ(cc->Move({0, -0.1f, 3}), CharacterController::Below);
    EXPECT_NEAR(cc->transform()->position().z, 3, 1e-3f);
    EXPECT_EQ(hits, Lines{"ground"});
    Step();
    EXPECT_EQ(TakeLines(), (Lines{"zone enter hero"})) << "it meets the trigger after the step";
    // A move up leaves the ground.
    EXPECT_EQ(cc->Move({0, 1, 0}), CharacterController::None);
    EXPECT_FALSE(cc->isGrounded());
    // The transform's scale is ignored.
    cc->transform()->setLocalScale({5, 5, 5});
    EXPECT_EQ(cc->Move({0, -5, 0}), CharacterController::Below);
    EXPECT_NEAR(cc->transform()->position().y, 1.08f, 0.01f);
}

TEST_F(ControllerTest, ACallbackMayDestroyAndMoveThingsMidMove) {
    // A Ref rather than a plain pointer, because the object is destroyed in the test and the last
    // line asks whether it is really gone.
    Ref<BoxVolume> ground = Box("ground", {0, -0.5f, 0}, {100, 1, 100});
    Box("wall", {0, 1, 3}, {10, 4, 1});
    CharacterController* cc = Character({0, 1.05f, 0});
    CharacterController* other = Make<CharacterController>("other", {10, 1.05f, 0});
    std::vector<std::string> seen;
    // The move meets the ground, then the wall. At the first report the callback pushes
    // another controller, drops its own callback, and destroys the ground and the mover.
    cc->SetHitCallback([&](const ControllerColliderHit& h) {
        seen.push_back(h.collider ? h.collider->componentName() : "-");
        ASSERT_TRUE(h.controller);
        // A second controller moves while the first one's move is still running, so moves must not
        // share working state that a nested call overwrites.
        other->Move({0, 0, 1});
        // Replaces the function that is running at this moment. The lines after it still use its
        // captures, so the controller has to keep it alive until it returns.
        cc->SetHitCallback(nullptr);
        if (h.collider) Scene::Get().Destroy(h.collider->sceneObject());
        Scene::Get().Destroy(cc->sceneObject());
    });
    // The flags hold both contacts although the mover and the ground were destroyed at the first
    // report: the result of the move does not depend on what the callback does.
    int flags = cc->Move({0, -1, 5});
    EXPECT_EQ(flags, CharacterController::Below | CharacterController::Sides);
    EXPECT_EQ(seen, Lines{"ground"}) << "reporting stops once the controller is destroyed";
    EXPECT_NEAR(other->transform()->position().z, 1, 1e-4f);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit)) << "neither the destroyed ground nor the mover";
    // This ray passes at the mover's height along its path, so it would meet the mover before the
    // wall if the destroyed controller still took part.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "wall");
    // Destroyed objects vanish from queries at once but stay in memory for the rest of the frame,
    // which lets a move or callback that is still running finish. This frame releases them.
    Step();
    EXPECT_FALSE(ground) << "freed at the frame's end";
}

}  // namespace
