// Skinning and posing on the CPU: a column of 10,000 vertices on a chain of 32 bones, each
// bone turned by its own channel of one clip. "vertices" and "channels" are per second;
// "allocs" is per iteration (a frame's skinning and posing should allocate nothing once warm).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

using namespace Pellor;

constexpr int kBones = 32, kRings = 625, kPerRing = 16;  // 10,000 vertices

// Borrowed pointers to objects made in the scene. Each benchmark ends with Scene::Clear, after
// which it must not use them.
struct Rig {
    SceneObject* root = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
    Animator* animator = nullptr;
};

Rig Build() {
    Rig r;
    r.root = Scene::Get().CreateObject("rig");
    std::vector<Ref<Transform>> bones;
    std::vector<Matrix4x4> bind;
    std::vector<AnimationChannel> channels;
    Transform* parent = r.root->transform();
    std::string path;
    for (int b = 0; b < kBones; ++b) {
        std::string name = "b" + std::to_string(b);
        Transform* t = Scene::Get().CreateObject(name, parent)->transform();
        // The first bone sits at the origin and each later one a unit above its parent, so at rest
        // bone b stands at height b.
        t->setLocalPosition({0, b == 0 ? 0.0f : 1.0f, 0});
        bones.emplace_back(t);
        // The bind pose undoes the bone's rest position: a vertex at height 5.5 is at 0.5 in the
        // space of bone 5. Bones, bind poses and the weights' bone indices must keep the same
        // order.
        bind.push_back(Matrix4x4::TRS({0, -float(b), 0}, Quaternion::identity(), Vector3::one()));
        // Paths start below the object that holds the animator, so they run "b0", "b0/b1",
        // "b0/b1/b2" without "rig".
        path = path.empty() ? name : path + "/" + name;
        Quaternion a = Quaternion::Euler(0, 0, -10), c = Quaternion::Euler(0, 0, 10);
        // Keys at 0, 1 and 2 seconds swing the bone from -10 to 10 degrees and back. The first and
        // last keys are equal, so the loop has no jump.
        channels.push_back({path,
                            AnimationProperty::Rotation,
                            AnimationInterpolation::Linear,
                            {0, 1, 2},
                            {{a.x, a.y, a.z, a.w}, {c.x, c.y, c.z, c.w}, {a.x, a.y, a.z, a.w}}});
        parent = t;
    }
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> pos, nrm;
    std::vector<BoneWeight> weights;
    for (int ring = 0; ring < kRings; ++ring) {
        // Spreads the rings over the height of the chain. Ring 100 gets y = 100 * 32 / 625 = 5.12,
        // so b = 5 and w = 0.12: its vertices take 0.88 from bone 5 and 0.12 from bone 6.
        float y = float(ring) * float(kBones) / float(kRings);
        int b = std::min(int(y), kBones - 1);
        float w = y - float(b);
        for (int k = 0; k < kPerRing; ++k) {
            float a = float(k) * 6.2831853f / kPerRing;
            pos.push_back({std::cos(a) * 0.3f, y, std::sin(a) * 0.3f});
            nrm.push_back({std::cos(a), 0, std::sin(a)});
            BoneWeight bw;
            bw.boneIndex[0] = b;
            // Above the last bone there is no next one, so both slots name bone 31. The two
            // weights still sum to one.
            bw.boneIndex[1] = std::min(b + 1, kBones - 1);
            bw.weight[0] = 1 - w;
            bw.weight[1] = w;
            weights.push_back(bw);
        }
    }
    mesh->setVertices(std::move(pos));
    mesh->setNormals(std::move(nrm));
    mesh->setBoneWeights(std::move(weights));
    mesh->setBindposes(std::move(bind));
    r.skin = Scene::Get().CreateObject("body", r.root->transform())->AddComponent<SkinnedMeshRenderer>();
    r.skin->setSharedMesh(mesh);
    r.skin->setBones(std::move(bones));
    auto clip = std::make_shared<AnimationClip>();
    clip->setName("Sway");
    clip->setWrapMode(WrapMode::Loop);
    clip->SetChannels(std::move(channels));
    r.animator = r.root->AddComponent<Animator>();
    r.animator->setClips({clip});
    r.animator->Play("Sway", 0, 0);
    return r;
}

void BM_SkinIntoMesh(benchmark::State& state) {
    Rig r = Build();
    auto out = std::make_shared<Mesh>();
    // A first bake into the same mesh comes before the count is read, so what it allocates to set
    // up the output stays out of "allocs".
    r.skin->BakeMesh(out);
    size_t allocs = Bench::Allocations();
    for (auto _ : state) {
        r.skin->BakeMesh(out);
        benchmark::DoNotOptimize(out->bounds());
    }
    // Divides by the iteration count by hand, so the figure is allocations per bake. The total
    // covers all threads, not just this one.
    state.counters["allocs"] = benchmark::Counter(double(Bench::Allocations() - allocs) / double(state.iterations()));
    state.counters["vertices"] =
        benchmark::Counter(double(out->vertexCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    Scene::Get().Clear();
}
BENCHMARK(BM_SkinIntoMesh);

void BM_PoseThirtyTwoBones(benchmark::State& state) {
    Rig r = Build();
    // One evaluation before the count is read keeps first-use allocations out of the figure.
    r.animator->Evaluate(0.01f);
    size_t allocs = Bench::Allocations();
    for (auto _ : state) r.animator->Evaluate(1.0f / 60);
    state.counters["allocs"] = benchmark::Counter(double(Bench::Allocations() - allocs) / double(state.iterations()));
    // Each evaluation poses one channel per bone, so the rate is 32 times the evaluations per
    // second.
    state.counters["channels"] =
        benchmark::Counter(double(kBones) * double(state.iterations()), benchmark::Counter::kIsRate);
    Scene::Get().Clear();
}
BENCHMARK(BM_PoseThirtyTwoBones);

}  // namespace
