// How fast settings and data files read and write: pairs per second for a file of many
// sections, the size a game's persistent data grows to.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "core/data/ConfigFile.h"

namespace {

std::string MakeText(int sections, int keys) {
    std::string text = "# generated\n";
    for (int s = 0; s < sections; ++s) {
        text += fmt::format("[SECTION_{0}]\n", s);
        for (int k = 0; k < keys; ++k) text += fmt::format("key_{0} = value {0} of {1}\n", k, s);
    }
    return text;
}

void BM_ConfigFileRead(benchmark::State& state) {
    std::string text = MakeText(static_cast<int>(state.range(0)), 50);
    for (auto _ : state) {
        Varnix::ConfigFile f;
        f.VX_OpenString(text);
        benchmark::DoNotOptimize(f.sections().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 50);
}
BENCHMARK(BM_ConfigFileRead)->Arg(1)->Arg(20)->Arg(200);

void BM_ConfigFileSerialize(benchmark::State& state) {
    Varnix::ConfigFile f;
    f.VX_OpenString(MakeText(static_cast<int>(state.range(0)), 50));
    for (auto _ : state) benchmark::DoNotOptimize(f.VX_Serialize());
    state.SetItemsProcessed(state.iterations() * state.range(0) * 50);
}
BENCHMARK(BM_ConfigFileSerialize)->Arg(1)->Arg(20)->Arg(200);

}  // namespace
