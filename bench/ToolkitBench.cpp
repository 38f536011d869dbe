// A UI screen of 1,000 elements (images and texts in 100 stacked groups, under a mask) on
// a camera-drawn canvas, drawn every frame. Unchanged, a frame should lay out nothing,
// rebuild no mesh and allocate nothing; changing one element should rebuild that element
// alone (and, when its size may change, lay out its group alone). Each benchmark reports
// per frame "layouts" (rebuilt by the layout pass), "meshes" (graphics rebuilt) and "allocs".
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectMask.h"
#include "engine/toolkit/Text.h"

namespace {

using namespace Pellor;

// Stacks its children by their preferred heights, as the framework's grids do.
class BenchColumn : public Behaviour, public ILayoutArranger {
    PELLOR_CLASS(BenchColumn)
public:
    void ArrangeHorizontal() override {}
    void ArrangeVertical() override {
        float y = 0;
        for (Transform* c : transform()->children()) {
            auto* r = static_cast<RectTransform*>(c);
            float h = Layout::GetPreferredHeight(r);
            r->setSizeDelta({r->sizeDelta().x, h});
            r->setAnchoredPosition({0, -y});
            y += h;
        }
    }
};
void BenchColumn::Describe(Class<BenchColumn>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(BenchColumn)

void Frame() {
    Device::BeginFrame();
    Engine::Get().Frame(1.0f / 60);
}

struct Screen {
    SceneObject* root = nullptr;
    std::vector<Image*> images;
    std::vector<Text*> texts;
    std::shared_ptr<Sprite> small, tall;
};

Screen Build() {
    Screen s;
    Device::SetScreenSize(450, 900);
    Graphics::Install();
    CanvasUpdateRegistry::Install();
    s.root = Scene::Get().CreateObject("toolkit bench");
    auto* cam = Scene::Get().CreateObject("UI Camera", s.root->transform())->AddComponent<Camera>();
    cam->setOrthographic(true);
    cam->setOrthographicSize(5);
    SceneObject* ui = Scene::Get().CreateObject("UI Root", RectTransform::StaticClass(), s.root->transform());
    ui->AddComponent<Canvas>()->setWorldCamera(cam);
    ui->AddComponent<CanvasScaler>();
    SceneObject* view = Scene::Get().CreateObject("view", RectTransform::StaticClass(), ui->transform());
    auto* viewRect = static_cast<RectTransform*>(view->transform());
    viewRect->setSizeDelta({760, 1500});
    view->AddComponent<RectMask>();
    auto atlas = std::make_shared<Texture2D>(64, 64);
    atlas->Fill(Color32(200, 180, 90, 255));
    atlas->Apply();
    s.small = Sprite::Create(atlas, Rect(0, 0, 32, 12), {0.5f, 0.5f});
    s.tall = Sprite::Create(atlas, Rect(0, 0, 32, 14), {0.5f, 0.5f});
    s.small->setBorder({4, 4, 4, 4});
    for (int g = 0; g < 100; ++g) {
        SceneObject* group = Scene::Get().CreateObject("group", RectTransform::StaticClass(), view->transform());
        auto* gr = static_cast<RectTransform*>(group->transform());
        gr->setSizeDelta({70, 150});
        gr->setAnchoredPosition({float(g % 10) * 75 - 340, float(g / 10) * 150 - 680});
        group->AddComponent<BenchColumn>();
        for (int i = 0; i < 10; ++i) {
            SceneObject* e = Scene::Get().CreateObject("e", RectTransform::StaticClass(), group->transform());
            static_cast<RectTransform*>(e->transform())->setSizeDelta({70, 12});
            if (i % 2 == 0) {
                Image* img = e->AddComponent<Image>();
                img->setSprite(s.small);
                img->setKind(ImageKind::Sliced);
                s.images.push_back(img);
            } else {
                Text* t = e->AddComponent<Text>();
                t->setFontSize(10);
                t->setText("Item " + std::to_string(g * 10 + i));
                s.texts.push_back(t);
            }
        }
        Layout::MarkForRebuild(gr);
    }
    Graphics::SetDrawEveryFrame(true);
    for (int i = 0; i < 5; ++i) Frame();  // first layout, meshes, uploads and buffers grow once
    return s;
}

void TearDown(Screen& s) {
    Graphics::SetDrawEveryFrame(false);
    Scene::Get().Destroy(s.root);
    Frame();
}

// `change` runs before each frame; counts are averaged over frames.
template <typename F>
void Run(benchmark::State& state, F change) {
    Screen s = Build();
    size_t layouts = 0, meshes = 0, frames = 0;
    size_t before = Bench::Allocations();
    for (auto _ : state) {
        change(s, frames);
        Frame();
        layouts += LayoutRegistry::rebuiltLastFrame();
        meshes += CanvasUpdateRegistry::rebuiltLastFrame();
        ++frames;
    }
    auto avg = [](size_t v) { return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations); };
    state.counters["allocs"] = avg(Bench::Allocations() - before);
    state.counters["layouts"] = avg(layouts);
    state.counters["meshes"] = avg(meshes);
    state.counters["drawCalls"] = benchmark::Counter(Graphics::LastStats().drawCalls);
    state.counters["elements"] = benchmark::Counter(static_cast<double>(s.images.size() + s.texts.size()));
    TearDown(s);
}

void BM_UnchangedScreen(benchmark::State& state) {
    Run(state, [](Screen&, size_t) {});
}
BENCHMARK(BM_UnchangedScreen)->Unit(benchmark::kMicrosecond);

void BM_OneColourChanged(benchmark::State& state) {
    Run(state, [](Screen& s, size_t f) { s.images[17]->setColor(f % 2 ? Color::white() : Color::red()); });
}
BENCHMARK(BM_OneColourChanged)->Unit(benchmark::kMicrosecond);

void BM_OneSpriteChanged(benchmark::State& state) {
    // A new sprite may change the element's preferred size: its group is laid out again.
    Run(state, [](Screen& s, size_t f) { s.images[17]->setSprite(f % 2 ? s.small : s.tall); });
}
BENCHMARK(BM_OneSpriteChanged)->Unit(benchmark::kMicrosecond);

void BM_OneTextChanged(benchmark::State& state) {
    Run(state, [](Screen& s, size_t f) { s.texts[17]->setText(f % 2 ? "Item 35" : "Item 35!"); });
}
BENCHMARK(BM_OneTextChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
