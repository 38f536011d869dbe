// Templates: loading one parses its JSON and builds the hidden tree; instantiating one only
// copies the tree (no parsing), so its cost grows with the objects copied. Each benchmark
// reports "us_per_object" and "allocs_per_object"; compare the two kinds at one size, and
// one kind across sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "AllocationCounter.h"
#include "engine/EngineClasses.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/Template.h"
#include "engine/object/Scene.h"

namespace {

// A root with n - 1 plain children: objects with a name and a transform.
std::string PlainTemplate(int n) {
    std::string json = R"({"name": "root", "children": [)";
    for (int i = 1; i < n; ++i) {
        if (i > 1) json += ",";
        json += R"({"name": "item)" + std::to_string(i) + R"(", "position": [1, 2, 3]})";
    }
    return json + "]}";
}

std::shared_ptr<Pellor::Object> Load(const std::string& json) {
    std::string error;
    std::vector<uint8_t> bytes(json.begin(), json.end());
    auto doc = Pellor::JsonAsset::Parse(bytes, error);
    return doc ? Pellor::JsonAsset::Build(*doc, {"bench", "bench.json", {}}, error) : nullptr;
}

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, int objects, size_t allocs, Clock::duration spent) {
    double copied = static_cast<double>(state.iterations()) * objects;
    state.counters["us_per_object"] = std::chrono::duration<double, std::micro>(spent).count() / copied;
    state.counters["allocs_per_object"] = static_cast<double>(allocs) / copied;
}

void BM_TemplateLoad(benchmark::State& state) {
    Pellor::RegisterEngineClasses();
    int n = static_cast<int>(state.range(0));
    std::string json = PlainTemplate(n);
    size_t allocs = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        size_t before = Bench::Allocations();
        auto start = Clock::now();
        auto t = Load(json);
        spent += Clock::now() - start;
        allocs += Bench::Allocations() - before;
        benchmark::DoNotOptimize(t.get());
        state.PauseTiming();
        t.reset();
        Pellor::Scene::Get().FlushDestroyed();
        state.ResumeTiming();
    }
    Report(state, n, allocs, spent);
}
BENCHMARK(BM_TemplateLoad)->Arg(10)->Arg(100)->Arg(1000);

void BM_TemplateInstantiate(benchmark::State& state) {
    Pellor::RegisterEngineClasses();
    int n = static_cast<int>(state.range(0));
    auto t = std::dynamic_pointer_cast<Pellor::Template>(Load(PlainTemplate(n)));
    if (!t) {
        state.SkipWithError("the template did not load");
        return;
    }
    size_t allocs = 0;
    Clock::duration spent{};
    for (auto _ : state) {
        size_t before = Bench::Allocations();
        auto start = Clock::now();
        Pellor::SceneObject* copy = t->Instantiate();
        spent += Clock::now() - start;
        allocs += Bench::Allocations() - before;
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Pellor::Scene::Get().Destroy(copy);
        Pellor::Scene::Get().FlushDestroyed();
        state.ResumeTiming();
    }
    Report(state, n, allocs, spent);
    t.reset();
    Pellor::Scene::Get().FlushDestroyed();
}
BENCHMARK(BM_TemplateInstantiate)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
