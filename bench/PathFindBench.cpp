// Grid path search on square maps of growing size: rows of walls, each with one gap at
// alternating ends, so the search sweeps most of the map and its open list grows with the
// map's side. One iteration is one corner-to-corner search. Reports "allocs" per search
// (nothing once warm: open list, closed marks, neighbour indexes and the thinned output are
// all kept) and "cells" in the path. Open-list membership is a mark on the cell, so the time
// per search follows the open list's scan for the pick, not a second scan per neighbour.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/math/Vector.h"
#include "scene/path/ASGrid.h"
#include "scene/path/ASGridPathFinder.h"

namespace {

void BuildMaze(Varnix::ASGrid& g) {
    int n = g.width();
    for (int y = 2; y < n - 1; y += 3)
        for (int x = 0; x < n; ++x) {
            bool gap = (y / 3) % 2 == 0 ? x >= n - 3 : x < 3;
            if (!gap) g.VX_SetState(x, y, 1);
        }
}

void BM_PathSearch(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Varnix::ASGrid grid(n, n);
    BuildMaze(grid);
    std::vector<Pellor::Vector2> path;
    Varnix::ASGridPathFinder::VX_FindingPath(grid, 0, 0, n - 1, n - 1, path, true);  // warm
    size_t before = Bench::Allocations();
    for (auto _ : state) {
        Varnix::ASGridPathFinder::VX_FindingPath(grid, 0, 0, n - 1, n - 1, path, true);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = static_cast<double>(path.size());
}
BENCHMARK(BM_PathSearch)->Arg(16)->Arg(32)->Arg(64)->Arg(128);

}  // namespace
