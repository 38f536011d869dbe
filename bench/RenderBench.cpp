// Drawing a scene of 1,000 sprites cut from one atlas texture: they should go out as one
// draw call, and a frame of the unchanged scene should upload and allocate nothing; with
// one sprite moving every frame, one batch is uploaded. Each benchmark reports
// "drawCalls", "uploads", "uploadBytes" and "allocs" per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

void Frame() {
    Pellor::Device::BeginFrame();
    Pellor::Engine::Get().Frame(1.0f / 60);
}

// 1,000 sprites of a 4 x 4 atlas of 16-pixel cells, in a grid in front of an orthographic camera.
Pellor::SceneObject* BuildScene(int count) {
    using namespace Pellor;
    SceneObject* root = Scene::Get().CreateObject("render bench");
    auto* cam = Scene::Get().CreateObject("camera", root->transform())->AddComponent<Camera>();
    cam->transform()->setPosition({0, 0, -10});
    cam->setOrthographic(true);
    cam->setOrthographicSize(5);
    auto atlas = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            atlas->SetPixel32(x, y, Color32(uint8_t(x * 4), uint8_t(y * 4), uint8_t((x / 16 + y / 16) * 30), 255));
    atlas->Apply();
    std::shared_ptr<Sprite> cells[16];
    for (int i = 0; i < 16; ++i)
        cells[i] = Sprite::Create(atlas, Rect(float(i % 4 * 16), float(i / 4 * 16), 16, 16), {0.5f, 0.5f}, 64);
    for (int i = 0; i < count; ++i) {
        SceneObject* o = Scene::Get().CreateObject("sprite", root->transform());
        o->transform()->setPosition({float(i % 40) * 0.25f - 5, float(i / 40) * 0.4f - 5, 0});
        o->AddComponent<SpriteRenderer>()->setSprite(cells[i % 16]);
    }
    return root;
}

// range(1): 0 leaves the scene unchanged, 1 moves one sprite every frame.
void BM_DrawSpritesOfOneAtlas(benchmark::State& state) {
    Pellor::Device::SetScreenSize(450, 900);
    Pellor::SceneObject* root = BuildScene(static_cast<int>(state.range(0)));
    Pellor::Transform* mover = root->transform()->GetChild(1);  // the first sprite; child 0 is the camera
    const bool move = state.range(1) != 0;
    Pellor::Graphics::SetDrawEveryFrame(true);
    for (int i = 0; i < 5; ++i) Frame();  // uploads and buffers grow once
    size_t before = Bench::Allocations();
    double uploads = 0, bytes = 0;
    float x = 0;
    for (auto _ : state) {
        if (move) {
            x = x > 1 ? 0 : x + 0.01f;
            mover->setPosition({x - 5, -5, 0});
        }
        Frame();
        uploads += Pellor::Graphics::LastStats().uploads;
        bytes += static_cast<double>(Pellor::Graphics::LastStats().uploadBytes);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["uploads"] = benchmark::Counter(uploads, benchmark::Counter::kAvgIterations);
    state.counters["uploadBytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    state.counters["drawCalls"] = benchmark::Counter(Pellor::Graphics::LastStats().drawCalls);
    state.counters["sprites"] = benchmark::Counter(Pellor::Graphics::LastStats().renderers);
    Pellor::Graphics::SetDrawEveryFrame(false);
    Pellor::Scene::Get().Destroy(root);
    Frame();
}
BENCHMARK(BM_DrawSpritesOfOneAtlas)
    ->ArgNames({"sprites", "moving"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
