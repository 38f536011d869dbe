// After-images: how they fade (compounding factors, a life of 0), when a showing takes a
// snapshot, the shared pool, and the one-frame draws they are shown with, which last from
// one fixed step to the next so that they neither flicker nor double.
#include <gtest/gtest.h>

#include <cmath>

#include "core/time/GTime.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDraws.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "scene/ghost/GhostImageRender.h"

namespace Varnix {
namespace {

using Pellor::Vector3;

class Ghosts : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool of snapshots is shared by all renderers and outlives a test. Clearing it before
        // and after each one makes the pool counts start from 0.
        GhostImageRender::VX_ClearGhostCache();
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("body");
        body = o->AddComponent<Pellor::SkinnedMeshRenderer>();
        auto mesh = std::make_shared<Pellor::Mesh>();
        mesh->setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        mesh->setTriangles({0, 1, 2});
        body->setSharedMesh(mesh);
    }
    void TearDown() override {
        // One test sets this global flag by hand. Left on, it would make later draws count as
        // draws of a fixed step.
        Pellor::Time::inFixedStep = false;
        Pellor::Scene::Get().Clear();
        GhostImageRender::VX_ClearGhostCache();
    }
    static void Step(GhostImageRender& g, Pellor::SkinnedMeshRenderer* s, Vector3 at, float dt) {
        // The renderer is given no delta, so the step length goes through the global deltaTime,
        // which must be set before the update.
        Pellor::Time::deltaTime = dt;
        g.VX_OnUpdate(s, at, Pellor::Quaternion::identity());
    }
    Pellor::SkinnedMeshRenderer* body = nullptr;
};

TEST_F(Ghosts, FactorsCompoundALifeOfZeroShowsNothingAndExpiredOnesReturnToThePool) {
    GhostImageRender g;
    g.VX_Add(body, {}, Pellor::Quaternion::identity(), 1, {1, 1, 1, 1});
    ASSERT_EQ(g.liveCount(), 1);
    // The snapshot is held here so that its colour and tick can still be read after it has left
    // the live list, and so that its reuse can be recognised.
    auto snap = g.live()[0];
    for (int i = 0; i < 3; ++i) Step(g, body, {}, 0.25f);
    float pi = Pellor::Mathf::PI;
    // Each factor multiplies a colour that has already faded: 0.9239 x 0.7071 x 0.3827 = 0.25.
    // Applying only the newest factor to the original colour would leave 0.38.
    float expected = std::cos(pi / 8) * std::cos(pi / 4) * std::cos(3 * pi / 8);
    EXPECT_NEAR(snap->color.r, expected, 1e-5);
    EXPECT_NEAR(snap->color.a, expected, 1e-5);
    Step(g, body, {}, 0.25f);
    Step(g, body, {}, 0.25f);  // the fifth draw, with factor 0
    EXPECT_EQ(g.liveCount(), 1);
    EXPECT_NEAR(snap->color.a, 0, 1e-6);
    // A snapshot that has faded to 0 is still live after the fifth step. The sixth one takes it
    // off the list and puts it in the pool.
    Step(g, body, {}, 0.25f);
    EXPECT_EQ(g.liveCount(), 0);
    EXPECT_EQ(GhostImageRender::PoolCount(), 1);
    EXPECT_EQ(snap->Tick(), 0) << "reset on its way back";

    g.VX_Add(body, {}, Pellor::Quaternion::identity(), 0, {1, 1, 1, 1});
    EXPECT_EQ(g.live()[0], snap) << "taken from the pool";
    Step(g, body, {}, 0.25f);
    EXPECT_EQ(snap->color.a, 0) << "a life of 0 has factor 0, not a number divided by 0";
    g.VX_Add(nullptr, {}, Pellor::Quaternion::identity(), 1, {1, 1, 1, 1});
    EXPECT_EQ(g.liveCount(), 1) << "nothing without a body";
    // A reset hands the live snapshots back to the pool instead of dropping them, so the count is
    // 1 again.
    g.VX_OnReset();
    EXPECT_EQ(g.liveCount(), 0);
    EXPECT_EQ(GhostImageRender::PoolCount(), 1);
}

