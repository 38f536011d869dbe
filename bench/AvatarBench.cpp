// 200 characters walking to and fro while their animators loop a clip, one simulation step
// and one frame each iteration, without drawing: what the character parts (motion, the
// animator's clock, the render part) cost a frame, with their moves swept by the engine's
// character controller (controller:1) or written straight (controller:0, the parts alone).
// "allocs" is per frame once the pools and lists are warm (no script events).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/time/GTime.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "scene/avatar/AvatarController.h"

namespace {

using namespace Pellor;
using Varnix::AvatarController;

constexpr int kCharacters = 200;

// Where a character paces between; the finish callback captures only this, so it is stored
// without an allocation.
struct Pacer {
    AvatarController* avatar = nullptr;
    Vector3 a, b;
    bool toB = true;
    void Next() {
        toB = !toB;
        avatar->motion()->VX_MoveTo(toB ? b : a, [this] { Next(); });
    }
};

std::shared_ptr<AnimationClip> Clip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->setName("sway");
    clip->setWrapMode(WrapMode::Loop);
    Quaternion l = Quaternion::Euler(0, 0, -30), r = Quaternion::Euler(0, 0, 30);
    clip->SetChannels({{"upper",
                        AnimationProperty::Rotation,
                        AnimationInterpolation::Linear,
                        {0, 0.5f, 1},
                        {{l.x, l.y, l.z, l.w}, {r.x, r.y, r.z, r.w}, {l.x, l.y, l.z, l.w}}}});
    return clip;
}

void BM_AvatarsWalkAndAnimate(benchmark::State& state) {
    Scene& scene = Scene::Get();
    Varnix::GTime::setRunDeltaTime(0.016f);
    Time::SetFixedDeltaTime(1.0f / 60);
    auto clip = Clip();
    std::vector<std::unique_ptr<Pacer>> pacers;
    std::vector<AvatarController*> avatars;
    for (int i = 0; i < kCharacters; ++i) {
        SceneObject* o = scene.CreateObject("avatar");
        SceneObject* model = scene.CreateObject("model", o->transform());
        scene.CreateObject("upper", model->transform());
        model->AddComponent<Animator>()->setClips({clip});
        auto* a = o->AddComponent<AvatarController>();
        a->setIsReleased(true);
        Varnix::AnimatorClip idle("idle");
        idle.clipName = "sway";
        idle.wrapMode = Varnix::AnimatorClip::Loop;
        const FieldInfo* f = Varnix::AvatarAnimator::StaticClass().FindField("m_AnimatorClips");
        f->set(a->animator(), Traits<std::vector<Varnix::AnimatorClip>>::ToValue({idle}), *f);
        a->VX_OnAwake();
        a->capsule()->setIsActive(state.range(0) != 0);
        Vector3 at{static_cast<float>(i % 20) * 3, 0, static_cast<float>(i / 20) * 3};
        a->motion()->VX_SetPosition(at);
        a->animator()->VX_Play("idle");
        auto p = std::make_unique<Pacer>();
        p->avatar = a;
        p->a = at;
        p->b = at + Vector3{2, 0, 0};
        p->Next();
        pacers.push_back(std::move(p));
        avatars.push_back(a);
    }
    auto frame = [&] {
        for (AvatarController* a : avatars) a->VX_OnSyncUpdate();
        Engine::Get().Frame(1.0f / 60);
    };
    for (int i = 0; i < 300; ++i) frame();  // warm: several walks each way
    size_t allocs = Bench::Allocations();
    for (auto _ : state) frame();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - allocs), benchmark::Counter::kAvgIterations);
    state.counters["characters"] = kCharacters;
    scene.Clear();
}
BENCHMARK(BM_AvatarsWalkAndAnimate)->ArgName("controller")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
