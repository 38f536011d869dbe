// An unchanged screen of 1,000 UI elements (ten stacked views of 100 images and texts on
// the view manager's canvas): a frame should re-lay nothing, rebuild no mesh and allocate
// nothing. Reports per frame "allocs", "meshRebuilds", "sizeChanges" (rectangles whose size
// was worked out again), "orderPasses" (draw-order walks) and "displayPasses" (the view
// manager's stack passes), with and without drawing; "first..." are the same counts over
// building the screen and its first five frames, to show that the probes see work when there is some.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/Text.h"
#include "ui/root/UIManager.h"
#include "ui/view/UIView.h"

namespace {

int g_SizeChanges = 0;

// Counts the size notifications of the rectangle it sits on.
struct SizeProbe : Pellor::Behaviour {
    PELLOR_CLASS(SizeProbe)
public:
    void OnRectTransformDimensionsChange() override { ++g_SizeChanges; }
};
void SizeProbe::Describe(Pellor::Class<SizeProbe>& c) { c.Base<Pellor::Behaviour>(); }
PELLOR_DEFINE_CLASS(SizeProbe)

void Frame() {
    Pellor::Device::BeginFrame();
    Varnix::UIManager::VX_GetInstance()->VX_OnUpdate();
    Pellor::Engine::Get().Frame(1.0f / 60);
}

Pellor::SceneObject* Child(const char* name, Pellor::Transform* parent, Pellor::Vector2 at) {
    using namespace Pellor;
    SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), parent);
    o->setLayer(5);
    o->AddComponent<SizeProbe>();
    auto* rt = static_cast<RectTransform*>(o->transform());
    rt->setAnchoredPosition(at);
    rt->setSizeDelta({70, 40});
    return o;
}

void BuildScreen(int views, int perView) {
    using namespace Pellor;
    CanvasUpdateRegistry::Install();
    EventSystem::Install();
    Scene& scene = Scene::Get();
    SceneObject* camObj = scene.CreateObject("UI Camera");
    camObj->transform()->setPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->setOrthographic(true);
    cam->setCullingMask(1 << 5);
    SceneObject* root = scene.CreateObject("UI Root", RectTransform::StaticClass(), nullptr);
    root->setLayer(5);
    root->AddComponent<Canvas>()->setWorldCamera(cam);
    root->AddComponent<CanvasScaler>();
    root->AddComponent<GraphicRaycaster>();
    root->AddComponent<EventSystem>();
    Varnix::UIManager* ui = Varnix::UIManager::VX_GetInstance();
    ui->VX_OnAwake();
    ui->VX_AddCanvas("UI Main", 0, 0);
    for (int v = 0; v < views; ++v) {
        SceneObject* o = scene.CreateObject("view", RectTransform::StaticClass(), nullptr);
        o->setLayer(5);
        auto* view = o->AddComponent<Varnix::UIView>();
        view->viewType = Varnix::UIView::ShowType::WINDOWS;
        for (int i = 0; i < perView; ++i) {
            Vector2 at{float(i % 10) * 75 - 340, float(i / 10) * 45 - 220 + float(v) * 10};
            SceneObject* e = Child("element", o->transform(), at);
            if (i % 4 == 0) {
                auto* text = e->AddComponent<Text>();
                text->setText("Item " + std::to_string(i));
                text->setFontSize(20);
            } else {
                e->AddComponent<Image>()->setColor({float(i % 7) / 7, float(v) / 10, 0.5f, 1});
            }
        }
        ui->VX_AddView("UI Main", view);
    }
}

void UnchangedScreen(benchmark::State& state, bool draw) {
    Pellor::Device::SetScreenSize(450, 900);
    g_SizeChanges = 0;
    BuildScreen(10, static_cast<int>(state.range(0)) / 10);
    Pellor::Graphics::SetDrawEveryFrame(draw);
    // Placed, built, uploaded and ordered once: building and the first frames show what
    // the probes see.
    size_t firstRebuilds = 0;
    for (int i = 0; i < 5; ++i) {
        Frame();
        firstRebuilds += Pellor::CanvasUpdateRegistry::rebuiltLastFrame();
    }
    state.counters["firstMeshRebuilds"] = static_cast<double>(firstRebuilds);
    state.counters["firstSizeChanges"] = g_SizeChanges;
    size_t allocs = Bench::Allocations();
    size_t rebuilds = 0, orderPasses = 0, displayPasses = 0;
    g_SizeChanges = 0;
    for (auto _ : state) {
        bool orderDirty = Pellor::Canvas::orderDirty();
        bool stackDirty = Varnix::UIManager::VX_GetInstance()->stackDirty();
        Frame();
        rebuilds += Pellor::CanvasUpdateRegistry::rebuiltLastFrame();
        orderPasses += orderDirty && !Pellor::Canvas::orderDirty();
        displayPasses += stackDirty;
    }
    auto perFrame = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    state.counters["allocs"] = perFrame(static_cast<double>(Bench::Allocations() - allocs));
    state.counters["meshRebuilds"] = perFrame(static_cast<double>(rebuilds));
    state.counters["sizeChanges"] = perFrame(g_SizeChanges);
    state.counters["orderPasses"] = perFrame(static_cast<double>(orderPasses));
    state.counters["displayPasses"] = perFrame(static_cast<double>(displayPasses));
    if (draw) state.counters["drawn"] = static_cast<double>(Pellor::Graphics::LastStats().renderers);
    Pellor::Graphics::SetDrawEveryFrame(false);
    Varnix::UIManager::VX_GetInstance()->VX_ClearAllView();  // released, as pooled views are
    Varnix::UIManager::VX_GetInstance()->VX_OnReset();
    Pellor::Scene::Get().Clear();
}

void BM_UnchangedUIScreen(benchmark::State& state) { UnchangedScreen(state, false); }
void BM_UnchangedUIScreenDrawn(benchmark::State& state) { UnchangedScreen(state, true); }
BENCHMARK(BM_UnchangedUIScreen)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedUIScreenDrawn)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
