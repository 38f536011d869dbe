// Trigger volumes at scale: N moving triggers (spheres on layer 2, as the framework's trigger
// entities are) wander a field that grows with N, so that the density stays the same; one
// iteration is one fixed step (the writes and a frame that runs the step's physics and trigger
// reports). A second case keeps 2,000 colliders at rest (half of them triggers, overlapping
// static boxes) and measures a step with nothing written. Compare the per-step times of
// BM_MovingTriggers/200 and /2000: the ratio should stay within 15.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/physics/Collider.h"

namespace Pellor::TriggerBench {

class Listener : public Behaviour {
    PELLOR_CLASS(Listener)
public:
    static inline size_t s_Events = 0;
    void OnTriggerEnter(Collider*) override { ++s_Events; }
    void OnTriggerExit(Collider*) override { ++s_Events; }
};
void Listener::Describe(Class<Listener>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Listener)

}  // namespace Pellor::TriggerBench

namespace {

using namespace Pellor;

// A square field with 25 square units per trigger.
float FieldSide(int n) { return std::sqrt(static_cast<float>(n) * 25.0f); }

void BM_MovingTriggers(benchmark::State& state) {
    Scene& scene = Scene::Get();
    const int n = static_cast<int>(state.range(0));
    const float side = FieldSide(n);
    std::vector<Transform*> movers;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = scene.CreateObject("trigger");
        o->setLayer(2);
        auto* s = o->AddComponent<SphereVolume>();
        s->setRadius(0.8f);
        s->setIsTrigger(true);
        o->AddComponent<TriggerBench::Listener>();
        movers.push_back(o->transform());
    }
    const float step = Time::fixedDeltaTime();
    float t = 0;
    auto oneStep = [&] {
        t += step;
        for (size_t i = 0; i < movers.size(); ++i) {
            float a = t * 0.9f + static_cast<float>(i) * 1.7f;
            float x = std::fmod(static_cast<float>(i) * 7.31f, side),
                  z = std::fmod(static_cast<float>(i) * 3.77f, side);
            movers[i]->setPosition({x + std::cos(a) * 2, 0, z + std::sin(a) * 2});
        }
        Engine::Get().Frame(step);
    };
    for (int i = 0; i < 20; ++i) oneStep();  // warm
    size_t events = TriggerBench::Listener::s_Events;
    for (auto _ : state) oneStep();
    state.counters["triggers"] = n;
    state.counters["events"] = benchmark::Counter(static_cast<double>(TriggerBench::Listener::s_Events - events),
                                                  benchmark::Counter::kAvgIterations);
    scene.Clear();
    Engine::Get().Frame(step);
}
BENCHMARK(BM_MovingTriggers)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CollidersAtRest(benchmark::State& state) {
    Scene& scene = Scene::Get();
    const int n = static_cast<int>(state.range(0));
    const float side = FieldSide(n);
    for (int i = 0; i < n; ++i) {
        SceneObject* o = scene.CreateObject("rest");
        o->transform()->setPosition(
            {std::fmod(static_cast<float>(i) * 7.31f, side), 0, std::fmod(static_cast<float>(i) * 3.77f, side)});
        if (i % 2) {
            o->setLayer(2);
            auto* s = o->AddComponent<SphereVolume>();
            s->setIsTrigger(true);
            o->AddComponent<TriggerBench::Listener>();
        } else {
            o->AddComponent<BoxVolume>();
        }
    }
    const float step = Time::fixedDeltaTime();
    for (int i = 0; i < 20; ++i) Engine::Get().Frame(step);
    for (auto _ : state) Engine::Get().Frame(step);
    state.counters["colliders"] = n;
    scene.Clear();
    Engine::Get().Frame(step);
}
BENCHMARK(BM_CollidersAtRest)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
