// The entity system's hot paths: handing out, releasing and taking back a pooled entity, and
// the per-frame walk of the active list. Both should allocate nothing once warm, and the
// walk should cost in proportion to the entities it visits. Each benchmark reports "allocs"
// per iteration; the walks also report the time per entity.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "core/frame/Lifecycle.h"
#include "core/settings/GlobalPath.h"
#include "engine/EngineClasses.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/PackageWriter.h"
#include "engine/object/Engine.h"
#include "engine/routine/Routine.h"
#include "resources/AssetSystem.h"
#include "resources/CEntitySystem.h"
#include "resources/EntityObject.h"

namespace Varnix {
// An entity with a frame call, as most game entities have in their simulation step.
class BenchEntity : public EntityObject, public IOnUpdate {
    PELLOR_CLASS(BenchEntity)
public:
    int updates = 0;
    void VX_OnUpdate() override { ++updates; }
};
void BenchEntity::Describe(Pellor::Class<BenchEntity>& c) { c.Base<EntityObject>(); }
PELLOR_DEFINE_CLASS(BenchEntity)
}  // namespace Varnix

namespace {

using namespace Varnix;

// A game of one entity package, "mob", loaded through the asset system.
bool Prepare() {
    static bool ready = [] {
        namespace fs = std::filesystem;
        Pellor::RegisterEngineClasses();
        Pellor::ClassRegistry::Register(EntityObject::StaticClass());
        Pellor::ClassRegistry::Register(BenchEntity::StaticClass());
        fs::path dir = fs::temp_directory_path() / "varnix-bench-entities";
        fs::remove_all(dir);
        GlobalPath::Configure(dir.string(), (dir / "shipped").string(), (dir / "data").string(),
                              (dir / "data" / ".cache").string());
        fs::create_directories(GlobalPath::BundlePath());
        std::string error;
        Pellor::PackageWriter manifest(AssetSystem::MANIFEST_PACKAGE);
        manifest.AddAsset(AssetSystem::MANIFEST_ASSET, Pellor::AssetKind::Data,
                          Pellor::PackageManifest::Write({{"mob", {}}}));
        manifest.WriteFile(GlobalPath::BundlePath() + AssetSystem::MANIFEST_PACKAGE, error);
        std::string json = R"({ "name": "mob", "components": [ { "type": "BenchEntity" } ] })";
        Pellor::PackageWriter mob("mob");
        mob.AddAsset("mob", Pellor::AssetKind::Template, std::vector<uint8_t>(json.begin(), json.end()));
        mob.WriteFile(GlobalPath::BundlePath() + "mob", error);
        Pellor::RoutineId id = Pellor::Routines::Start(nullptr, AssetSystem::VX_GetInstance()->VX_InitAssetSystem());
        for (int i = 0; i < 10 && Pellor::Routines::IsRunning(id); ++i) Pellor::Engine::Get().Frame(1.0f / 60);
        CEntitySystem::VX_GetInstance()->VX_OnStart();
        return CEntitySystem::VX_GetInstance()->VX_Create("mob") != nullptr;
    }();
    return ready;
}

// Everything goes, released first, since destroying an unreleased entity is an error.
void Reset() {
    CEntitySystem* es = CEntitySystem::VX_GetInstance();
    es->VX_Select([](IEntityHnadle* e) {
        e->setIsReleased(true);
        return false;
    });
    es->VX_ClearAll();
    Pellor::Engine::Get().Frame(1.0f / 60);
}

void BM_EntityCreateReleaseReuse(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("the entity package did not load");
    Reset();
    CEntitySystem* es = CEntitySystem::VX_GetInstance();
    for (int i = 0; i < 8; ++i) {  // warm: the instance, its pool chain and the free nodes
        dynamic_cast<IReleasable*>(es->VX_Create("mob"))->Release();
        es->VX_OnUpdate();
    }
    size_t before = Bench::ThisThreadAllocations();
    for (auto _ : state) {
        IEntityHnadle* e = es->VX_Create("mob");
        dynamic_cast<IReleasable*>(e)->Release();
        es->VX_OnUpdate();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(Bench::ThisThreadAllocations() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["pooled"] = es->PoolCount();
}
BENCHMARK(BM_EntityCreateReleaseReuse);

void BM_EntityWalk(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("the entity package did not load");
    Reset();
    CEntitySystem* es = CEntitySystem::VX_GetInstance();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) es->VX_Create("mob");
    es->VX_OnUpdate();  // warm
    size_t before = Bench::Allocations();
    for (auto _ : state) es->VX_OnUpdate();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["per_entity"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["active"] = es->ActiveCount();
    Reset();
}
BENCHMARK(BM_EntityWalk)->Arg(1000)->Arg(10000);

}  // namespace
