// Simulating and drawing 50 particle systems of about 200 live particles each, sharing the
// default material: they should go out as one draw call, and once their particle lists
// have grown a frame should allocate nothing. Reports "drawCalls", "allocs" and
// "particles" per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/device/Device.h"
#include "engine/math/Random.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"

namespace {

void Frame() {
    Pellor::Device::BeginFrame();
    Pellor::Engine::Get().Frame(1.0f / 60);
}

void BM_SimulateAndDrawParticles(benchmark::State& state) {
    using namespace Pellor;
    Device::SetScreenSize(450, 900);
    Random::InitState(1);
    SceneObject* root = Scene::Get().CreateObject("particle bench");
    auto* cam = Scene::Get().CreateObject("camera", root->transform())->AddComponent<Camera>();
    cam->transform()->setPosition({0, 0, -10});
    int systems = static_cast<int>(state.range(0));
    std::vector<ParticleSystem*> all;
    for (int i = 0; i < systems; ++i) {
        SceneObject* o = Scene::Get().CreateObject("particles", root->transform());
        o->transform()->setPosition({float(i % 10) - 5, float(i / 10) - 3, 0});
        auto* p = o->AddComponent<ParticleSystem>();
        p->setRateOverTime(100);
        p->setStartLifetime(2);
        p->setStartSpeed(1);
        p->setStartSize(0.1f);
        p->setGravityModifier(0.2f);
        all.push_back(p);
    }
    Graphics::SetDrawEveryFrame(true);
    for (int i = 0; i < 150; ++i) Frame();  // to the steady count, lists grown
    size_t before = Bench::Allocations();
    for (auto _ : state) Frame();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["drawCalls"] = benchmark::Counter(Graphics::LastStats().drawCalls);
    int live = 0;
    for (ParticleSystem* p : all) live += p->particleCount();
    state.counters["particles"] = benchmark::Counter(live);
    Graphics::SetDrawEveryFrame(false);
    Scene::Get().Destroy(root);
    Frame();
}
BENCHMARK(BM_SimulateAndDrawParticles)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
