// 500 live projectiles: the cost of one frame of flight (the entity system's simulation
// step moving every Dip, then the engine's frame with its physics and trigger pass) without
// drawing, and the allocations per frame once the pools are warm. No Dip meets anything, so
// no script event is sent; the aim is no allocation at all.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "core/time/GTime.h"
#include "engine/EngineClasses.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "resources/CEntitySystem.h"
#include "scene/dip/DipThrowController.h"

namespace {

using namespace Varnix;

void BM_DipFlight(benchmark::State& state) {
    static bool registered = [] {
        Pellor::RegisterEngineClasses();
        return true;
    }();
    (void)registered;
    GTime::setRunDeltaTime(0.016f);
    const int n = static_cast<int>(state.range(0));
    CEntitySystem* es = CEntitySystem::VX_GetInstance();
    Pellor::SceneObject* owner = Pellor::Scene::Get().CreateObject("owner");
    owner->setTag("Player");
    std::vector<Pellor::Ref<DipThrowController>> dips;
    for (int i = 0; i < n; ++i) {
        // A grid two units apart, all flying the same way: no two ever meet.
        Pellor::SceneObject* go = Pellor::Scene::Get().CreateObject("dip_bench");
        go->AddComponent<Pellor::SphereVolume>()->setRadius(0.3f);
        auto* dip = go->AddComponent<DipThrowController>();
        dip->maxLifeTime = 1e9f;
        dip->setPosition(Pellor::Vector3{static_cast<float>(i % 25) * 2, 0, static_cast<float>(i / 25) * 2});
        es->VX_AddToActivity(dip);
        dip->VX_OnStart();
        dip->setOwer(owner);
        dip->VX_Play(nullptr, Pellor::Vector3{}, Pellor::Vector3{1, 0, 0});
        dips.push_back(dip);
    }
    for (int i = 0; i < 4; ++i) {  // warm
        es->VX_OnSyncUpdate();
        Pellor::Engine::Get().Frame(1.0f / 60);
    }
    size_t before = Bench::Allocations();
    for (auto _ : state) {
        es->VX_OnSyncUpdate();
        Pellor::Engine::Get().Frame(1.0f / 60);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["per_dip"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    int playing = 0;
    for (const auto& d : dips)
        if (d && d->IsPlaying()) ++playing;
    state.counters["playing"] = playing;
    for (const auto& d : dips)
        if (DipThrowController* dip = d.Get()) {
            dip->VX_Stop();
            Pellor::Scene::Get().Destroy(dip->sceneObject());
        }
    es->VX_OnSyncUpdate();
    Pellor::Scene::Get().Destroy(owner);
    Pellor::Engine::Get().Frame(1.0f / 60);
}
BENCHMARK(BM_DipFlight)->Arg(500);

}  // namespace
