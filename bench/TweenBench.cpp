// Running tweens: 200 looping position, Euler and scale tweens driving themselves on the frame
// loop, the cost of one frame and its allocations once they run; the aim is none.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/EngineClasses.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "scene/effect/ETweenTransform.h"

namespace {

using namespace Varnix;

// Adds one tween of type T to the object and starts it. The mode, length and target are set before
// Play, so the tween starts with them. Looping matters here: a tween that ended after its half
// second would leave the later frames with nothing to measure.
template <typename T>
T* Looping(Pellor::SceneObject* go, Pellor::Vector3 target) {
    auto* t = go->AddComponent<T>();
    t->modeType = EffectModeType::Loop;
    t->duration = 0.5f;
    t->target = target;
    t->Play();
    return t;
}

void BM_RunningTweens(benchmark::State& state) {
    // The benchmark library may call this function several times while it settles on an iteration
    // count; the static's initializer runs on the first call only, so the classes are registered
    // once.
    static bool registered = [] {
        Pellor::RegisterEngineClasses();
        return true;
    }();
    (void)registered;
    const int n = static_cast<int>(state.range(0));
    std::vector<Pellor::SceneObject*> objects;
    for (int i = 0; i < n; ++i) {
        Pellor::SceneObject* go = Pellor::Scene::Get().CreateObject("tweened");
        Looping<ETweenPosition>(go, {1, 2, 3});
        Looping<ETweenEuler>(go, {0, 90, 0});
        Looping<ETweenScale>(go, {2, 2, 2});
        objects.push_back(go);
    }
    for (int i = 0; i < 4; ++i) Pellor::Engine::Get().Frame(1.0f / 60);  // warm
    // Read after the warm frames, so what the first frames allocate stays out of the figure.
    size_t before = Bench::ThisThreadAllocations();
    for (auto _ : state) Pellor::Engine::Get().Frame(1.0f / 60);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(Bench::ThisThreadAllocations() - before), benchmark::Counter::kAvgIterations);
    // Three tweens sit on each object, so the argument 200 reports 600.
    state.counters["tweens"] = 3.0 * n;
    for (Pellor::SceneObject* go : objects) Pellor::Scene::Get().Destroy(go);
    Pellor::Engine::Get().Frame(1.0f / 60);
}
BENCHMARK(BM_RunningTweens)->Arg(200);

}  // namespace
