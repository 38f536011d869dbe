// The helpers that run every frame or on every packet: how many allocations one call makes
// once its scratch objects are warm, and how fast the JSON conversion goes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/util/GHelper.h"
#include "core/util/JsonConvert.h"

using Varnix::GHelper;
using Varnix::JsonConvert;

namespace {

// One object holding an array of 40 players and a null under a key made of digits. The mix gives
// the converter integers, a fraction, nested arrays, an escaped quote and booleans to handle.
std::string SampleJson() {
    std::string s = "{\"players\":[";
    for (int i = 0; i < 40; ++i) {
        // A comma goes before each player but the first, since JSON allows none after the last.
        if (i) s += ",";
        s += "{\"id\":" + std::to_string(1000 + i) + ",\"name\":\"player " + std::to_string(i) +
             "\",\"hp\":12.5,\"tags\":[\"a\",\"b\\\"c\"],\"alive\":true}";
    }
    s += "],\"10\":null}";
    return s;
}

// Reports the allocations since "before", divided by the iterations: 500 allocations over 1000
// runs show as 0.5. The caller reads "before" right ahead of its loop, so set-up is not counted.
void AllocsPerOp(benchmark::State& state, uint64_t before) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace

static void BM_FormatLua(benchmark::State& state) {
    std::string json = SampleJson();
    JsonConvert::VX_FormatLua(json);  // warms the thread's builders
    uint64_t before = Bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(JsonConvert::VX_FormatLua(json));
    AllocsPerOp(state, before);
    // Counts the input's bytes, not those of the result, so the throughput is JSON read per
    // second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_FormatLua);

static void BM_SplitStringIntoList(benchmark::State& state) {
    std::vector<std::string> list;
    // Fills the list once uncounted; the loop then passes the same vector, so storage it already
    // has can be used again. The doubled separator puts an empty piece in the input.
    GHelper::VX_SplitString("Player|Enemy|Trap||Block|Walkable", list, '|');
    uint64_t before = Bench::Allocations();
    for (auto _ : state) {
        GHelper::VX_SplitString("Player|Enemy|Trap||Block|Walkable", list, '|');
        benchmark::DoNotOptimize(list.data());
    }
    AllocsPerOp(state, before);
}
BENCHMARK(BM_SplitStringIntoList);

// Nothing is called ahead of the count here, so anything a first call allocates is included,
// spread over the iterations.
static void BM_CheckStringMask(benchmark::State& state) {
    uint64_t before = Bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(GHelper::VX_CheckStringMask("Player|Enemy|Trap", "Trap_07", '|'));
    AllocsPerOp(state, before);
}
BENCHMARK(BM_CheckStringMask);

static void BM_ParseTextArithmetic(benchmark::State& state) {
    // An uncounted first call with the same text as the loop, so one-time allocations stay out of
    // the figure.
    GHelper::VX_ParseTextArithmetic("HP <2+3*4> / <10/4>");
    uint64_t before = Bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(GHelper::VX_ParseTextArithmetic("HP <2+3*4> / <10/4>"));
    AllocsPerOp(state, before);
}
BENCHMARK(BM_ParseTextArithmetic);

static void BM_ParseStringToColor(benchmark::State& state) {
    uint64_t before = Bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(GHelper::VX_ParseStringToColor("FF8000CC"));
    AllocsPerOp(state, before);
}
BENCHMARK(BM_ParseStringToColor);
