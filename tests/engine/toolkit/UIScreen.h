// A camera-drawn canvas whose units are screen pixels (100 x 200), drawn offscreen and read
// back pixel by pixel, for the toolkit's drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Image.h"

namespace Pellor {
// GoogleTest finds this by argument-dependent lookup, so it has to live in Color32's own
// namespace. The channels are cast to int because a stream would write bytes as characters.
inline void PrintTo(Color32 c, std::ostream* o) {
    *o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace Pellor

namespace UITest {

using namespace Pellor;

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

// Builds a camera and a root canvas before each test and empties the shared scene after it. A test
// makes graphics, calls Frame to draw them and then probes with Pixel; a change made after Frame
// shows only once Frame is called again.
class UIScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(100, 200);
        Graphics::Install();
        CanvasUpdateRegistry::Install();
        SceneObject* camObj = Scene::Get().CreateObject("UI Camera");
        cam = camObj->AddComponent<Camera>();
        cam->setOrthographic(true);
        cam->setOrthographicSize(5);
        cam->setBackgroundColor(Color::black());
        // The root gets a RectTransform from the start, which the static_cast at the end of SetUp
        // relies on.
        SceneObject* root = Scene::Get().CreateObject("UI Root", RectTransform::StaticClass(), nullptr);
        canvas = root->AddComponent<Canvas>();
        canvas->setWorldCamera(cam);
        canvas->setPlaneDistance(10);
        // The reference resolution equals the screen size, which keeps the scale at 1 and a canvas
        // unit at one pixel. Change one and the other has to follow.
        root->AddComponent<CanvasScaler>()->setReferenceResolution({100, 200});
        rootRect = static_cast<RectTransform*>(root->transform());
    }
    void TearDown() override { Scene::Get().Clear(); }

    // A rectangle of that size whose bottom left corner is at (x, y) of its parent's.
    RectTransform* MakeRect(const char* name, Transform* parent, float x, float y, float w, float h) {
        SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), parent);
        auto* rt = static_cast<RectTransform*>(o->transform());
        // With both anchors on one point the size delta is the size itself. With the pivot at the
        // bottom left too, the anchored position is the distance between the two corners.
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0, 0});
        rt->setSizeDelta({w, h});
        rt->setAnchoredPosition({x, y});
        return rt;
    }
    template <typename G = Image>
    G* Make(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
        // Without a parent the graphic goes on the root, where x and y are screen pixels from the
        // bottom left.
        return MakeRect(name, parent ? parent : rootRect, x, y, w, h)->sceneObject()->template AddComponent<G>();
    }

public:
    // A texture painted pixel by pixel, drawn without filtering.
    static std::shared_ptr<Texture2D> Paint(int w, int h, const std::function<Color32(int, int)>& at) {
        auto t = std::make_shared<Texture2D>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel32(x, y, at(x, y));
        // Point filtering keeps neighbouring texels from blending, so tests can compare exact
        // colours. Apply comes last, after the pixels have been written.
        t->setFilterMode(FilterMode::Point);
        t->Apply();
        return t;
    }
    static std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture2D> t) {
        // The size is read in a statement of its own because the next one moves t away, and the
        // order in which arguments are evaluated is not fixed.
        Rect r{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
        return Sprite::Create(std::move(t), r, {0.5f, 0.5f});
    }

protected:
    Color32 Pixel(int x, int y) {
        std::vector<Color32> px;
        int w = 0, h = 0;
        // A failed read gives a default Color32 and no failure of its own, so it shows up only in
        // the caller's comparison.
        if (!Graphics::ReadPixels(nullptr, x, y, 1, 1, px, w, h) || px.empty()) return {};
        return px[0];
    }
    void Frame() { Engine::Get().Frame(1.0f / 60); }
    // These point to objects the scene holds, so they must not be used once TearDown has cleared
    // it.
    Camera* cam = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* rootRect = nullptr;
};

}  // namespace UITest
