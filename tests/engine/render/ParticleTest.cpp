// Particle systems: counts over time, the play / stop / pause states with and without
// children, shapes and spaces, repeatability for a seed, and what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Offscreen.h"
#include "engine/math/Random.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

using namespace Pellor;
using namespace offscreen;

namespace {

// Runs particle systems on frames of 1/60 second or through Simulate, then checks particle counts,
// states, positions, velocities or drawn pixels. MakeSystem gives a system that is already
// playing, so settings made before the first frame still apply to the first particles. Start
// values such as colour and rotation are fixed at a particle's birth; a test that changes them on
// a live system calls Restart to get new particles. Expected counts follow from rate, lifetime and
// bursts, mostly with a small tolerance for births and deaths that fall on a frame's edge.
class Particles : public Offscreen {
protected:
    // A system that plays (it was enabled with playOnAwake), by rate only.
    ParticleSystem* MakeSystem(float rate = 10, float lifetime = 1, Transform* parent = nullptr) {
        SceneObject* o = Scene::Get().CreateObject("particles");
        if (parent) o->transform()->SetParent(parent, false);
        auto* p = o->AddComponent<ParticleSystem>();
        p->setRateOverTime(rate);
        p->setStartLifetime(lifetime);
        return p;
    }
    void Restart(ParticleSystem* p) {
        // Clearing matters as much as stopping: particles left alive would keep their old start
        // values. Play after a stop begins the clock again, so a burst at time 0 comes once more,
        // whereas Play after a pause resumes.
        p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        p->Play();
    }
    // One still red quad, half a unit wide, at the object.
    ParticleSystem* MakeDot(Vector3 at = {}, Color color = Color::red()) {
        // Rate 0 and a lifetime of 100 seconds leave the burst's single particle, alive for as
        // long as a test needs it. No speed and a box of no size keep it exactly at the object.
        ParticleSystem* p = MakeSystem(0, 100);
        p->transform()->setPosition(at);
        p->setStartSpeed(0);
        p->setStartSize(0.5f);
        p->setStartColor(color);
        p->setShape(ParticleSystemShapeType::Box);
        p->setBoxSize({0, 0, 0});
        p->setBursts({{0, 1, 1, 0.01f}});
        return p;
    }
};

TEST_F(Particles, CountsFollowTheRateTheBurstsTheCycleAndTheCap) {
    struct Case {
        const char* what;
        float rate, lifetime, duration;
        bool looping;
        std::vector<ParticleBurst> bursts;
        int maxParticles, frames, expected;
    } cases[] = {
        {"half a second at 10 a second", 10, 1, 5, true, {}, 1000, 30, 5},
        {"born and dying as fast", 10, 1, 5, true, {}, 1000, 150, 10},
        {"a burst at the start", 0, 10, 5, true, {{0, 7, 1, 0.01f}}, 1000, 1, 7},
        {"a burst comes once a cycle", 0, 10, 5, true, {{0, 7, 1, 0.01f}}, 1000, 120, 7},
        {"three cycles of a burst", 0, 10, 5, true, {{0.1f, 4, 3, 0.1f}}, 1000, 30, 12},
        {"a looping system bursts again", 0, 10, 1, true, {{0, 5, 1, 0.01f}}, 1000, 150, 15},
        {"one that does not loop, once", 0, 10, 1, false, {{0, 5, 1, 0.01f}}, 1000, 150, 5},
        {"the cap", 1000, 10, 5, true, {{0, 500, 1, 0.01f}}, 20, 60, 20},
        {"no lifetime, no particles", 10, 0, 5, true, {{0, 5, 1, 0.01f}}, 1000, 30, 0},
        {"whatever a script passes", NAN, 1, NAN, false, {{NAN, 5, 1, 0.01f}, {0, 5, -3, NAN}}, 1000, 30, 5},
    };
    // Half a second is 30 frames, so a rate of 10 gives 5; after 150 frames 25 were born but only
    // the last second's 10 live. With a cycle of 1 second the same 150 frames see bursts at 0, 1
    // and 2: 3 * 5 = 15. Three cycles 0.1 apart, starting at 0.1, are over by 0.3 and give 12.
    for (const Case& c : cases) {
        ParticleSystem* p = MakeSystem(c.rate, c.lifetime);
        p->setDuration(c.duration);
        p->setLooping(c.looping);
        p->setBursts(c.bursts);
        p->setMaxParticles(c.maxParticles);
        Frames(c.frames);
        EXPECT_NEAR(p->particleCount(), c.expected, 1) << c.what;
        Scene::Get().Clear();
    }
    ParticleSystem* p = MakeSystem();
    p->setMaxParticles(INT32_MAX);
    EXPECT_EQ(p->maxParticles(), ParticleSystem::kMaxParticlesCap);
}

TEST_F(Particles, AfterItsDurationASystemThatDoesNotLoopStopsAndItsParticlesFinish) {
    ParticleSystem* p = MakeSystem(20, 0.5f);
    p->setDuration(1);
    p->setLooping(false);
    Frames(30);
    EXPECT_TRUE(p->isPlaying());
    // Frame 61 is just past the 1 second duration, so emission has ended. Particles born in the
    // last half second, about 20 * 0.48, are still alive; another 31 frames outlast the youngest
    // of them.
    Frames(31);
    EXPECT_TRUE(p->isStopped());
    EXPECT_GT(p->particleCount(), 5);
    Frames(31);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(Particles, StopEmittingLetsLiveParticlesFinishAndClearRemovesThem) {
    ParticleSystem* p = MakeSystem(20, 0.5f);
    Frames(30);
    int live = p->particleCount();
    EXPECT_GE(live, 9);
    p->Stop();
    EXPECT_TRUE(p->isStopped());
    EXPECT_FALSE(p->isPlaying());
    for (int i = 0; i < 31; ++i) {
        Frame();
        EXPECT_LE(p->particleCount(), live) << "none new, frame " << i;
        // Lowered as particles die, so the count is compared with the frame before and not with
        // the count at Stop.
        live = p->particleCount();
    }
    EXPECT_EQ(p->particleCount(), 0) << "all lived out their half second";

    p->Play();
    EXPECT_TRUE(p->isPlaying());
    Frames(30);
    EXPECT_GE(p->particleCount(), 9);
    p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(p->particleCount(), 0);
    Frames(5);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
}

TEST_F(Particles, PauseFreezesEverythingAndPlayResumesWhereItWas) {
    ParticleSystem* p = MakeSystem(10, 5);
    p->setStartSpeed(1);
    p->setGravityModifier(1);
    Frames(30);
    // A copy, since the system goes on using its own list. It is later compared exactly, as a
    // paused system does no arithmetic on its particles.
    std::vector<ParticleSystem::Particle> before = p->particles();
    float clock = p->time();
    p->Pause();
    EXPECT_TRUE(p->isPaused());
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isStopped());
    Frames(30);
    ASSERT_EQ(p->particleCount(), static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(p->particles()[i].position, before[i].position);
        EXPECT_EQ(p->particles()[i].remaining, before[i].remaining);
    }
    EXPECT_EQ(p->time(), clock);

    p->Play();
    EXPECT_TRUE(p->isPlaying());
    Frame();
    // A restart would put the clock at about 1/60, below the half second it had reached.
    EXPECT_GT(p->time(), clock) << "resumed, not restarted";
    EXPECT_NE(p->particles()[0].position, before[0].position);
}

TEST_F(Particles, ChildrenFollowUnlessToldNot) {
    ParticleSystem* parent = MakeSystem();
    ParticleSystem* child = MakeSystem(10, 1, parent->transform());
    ParticleSystem* grandchild = MakeSystem(10, 1, child->transform());
    auto states = [&](bool a, bool b, bool c) {
        return parent->isPlaying() == a && child->isPlaying() == b && grandchild->isPlaying() == c;
    };
    ASSERT_TRUE(states(true, true, true));
    parent->Stop();
    EXPECT_TRUE(states(false, false, false));
    // The argument says whether the systems below follow. The full Play after this one must reach
    // them even though the parent is already playing.
    parent->Play(false);
    EXPECT_TRUE(states(true, false, false));
    parent->Play();
    EXPECT_TRUE(states(true, true, true));
    parent->Pause(false);
    EXPECT_TRUE(parent->isPaused());
    EXPECT_TRUE(states(false, true, true));
    child->Pause();
    EXPECT_TRUE(grandchild->isPaused());
    parent->Play();
    EXPECT_TRUE(states(true, true, true));

    Frames(30);
    EXPECT_GT(grandchild->particleCount(), 0);
    parent->Clear();
    EXPECT_EQ(parent->particleCount() + child->particleCount() + grandchild->particleCount(), 0);
    parent->Stop(false, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_TRUE(states(false, true, true));

    // Simulate runs the children too and leaves all of them paused there.
    parent->Simulate(1);
    for (ParticleSystem* p : {parent, child, grandchild}) {
        EXPECT_NEAR(p->particleCount(), 10, 1);
        EXPECT_TRUE(p->isPaused());
    }
    // The grandchild had already run for half a second, so its time of 1 below shows that the
    // parent's Simulate started it over. This further second is run without children and without a
    // restart: the child's clock goes to 2 and the grandchild's stays at 1.
    child->Simulate(1, false, false);
    EXPECT_NEAR(child->particleCount(), 10, 1) << "a second more: as many born as died";
    EXPECT_NEAR(child->time(), 2, 1e-3);
    EXPECT_NEAR(grandchild->time(), 1, 1e-3);
    // Only active systems below follow.
    grandchild->sceneObject()->SetActive(false);
    parent->Play();
    EXPECT_TRUE(grandchild->isStopped());
}

TEST_F(Particles, ASeedGivesTheSameParticles) {
    auto run = [&](int32_t seed) {
        // Seeded before the system is made, so whatever random numbers it takes, from its creation
        // on, come from the known state.
        Random::InitState(seed);
        ParticleSystem* p = MakeSystem(50, 2);
        p->setShape(ParticleSystemShapeType::Sphere);
        p->Simulate(1);
        std::vector<Vector3> out;
        for (const auto& q : p->particles()) out.push_back(q.position);
        Scene::Get().Clear();
        return out;
    };
    std::vector<Vector3> a = run(1234), b = run(1234), c = run(99);
    // 50 a second for 1 second, and with a lifetime of 2 seconds none has died.
    ASSERT_EQ(a.size(), 50u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// However long a span a script asks for, a looping system ends as it does after any span
// longer than a lifetime and a cycle: the particles of its last lifetime, at once.
TEST_F(Particles, ASimulationOfAnyLengthEndsInTheSteadyState) {
    // The second value is 2 to the 31st, one more than a 32-bit int holds, and above the third, 2
    // to the 53rd, a double no longer holds every whole number. Stepping through such spans frame
    // by frame would not end in useful time, yet the count must be 10 * 2.
    for (float seconds : {30.0f, 2147483648.0f, 9007199254740992.0f, 1e30f}) {
        ParticleSystem* p = MakeSystem(10, 2);
        p->Simulate(seconds);
        EXPECT_NEAR(static_cast<double>(p->particleCount()), 20.0, 2.0) << seconds;
        for (const auto& q : p->particles()) EXPECT_GT(q.remaining, 0.0f);
        Scene::Get().Clear();
    }
}

TEST_F(Particles, ShapesSpacesAndGravityPlaceAndMoveParticles) {
    Random::InitState(7);
    // A cone leans out by up to its angle, from a disc of its radius.
    ParticleSystem* cone = MakeSystem(0, 10);
    cone->setBursts({{0, 200, 1, 0.01f}});
    cone->setAngle(30);
    cone->setRadius(0.5f);
    cone->setStartSpeed(2);
    // A sphere sends them outwards from inside its radius.
    ParticleSystem* sphere = MakeSystem(0, 10);
    sphere->setBursts({{0, 200, 1, 0.01f}});
    sphere->setShape(ParticleSystemShapeType::Sphere);
    sphere->setRadius(2);
    sphere->setStartSpeed(0.001f);
    // A box along its local z, here turned to face world x, in world space.
    ParticleSystem* box = MakeSystem(0, 10);
    box->setBursts({{0, 200, 1, 0.01f}});
    box->setShape(ParticleSystemShapeType::Box);
    box->setBoxSize({2, 0, 0});
    box->setSimulationSpace(ParticleSystemSimulationSpace::World);
    box->transform()->setEulerAngles({0, 90, 0});
    Frame();

    bool leansOut = false;
    for (const auto& q : cone->particles()) {
        float lean = Vector3::Angle(q.velocity, Vector3::forward());
        // An upper limit alone would also pass if all of them flew straight ahead; leansOut needs
        // at least one beyond 20 degrees.
        EXPECT_LE(lean, 30.01f);
        EXPECT_NEAR(q.velocity.magnitude(), 2, 1e-4);
        // Holds to 0.0001 because a particle does not move in the frame of its birth: one step at
        // speed 2 could carry it 2 * sin(30) / 60, about 0.017, sideways.
        EXPECT_LE(Vector2(q.position.x, q.position.y).magnitude(), 0.5f + 1e-4f);
        leansOut |= lean > 20;
    }
    EXPECT_TRUE(leansOut);
    for (const auto& q : sphere->particles()) {
        EXPECT_LE(q.position.magnitude(), 2.0f + 1e-3f);
        // Close to the centre rounding weighs too much on the direction, so those particles are
        // left out.
        if (q.position.magnitude() > 0.1f) {
            EXPECT_LT(Vector3::Angle(q.position, q.velocity), 1.0f);
        }
    }
    for (const auto& q : box->particles()) {
        // The box was given no start speed, so 5 is the default. Turned 90 degrees about y, its
        // local z points along world x.
        EXPECT_NEAR(q.velocity.x, 5, 1e-4) << "the transform's forward";
        EXPECT_LE(std::fabs(q.position.z), 1.0f + 1e-4f) << "the box's x is the world's -z";
        EXPECT_NEAR(q.position.x, 0, 1e-4) << "born this frame, not moved yet";
    }

    // World-space particles stay where they are when the system moves; local ones go with it.
    box->setStartSpeed(0);
    cone->setStartSpeed(0);
    // Simulate starts over, so the bursts come again with speed 0 and the bounds cannot drift
    // between the two readings.
    box->Simulate(0.1f);
    cone->Simulate(0.1f);
    Bounds boxBefore = box->bounds(), coneBefore = cone->bounds();
    box->transform()->setPosition({0, 10, 0});
    cone->transform()->setPosition({0, 10, 0});
    EXPECT_EQ(box->bounds().center, boxBefore.center);
    EXPECT_NEAR(cone->bounds().center.y, coneBefore.center.y + 10, 1e-4);

    // Gravity: 9.81 downwards a second, times the modifier.
    ParticleSystem* falling = MakeSystem(0, 10);
    falling->setStartSpeed(0);
    falling->setGravityModifier(2);
    falling->setBursts({{0, 1, 1, 0.01f}});
    // The span is 1/30 over a second, yet one second's fall is expected, 9.81 * 2 = 19.62. The
    // whole span would give 20.27, far outside the 0.05.
    falling->Simulate(1.0f + 1.0f / 30);
    ASSERT_EQ(falling->particleCount(), 1);
    EXPECT_NEAR(falling->particles()[0].velocity.y, -19.62f, 0.05f);
}

TEST_F(Particles, ParticlesAreCameraFacingQuadsColouredAndTexturedThroughTheirMaterial) {
    Camera* cam = MakeCamera();
    ParticleSystem* dot = MakeDot();
    EXPECT_EQ(Drawn(32, 32), kRed);
    EXPECT_EQ(Pixel(38, 38), kRed) << "half a unit wide: 8 pixels each way";
    EXPECT_EQ(Pixel(42, 32), kBlack);
    dot->setStartRotation(45);
    Restart(dot);
    // The corners now point along the axes, 8 * 1.41 = 11.3 pixels from the middle. Pixel (41, 32)
    // has offsets of 9.5 and 0.5, which add to 10 and lie inside; at (38, 38) two offsets of 6.5
    // add to 13 and miss.
    EXPECT_EQ(Drawn(41, 32), kRed) << "turned into a diamond";
    EXPECT_EQ(Pixel(38, 38), kBlack);

    // Seen from above, a quad still faces the camera.
    cam->transform()->setPosition({0, 10, 0});
    cam->transform()->setEulerAngles({90, 0, 0});
    EXPECT_EQ(Drawn(32, 32), kRed);
    cam->transform()->setPosition({0, 0, -10});
    cam->transform()->setEulerAngles({0, 0, 0});

    // The material's texture multiplies the colour.
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->Fill(Color32(255, 255, 0, 255));
    tex->Apply();
    dot->material()->setMainTexture(tex);
    EXPECT_EQ(Drawn(32, 32), kRed);
    // Yellow times red is red, which the untextured quad gives too; the white particle is what
    // shows the texture.
    dot->setStartColor(Color::white());
    Restart(dot);
    EXPECT_EQ(Drawn(32, 32), Color32(255, 255, 0, 255));
}

TEST_F(Particles, ColourAndSizeChangeOverEachParticlesLife) {
    MakeCamera();
    ParticleSystem* dot = MakeDot({}, Color::white());
    dot->setStartLifetime(2);
    dot->setColorOverLifetime({{1, Color::green()}, {0, Color::red()}});  // any order
    Frame();
    Color32 young = Pixel(32, 32);
    EXPECT_GT(young.r, 240);
    Frames(60);
    // 61 frames are about half of the 2 second life, so the colour is halfway from red to green,
    // near 128 in both channels.
    Color32 middle = Pixel(32, 32);
    EXPECT_NEAR(middle.r, 128, 10);
    EXPECT_NEAR(middle.g, 128, 10);

    EXPECT_EQ(Pixel(44, 32), kBlack);
    dot->setSizeOverLifetimeEnabled(true);
    dot->setSizeOverLifetime(FloatCurve({{0, 2, 0, 0}, {1, 2, 0, 0}}));
    // The quad reaches pixel 40 at its normal size and 48 at twice that, so 44 tells them apart.
    // Size over lifetime acts on the living particle, with no Restart.
    EXPECT_NE(Drawn(44, 32), kBlack) << "twice the size";
}

TEST_F(Particles, SystemsSortByOrderAndShareADrawCallWhenTheyShareMaterialAndTexture) {
    MakeCamera();
    ParticleSystem* red = MakeDot({}, Color::red());
    ParticleSystem* green = MakeDot({0.1f, 0, 0}, Color::green());
    red->setSortingOrder(1);
    green->setSortingOrder(-3);
    // The dots overlap in the middle: red covers pixels 24 to 40, green about 27 to 43. Green was
    // made later, so red on top is due to its higher order.
    EXPECT_EQ(Drawn(32, 32), kRed);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 1) << "both the default material";
    red->setSortingOrder(-5);
    EXPECT_EQ(Drawn(32, 32), kGreen);
    // An empty system draws nothing at all.
    red->Clear();
    green->Clear();
    red->Stop();
    green->Stop();
    EXPECT_EQ(Drawn(32, 32), kBlack);
    EXPECT_EQ(Graphics::LastStats().drawCalls, 0);
}

}  // namespace
