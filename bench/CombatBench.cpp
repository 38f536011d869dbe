// A fight's load without drawing: characters pacing with a looping clip, projectiles in
// flight and visual effects (a particle system and a looping tween each) playing, one
// simulation step and one frame per iteration. load:10 is 200 characters, 500 projectiles
// and 100 effects; load:1 a tenth of each, so the ratio of the two shows how a frame scales
// (BM_CombatScaling times the two in turn in each iteration, for that ratio).
// "allocs" counts every allocation of the process per frame once the pools are warm; no
// script is involved and nothing meets anything, so no script event is sent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "PacingCharacters.h"
#include "core/time/GTime.h"
#include "engine/EngineClasses.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/math/Random.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "resources/CEntitySystem.h"
#include "scene/avatar/AvatarController.h"
#include "scene/dip/DipThrowController.h"
#include "scene/effect/ETweenTransform.h"
#include "scene/fx/FXController.h"

namespace {

using namespace Pellor;
using namespace Varnix;

// One fight of the given load, warmed up: walks both ways, particle counts steady.
struct Fight {
    explicit Fight(int load) : characters(20 * load) {
        static bool registered = [] {
            RegisterEngineClasses();
            return true;
        }();
        (void)registered;
        Random::InitState(3);
        const int projectiles = 50 * load, effects = 10 * load;
        Scene& scene = Scene::Get();
        GTime::setRunDeltaTime(0.016f);
        Time::SetFixedDeltaTime(1.0f / 60);
        root = scene.CreateObject("combat");

        // Characters, in a block of rows three units apart, each pacing two units.
        crowd = std::make_unique<Bench::PacingCharacters>(characters, true, root->transform());

        // Projectiles far above the characters, two units apart, all flying the same way.
        SceneObject* owner = scene.CreateObject("owner", root->transform());
        owner->setTag("Player");
        for (int i = 0; i < projectiles; ++i) {
            SceneObject* go = scene.CreateObject("dip", root->transform());
            go->AddComponent<SphereVolume>()->setRadius(0.3f);
            auto* dip = go->AddComponent<DipThrowController>();
            dip->maxLifeTime = 1e9f;
            dip->setPosition(Vector3{static_cast<float>(i % 25) * 2, 50, static_cast<float>(i / 25) * 2});
            es->VX_AddToActivity(dip);
            dip->VX_OnStart();
            dip->setOwer(owner);
            dip->VX_Play(nullptr, Vector3{}, Vector3{1, 0, 0});
            dips.push_back(dip);
        }

        // Effects: a looping particle system and a ping-pong tween under each effect entity.
        for (int i = 0; i < effects; ++i) {
            SceneObject* go = scene.CreateObject("fx", root->transform());
            go->transform()->setPosition({static_cast<float>(i % 10) * 3, 1, -5 - static_cast<float>(i / 10)});
            SceneObject* sparks = scene.CreateObject("sparks", go->transform());
            auto* ps = sparks->AddComponent<ParticleSystem>();
            ps->setRateOverTime(30);
            ps->setStartLifetime(1);
            ps->setStartSpeed(1);
            ps->setStartSize(0.1f);
            auto* tween = sparks->AddComponent<ETweenPosition>();
            tween->modeType = EffectModeType::PingPong;
            tween->duration = 0.5f;
            tween->target = {0, 1, 0};
            auto* fx = go->AddComponent<FXController>();
            fx->life = 1e9f;
            fx->autoRelease = false;
            fx->VX_OnAwake();
            es->VX_AddToActivity(fx);
            fx->VX_Play();
            fxs.push_back(fx);
        }
        for (int i = 0; i < 300; ++i) Frame();
    }
    Fight(const Fight&) = delete;

    void Frame() {
        crowd->Step();
        es->VX_OnSyncUpdate();
        Engine::Get().Frame(1.0f / 60);
    }

    ~Fight() {
        for (const auto& d : dips)
            if (DipThrowController* dip = d.Get()) dip->VX_Stop();
        for (const auto& f : fxs)
            if (FXController* fx = f.Get()) {
                fx->VX_Stop();
                fx->setIsReleased(true);  // taken down with the scene, not released to a pool
            }
        es->VX_OnSyncUpdate();
        Scene::Get().Destroy(root);
        Engine::Get().Frame(1.0f / 60);
    }

    const int characters;
    CEntitySystem* es = CEntitySystem::VX_GetInstance();
    SceneObject* root = nullptr;
    std::unique_ptr<Bench::PacingCharacters> crowd;
    std::vector<Ref<DipThrowController>> dips;
    std::vector<Ref<FXController>> fxs;
};

void BM_Combat(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    size_t allocs = Bench::Allocations();
    for (auto _ : state) fight.Frame();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - allocs), benchmark::Counter::kAvgIterations);
    int flying = 0, playing = 0;
    for (const auto& d : fight.dips) flying += d && d->IsPlaying();
    for (const auto& f : fight.fxs) playing += f && f->isPlaying();
    state.counters["characters"] = fight.characters;
    state.counters["projectiles"] = flying;
    state.counters["effects"] = playing;
}
BENCHMARK(BM_Combat)->ArgName("load")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same two loads in turn within each iteration, 200 timed frames of each (after the
// warm-up), so that both meet the machine as it is: "ratio" is the full load's frame time
// over the tenth's.
void BM_CombatScaling(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration spent[2] = {};
    for (auto _ : state) {
        state.PauseTiming();
        for (int which = 0; which < 2; ++which) {
            Fight fight(which == 0 ? 1 : 10);
            auto t0 = Clock::now();
            for (int i = 0; i < 200; ++i) fight.Frame();
            spent[which] += Clock::now() - t0;
        }
        state.ResumeTiming();
    }
    if (spent[0].count() > 0)
        state.counters["ratio"] = std::chrono::duration<double>(spent[1]) / std::chrono::duration<double>(spent[0]);
}
BENCHMARK(BM_CombatScaling)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
