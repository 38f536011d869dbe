// The ray kind's reflecting casts, which scripts reach only with their results: between two
// facing mirrors the number of legs is bounded whatever "rebound_times" says, a piercing cast
// stops each leg at its mirror, and hits sort nearest first without reordering ties.
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "scene/dip/DipRayController.h"

using Pellor::Vector3;
using Varnix::DipRayController;

namespace {

// One ray entity and a scene of boxes made by each test. The hits list is shared by all casts of a
// test: a cast replaces its content instead of adding to it, which the exact sizes checked after
// repeated casts depend on.
class RayReflex : public ::testing::Test {
protected:
    void SetUp() override {
        ray = Pellor::Scene::Get().CreateObject("ray")->AddComponent<DipRayController>();
        ray->sceneObject()->setLayer(DipRayController::LAYER_IGORE_RAYCAST);
    }
    void TearDown() override {
        ray->Release();  // entities are released before they go
        Pellor::Scene::Get().Clear();
    }
    // The position is the centre and the size the full edge lengths, so a box at x = 3 of size 1
    // has its near face at 2.5. The layer decides its role: LAYER_HIT_RAYCAST makes it a mirror.
    Pellor::SceneObject* Box(const char* name, Vector3 pos, Vector3 size, int layer) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject(name);
        o->setLayer(layer);
        o->transform()->setPosition(pos);
        o->AddComponent<Pellor::BoxVolume>()->setSize(size);
        return o;
    }
    DipRayController* ray = nullptr;
    std::vector<Pellor::RaycastHit> hits;
};

TEST_F(RayReflex, FacingMirrorsReflectABoundedNumberOfTimes) {
    Box("left", {-3, 0, 0}, {1, 4, 4}, DipRayController::LAYER_HIT_RAYCAST);
    Box("right", {3, 0, 0}, {1, 4, 4}, DipRayController::LAYER_HIT_RAYCAST);
    for (int32_t times : {0, 3, 1 << 30}) {
        // The leg before the first reflection is the extra one, so 0 reflections give one leg. The
        // huge count is cut to MAX_REFLEX_TIMES, which keeps the cast finite.
        int legs = std::min(times, DipRayController::MAX_REFLEX_TIMES) + 1;
        ray->VX_GetRayHitReflex({0, 0, 0}, {1, 0, 0}, 1000, times, hits);
        EXPECT_EQ(static_cast<int>(hits.size()), legs) << times;
        ray->VX_GetRayAllHitReflex({0, 0, 0}, {1, 0, 0}, 1000, times, hits);
        EXPECT_EQ(static_cast<int>(hits.size()), legs) << times;
    }
    ASSERT_GE(hits.size(), 2u);
    // These hits are left from the last piercing cast of the loop.
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[1].point.x, -2.5f, 1e-4f) << "back off the first mirror";
}

TEST_F(RayReflex, APiercingCastTakesEveryHitUpToTheMirrorAndNothingBehindIt) {
    // Both boxes are on layer 0, so they are ordinary hits that a piercing cast passes through.
    Pellor::SceneObject* a = Box("a", {2, 0, 0}, {1, 1, 1}, 0);
    Pellor::SceneObject* b = Box("b", {4, 0, 0}, {1, 1, 1}, 0);
    Box("mirror", {6, 0, 0}, {1, 4, 4}, DipRayController::LAYER_HIT_RAYCAST);
    Box("behind", {8, 0, 0}, {1, 1, 1}, 0);
    ray->VX_GetRayAllHitReflex({0, 0, 0}, {1, 0, 0}, 1000, 0, hits);
    // With no reflections allowed the mirror is still reported, as the end of the leg.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->sceneObject(), a);
    EXPECT_EQ(hits[1].collider->sceneObject(), b);
    EXPECT_EQ(hits[2].collider->sceneObject()->name(), "mirror");
    ray->VX_GetRayHitReflex({0, 0, 0}, {1, 0, 0}, 1000, 5, hits);
    ASSERT_EQ(hits.size(), 1u) << "the first hit is no mirror: the ray ends";
    EXPECT_EQ(hits[0].collider->sceneObject(), a);
}

TEST_F(RayReflex, SortingIsNearestFirstAndKeepsTies) {
    std::vector<Pellor::RaycastHit> v(4);
    float d[] = {3, 1, 3, 0.5f};
    for (int i = 0; i < 4; ++i) {
        v[static_cast<size_t>(i)].distance = d[i];
        // The original index travels in point.x, so the order after sorting can be read back.
        v[static_cast<size_t>(i)].point.x = static_cast<float>(i);
    }
    DipRayController::VX_SortRayHits(v);
    std::vector<float> order;
    for (const auto& h : v) order.push_back(h.point.x);
    // Distance 0.5 comes first (index 3), then 1 (index 1). Indices 0 and 2 tie at 3 and must stay
    // in that order, which a sort that is not stable would not guarantee.
    EXPECT_EQ(order, (std::vector<float>{3, 1, 0, 2}));
}

}  // namespace
