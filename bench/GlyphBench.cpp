// Glyph rasterisations per frame. A screen of labels that does not change rasterises nothing
// ("rasterised_per_frame", 0). A chat list of 1,000 and one of 10,000 lines of mixed Chinese and
// Latin, shown on twenty recycled labels at 40 px and scrolled from top to bottom, rasterises
// only the glyphs of the lines that come into view: "mean_per_frame" does not grow with the
// length of the list, and "max_per_frame" stays within what the twenty lines show (the atlas
// gives back shelves of glyphs of lines that scrolled away, since far more distinct glyphs pass
// through than it holds at once; when the glyphs on screen are spread over every shelf it is
// emptied once, "atlas_resets", and the glyphs on screen are drawn again, which is the most).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Graphic.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/label/UILabel.h"
#include "ui/layout/UIRecycleGrid.h"

namespace {

using namespace Varnix;

void Register() {
    static bool registered = [] {
        Pellor::RegisterEngineClasses();
        Pellor::CanvasUpdateRegistry::Install();
        return true;
    }();
    (void)registered;
}

void Append(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Line n of the chat: a name, then Chinese drawn from 6,000 characters, with some Latin.
std::string ChatLine(uint32_t n) {
    std::string s = "user" + std::to_string(n % 97) + ": ";
    uint32_t x = n * 2654435761u + 12345u;
    for (int i = 0; i < 10; ++i) {
        x = x * 1664525u + 1013904223u;
        if ((x >> 28) < 3)
            s += "ok ";
        else
            Append(s, 0x4E00 + (x >> 8) % 6000);
    }
    return s;
}

Pellor::SceneObject* MakeLabels(int count, std::vector<UILabel*>& labels) {
    using Pellor::RectTransform;
    Pellor::SceneObject* root = Pellor::Scene::Get().CreateObject("chat", RectTransform::StaticClass(), nullptr);
    for (int i = 0; i < count; ++i) {
        Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("line", RectTransform::StaticClass(), nullptr);
        static_cast<RectTransform*>(o->transform())->setSizeDelta({700, 50});
        auto* label = o->AddComponent<UILabel>();
        label->setFontSize(40);
        label->setUpdateKey(std::to_string(i));
        labels.push_back(label);
    }
    return root;
}

void Frame() {
    Pellor::LayoutRegistry::PerformLayout();
    Pellor::CanvasUpdateRegistry::PerformUpdate();
}

void BM_GlyphsUnchangedScreen(benchmark::State& state) {
    Register();
    std::vector<UILabel*> labels;
    Pellor::SceneObject* root = MakeLabels(20, labels);
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i]->transform()->SetParent(root->transform(), false);
        labels[i]->setText(ChatLine(static_cast<uint32_t>(i)));
    }
    Frame();
    uint64_t before = Pellor::Font::rasterisations();
    int64_t frames = 0;
    for (auto _ : state) {
        Frame();
        ++frames;
    }
    state.counters["rasterised_per_frame"] =
        static_cast<double>(Pellor::Font::rasterisations() - before) / static_cast<double>(frames);
    Pellor::Scene::Get().Destroy(root);
    Frame();
}
BENCHMARK(BM_GlyphsUnchangedScreen);

void BM_GlyphsChatScroll(benchmark::State& state) {
    Register();
    const int lines = static_cast<int>(state.range(0));
    double mean = 0, worst = 0;
    size_t glyphsHeld = 0;
    double resetCount = 0;
    for (auto _ : state) {
        std::vector<UILabel*> labels;
        Pellor::SceneObject* root = MakeLabels(20, labels);
        Pellor::SceneObject* content =
            Pellor::Scene::Get().CreateObject("content", Pellor::RectTransform::StaticClass(), root->transform());
        auto* grid = content->AddComponent<UIRecycleGrid>();
        grid->setLayoutAxis(1);
        grid->setConstraint(1);
        grid->setCellSize({700, 50});
        grid->setSpace({0, 4});
        for (UILabel* l : labels) grid->VX_AddUI(l, false);
        grid->setPrefabUI("line");
        grid->setMaxShowCount(0);
        for (int i = 0; i < lines; ++i) grid->VX_GenUI(false);
        grid->setMaxShowCount(20);
        grid->VX_RegisterUIRespositon([](Pellor::Object* item, int32_t cur, int32_t) {
            if (auto* l = dynamic_cast<UILabel*>(item)) l->setText(ChatLine(static_cast<uint32_t>(cur)));
        });
        for (size_t i = 0; i < labels.size(); ++i) labels[i]->setText(ChatLine(static_cast<uint32_t>(i)));
        Frame();
        // From top to bottom, 27 units a frame: half a line.
        uint64_t start = Pellor::Font::rasterisations(), resets = Pellor::Font::atlasResets();
        int64_t frames = 0;
        for (float y = 0; y < static_cast<float>(lines - 20) * 54; y += 27) {
            uint64_t before = Pellor::Font::rasterisations();
            grid->setAnchoredPosition({0, y, 0});
            grid->Update();
            Frame();
            worst = std::max(worst, static_cast<double>(Pellor::Font::rasterisations() - before));
            ++frames;
        }
        mean = static_cast<double>(Pellor::Font::rasterisations() - start) / static_cast<double>(frames);
        glyphsHeld = Pellor::Font::Default()->glyphCount();
        resetCount = static_cast<double>(Pellor::Font::atlasResets() - resets);
        Pellor::Scene::Get().Destroy(root);
        Frame();
    }
    state.counters["mean_per_frame"] = mean;
    state.counters["max_per_frame"] = worst;
    state.counters["atlas_glyphs"] = static_cast<double>(glyphsHeld);
    state.counters["atlas_resets"] = resetCount;
}
BENCHMARK(BM_GlyphsChatScroll)->Arg(1000)->Arg(10000)->Iterations(1);

}  // namespace