TEST_F(Ghosts, AShowingTakesASnapshotEachTimeTheBodyHasMovedFartherThanTheDistance) {
    GhostImageRender g;
    // With a life of 100 no snapshot expires within the 70 frames, so the live count only grows
    // and each rise marks a new snapshot.
    g.life = 100;
    g.VX_Show(1, 0.5f);
    int taken = 0;
    std::vector<int> at;
    // The body moves 0.2 per frame. At frame 2 it is 0.4 away, which is not enough, and at frame 3
    // it is 0.6 away, more than 0.5. Distance is then measured from that spot, so the next one
    // comes at frame 6. The limit of 70 ends the loop should the showing never finish.
    for (int frame = 1; frame <= 70 && g.isShow(); ++frame) {
        Step(g, body, {0.2f * frame, 0, 0}, 1.0f / 60);
        if (g.liveCount() != taken) at.push_back(frame);
        taken = g.liveCount();
    }
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[0], 3) << "0.6 from the origin";
    EXPECT_EQ(at[1] - at[0], 3);
    EXPECT_EQ(at[2] - at[1], 3);
    EXPECT_FALSE(g.isShow()) << "over after its second (61 frames of 1/60 in float)";
    // A jump to 100 is far beyond the distance, so only the end of the showing can prevent a
    // snapshot here.
    Step(g, body, {100, 0, 0}, 1.0f / 60);
    EXPECT_EQ(g.liveCount(), taken) << "no snapshot once the showing is over";
}

TEST_F(Ghosts, AfterTheShaderManagersResetSnapshotsAreMadeAnew) {
    GhostImageRender g;
    g.VX_Add(body, {}, Pellor::Quaternion::identity(), 1, {1, 1, 1, 1});
    auto first = g.live()[0];
    ASSERT_TRUE(first->material && first->material->shader());
    // The order matters: the reset first moves the live snapshot into the pool, and the clearing
    // then empties the pool. The other way round, the old snapshot would be left in the pool for
    // the next VX_Add to take.
    g.VX_OnReset();
    GhostImageRender::VX_ClearGhostCache();
    g.VX_Add(body, {}, Pellor::Quaternion::identity(), 1, {1, 1, 1, 1});
    EXPECT_NE(g.live()[0], first);
    EXPECT_NE(g.live()[0]->material, first->material);
}

TEST_F(Ghosts, AFixedStepsDrawLastsUntilTheNextFixedStepNeitherFlickeringNorDoubling) {
    auto mesh = body->sharedMesh();
    auto mat = std::make_shared<Pellor::Material>();
    // The test plays the part of the fixed-step loop by setting the flag and the clock itself.
    // Draws made at the same fixedTime belong to one step and add up, and a draw at a later
    // fixedTime starts a new set.
    Pellor::Time::inFixedStep = true;
    Pellor::Time::fixedTime = 100;
    Pellor::MeshDraws::Draw(mesh, Pellor::Matrix4x4::identity(), mat, 0);
    Pellor::MeshDraws::Draw(mesh, Pellor::Matrix4x4::identity(), mat, 0);
    EXPECT_EQ(Pellor::MeshDraws::Count(), 2);
    Pellor::Time::fixedTime = 100.02;
    Pellor::MeshDraws::Draw(mesh, Pellor::Matrix4x4::identity(), mat, 0);
    EXPECT_EQ(Pellor::MeshDraws::Count(), 1) << "the next step's draws replace the last step's";
    Pellor::Time::inFixedStep = false;
    Pellor::Time::SetFixedDeltaTime(0.02f);
    // A frame of 0.001 is shorter than the fixed step of 0.02. The last step's draw has to be kept
    // through it, or the image would vanish in frames without a fixed step.
    Pellor::Engine::Get().Frame(0.001f);  // no fixed step: drawn again
    EXPECT_EQ(Pellor::MeshDraws::Count(), 1);
    Pellor::MeshDraws::Draw(mesh, Pellor::Matrix4x4::identity(), mat, 0);
    EXPECT_EQ(Pellor::MeshDraws::Count(), 2) << "a frame's own draw";
    Pellor::Engine::Get().Frame(0.001f);
    EXPECT_EQ(Pellor::MeshDraws::Count(), 1) << "lasts its frame only";
    // 0.05 is enough for two fixed steps of 0.02. They draw nothing themselves, and that is what
    // removes the draw kept from the earlier step.
    Pellor::Engine::Get().Frame(0.05f);  // fixed steps that drew nothing
    EXPECT_EQ(Pellor::MeshDraws::Count(), 0);
    Pellor::MeshDraws::Draw(nullptr, Pellor::Matrix4x4::identity(), mat, 0);
    // The draw with a null mesh and the one with 32 as its last argument are both refused, so the
    // count stays at 0.
    Pellor::MeshDraws::Draw(mesh, Pellor::Matrix4x4::identity(), mat, 32);
    EXPECT_EQ(Pellor::MeshDraws::Count(), 0);
}

}  // namespace
}  // namespace Varnix
