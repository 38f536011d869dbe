// Scrolling a recycling list: the per-frame cost of the line checks, the moves, the refill
// calls and the layout pass, for a list of 100 entries and one of 100,000, both on twenty
// elements and scrolled the same way. The cost should not grow with the data: "ratio" is
// the long list's time per frame over the short one's (the aim is at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/base/UIObject.h"
#include "ui/layout/UIRecycleGrid.h"

namespace {

using namespace Varnix;

struct List {
    Pellor::SceneObject* root = nullptr;
    UIRecycleGrid* grid = nullptr;
    int refills = 0;
};

List MakeList(int entries) {
    using Pellor::RectTransform;
    List l;
    l.root = Pellor::Scene::Get().CreateObject("list", RectTransform::StaticClass(), nullptr);
    Pellor::SceneObject* content =
        Pellor::Scene::Get().CreateObject("content", RectTransform::StaticClass(), l.root->transform());
    l.grid = content->AddComponent<UIRecycleGrid>();
    l.grid->setLayoutAxis(1);
    l.grid->setConstraint(1);
    l.grid->setCellSize({700, 100});
    l.grid->setSpace({0, 10});
    for (int i = 0; i < 20; ++i) {
        Pellor::SceneObject* row = Pellor::Scene::Get().CreateObject("row", RectTransform::StaticClass(), nullptr);
        auto* ui = row->AddComponent<UIObject>();
        ui->setUpdateKey(std::to_string(i));
        l.grid->VX_AddUI(ui, false);
    }
    // The rest are counted only: the window is full.
    l.grid->setPrefabUI("row");
    l.grid->setMaxShowCount(0);
    for (int i = 0; i < entries; ++i) l.grid->VX_GenUI(false);
    l.grid->setMaxShowCount(20);
    int* refills = &l.refills;
    l.grid->VX_RegisterUIRespositon([refills](Pellor::Object*, int32_t, int32_t) { ++*refills; });
    return l;
}

// One frame of the list: the position moves, the grid checks it, the layout pass runs.
double Step(List& l, float y) {
    auto start = std::chrono::steady_clock::now();
    l.grid->setAnchoredPosition({0, y, 0});
    l.grid->Update();
    Pellor::LayoutRegistry::PerformLayout();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void BM_RecycleGridScroll(benchmark::State& state) {
    static bool registered = [] {
        Pellor::RegisterEngineClasses();
        return true;
    }();
    (void)registered;
    List small = MakeList(100), large = MakeList(100000);
    // Down and back over the short list's length, 37 units a frame: the same moves for both.
    float y = 0, dir = 37;
    double smallNs = 0, largeNs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        y += dir;
        if (y > 8000 || y < 0) dir = -dir;
        smallNs += Step(small, y);
        largeNs += Step(large, y);
        ++frames;
    }
    state.counters["ns_per_frame_100"] = smallNs / static_cast<double>(frames);
    state.counters["ns_per_frame_100000"] = largeNs / static_cast<double>(frames);
    state.counters["ratio"] = smallNs > 0 ? largeNs / smallNs : 0;
    state.counters["refills_per_frame"] = static_cast<double>(large.refills) / static_cast<double>(frames);
    Pellor::Scene::Get().Destroy(small.root);
    Pellor::Scene::Get().Destroy(large.root);
    Pellor::Engine::Get().Frame(1.0f / 60);
}
BENCHMARK(BM_RecycleGridScroll);

}  // namespace
