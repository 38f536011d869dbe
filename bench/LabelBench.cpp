// Labels with markup. Changing one label among many rebuilds that label alone ("rebuilt"
// per frame), and parsing and mesh building grow linearly with the text: the 1x, 10x and
// 100x texts report their throughput in units of text per second ("items_per_second"),
// which stays level when the cost is linear; the PerUnit benchmarks time the 100x text
// against the 1x text a hundred times in the same iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/Graphic.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/label/UILabel.h"
#include "ui/richtext/RichText.h"

namespace {

using Varnix::UILabel;

// One line of every effect but sprites.
const std::string kLine =
    "Get <c=#FF0000FF>50</c> <h=shop v=gem>gems</h> <u=1>now</u> <o=1>or</o> <s=1>"
    "later</s> <g=1 #FF0000 #0000FF>fast</g>\n";

std::string Text(int64_t times) {
    std::string s;
    for (int64_t i = 0; i < times; ++i) s += kLine;
    return s;
}

UILabel* MakeLabel(Pellor::Vector2 size) {
    Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("label", Pellor::RectTransform::StaticClass(), nullptr);
    dynamic_cast<Pellor::RectTransform*>(o->transform())->setSizeDelta(size);
    auto* label = o->AddComponent<UILabel>();
    label->setFontSize(20);
    return label;
}

void BM_ParseMarkup(benchmark::State& state) {
    std::string text = Text(state.range(0));
    std::vector<Varnix::TextToken> tokens;
    std::string raw;
    for (auto _ : state) benchmark::DoNotOptimize(Varnix::RichText::VX_ParseToken(text, tokens, raw, 0));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_ParseMarkup)->Arg(1)->Arg(10)->Arg(100);

void BM_LabelMesh(benchmark::State& state) {
    UILabel* label = MakeLabel({4000, 100000});  // everything laid out, nothing cut off
    label->outline = true;
    label->shadow = true;
    std::string text = Text(state.range(0));
    label->setText(text);
    label->Rebuild();
    for (auto _ : state) {
        label->SetVerticesDirty();
        label->Rebuild();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["vertices"] = static_cast<double>(label->mesh().vertices().size());
    Pellor::Scene::Get().Clear();
}
BENCHMARK(BM_LabelMesh)->Arg(1)->Arg(10)->Arg(100);

// The 100x text's cost against a hundred of the 1x text's, timed back to back in each
// iteration so that both meet the machine as it is: "per_unit" is their ratio (1 when the cost
// is linear), steady where two separately timed runs move with whatever else the machine does.
template <typename Once>
void PerUnit(benchmark::State& state, Once&& once) {
    using Clock = std::chrono::steady_clock;
    Clock::duration small{}, large{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i) once(0);
        auto t1 = Clock::now();
        once(1);
        auto t2 = Clock::now();
        small += t1 - t0;
        large += t2 - t1;
    }
    if (small.count() > 0)
        state.counters["per_unit"] = std::chrono::duration<double>(large) / std::chrono::duration<double>(small);
}

void BM_ParseMarkupPerUnit(benchmark::State& state) {
    const std::string texts[] = {Text(1), Text(100)};
    std::vector<Varnix::TextToken> tokens;
    std::string raw;
    PerUnit(state, [&](int which) {
        benchmark::DoNotOptimize(Varnix::RichText::VX_ParseToken(texts[which], tokens, raw, 0));
    });
}
BENCHMARK(BM_ParseMarkupPerUnit);

void BM_LabelMeshPerUnit(benchmark::State& state) {
    UILabel* labels[2];
    for (int i = 0; i < 2; ++i) {
        labels[i] = MakeLabel({4000, 100000});
        labels[i]->outline = true;
        labels[i]->shadow = true;
        labels[i]->setText(Text(i == 0 ? 1 : 100));
        labels[i]->Rebuild();
    }
    PerUnit(state, [&](int which) {
        labels[which]->SetVerticesDirty();
        labels[which]->Rebuild();
    });
    Pellor::Scene::Get().Clear();
}
BENCHMARK(BM_LabelMeshPerUnit);

void BM_ChangeOneLabelAmongMany(benchmark::State& state) {
    Pellor::CanvasUpdateRegistry::Install();
    std::vector<UILabel*> labels;
    for (int64_t i = 0; i < state.range(0); ++i) {
        labels.push_back(MakeLabel({400, 60}));
        labels.back()->setText(kLine);
    }
    Pellor::Engine::Get().Frame(1.0f / 60);
    int n = 0;
    size_t rebuilt = 0;
    for (auto _ : state) {
        labels[0]->setText(std::to_string(++n) + kLine);
        Pellor::Engine::Get().Frame(1.0f / 60);
        rebuilt += Pellor::CanvasUpdateRegistry::rebuiltLastFrame();
    }
    state.counters["rebuilt"] = benchmark::Counter(static_cast<double>(rebuilt), benchmark::Counter::kAvgIterations);
    Pellor::Scene::Get().Clear();
}
BENCHMARK(BM_ChangeOneLabelAmongMany)->Arg(100);

}  // namespace
