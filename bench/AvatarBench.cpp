// 200 characters walking to and fro while their animators loop a clip, one simulation step
// and one frame each iteration, without drawing: what the character parts (motion, the
// animator's clock, the render part) cost a frame, with their moves swept by the engine's
// character controller (controller:1) or written straight (controller:0, the parts alone).
// "allocs" is per frame once the pools and lists are warm (no script events).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "PacingCharacters.h"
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

void BM_AvatarsWalkAndAnimate(benchmark::State& state) {
    Scene& scene = Scene::Get();
    Varnix::GTime::setRunDeltaTime(0.016f);
    Time::SetFixedDeltaTime(1.0f / 60);
    Bench::PacingCharacters crowd(kCharacters, state.range(0) != 0);
    auto frame = [&] {
        crowd.Step();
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
