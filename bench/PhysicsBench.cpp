// The collision world under a game's load: 1,000 static boxes, 100 triggers moved by
// transform writes every fixed step, and 10,000 rays per second of game time (200 a step of
// 0.02 s). One iteration is one fixed step: the writes, its rays, and a frame that runs the
// step's physics and trigger reports. Reports "allocs", trigger events and ray hits per step;
// once warm the step should allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Pellor::PhysicsBench {

// Counts the trigger reports its object hears.
class Counter : public Behaviour {
    PELLOR_CLASS(Counter)
public:
    static inline size_t s_Events = 0;
    void OnTriggerEnter(Collider*) override { ++s_Events; }
    void OnTriggerExit(Collider*) override { ++s_Events; }
};
void Counter::Describe(Class<Counter>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Counter)

}  // namespace Pellor::PhysicsBench

namespace {

using namespace Pellor;

void BM_PhysicsStep(benchmark::State& state) {
    Scene& scene = Scene::Get();
    // Statics: a 40 x 25 field of pillars, 4 apart.
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = scene.CreateObject("pillar");
        o->transform()->setPosition({static_cast<float>(i % 40) * 4, 1, static_cast<float>(i / 40) * 4});
        o->AddComponent<BoxVolume>()->setSize({1.5f, 2, 1.5f});
    }
    std::vector<Transform*> movers;
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = scene.CreateObject("mover");
        o->setLayer(2);
        auto* s = o->AddComponent<SphereVolume>();
        s->setRadius(0.8f);
        s->setIsTrigger(true);
        o->AddComponent<PhysicsBench::Counter>();
        movers.push_back(o->transform());
    }
    const float step = Time::fixedDeltaTime();
    const int raysPerStep = static_cast<int>(std::lround(10000 * step));
    float t = 0;
    size_t hits = 0;
    auto oneStep = [&] {
        t += step;
        for (size_t i = 0; i < movers.size(); ++i) {
            float a = t * 0.7f + static_cast<float>(i);
            movers[i]->setPosition({80 + std::cos(a) * (10 + static_cast<float>(i) * 0.6f), 1,
                                    50 + std::sin(a) * (10 + static_cast<float>(i) * 0.4f)});
        }
        RaycastHit hit;
        for (int r = 0; r < raysPerStep; ++r) {
            float a = static_cast<float>(r) * 0.0314f + t;
            Vector3 origin{80 + std::cos(a) * 90, 1, 50 + std::sin(a) * 60};
            Vector3 dir = Vector3{80, 1, 50} - origin + Vector3{std::sin(a * 3) * 20, 0, 0};
            if (Physics::Raycast(origin, dir, hit, 200)) ++hits;
        }
        Engine::Get().Frame(step);
    };
    for (int i = 0; i < 100; ++i) oneStep();  // warm
    size_t allocs = Bench::Allocations();
    size_t events = PhysicsBench::Counter::s_Events;
    hits = 0;
    for (auto _ : state) oneStep();
    auto perStep = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    state.counters["allocs"] = perStep(static_cast<double>(Bench::Allocations() - allocs));
    state.counters["triggerEvents"] = perStep(static_cast<double>(PhysicsBench::Counter::s_Events - events));
    state.counters["rayHits"] = perStep(static_cast<double>(hits));
    state.counters["rays"] = raysPerStep;
    scene.Clear();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
