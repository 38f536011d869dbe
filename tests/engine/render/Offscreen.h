// A 64 x 64 offscreen screen and an orthographic camera 2 units high (32 pixels a unit)
// looking along +z, for tests that draw a small scene and probe its pixels.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace Pellor {
inline void PrintTo(Color32 c, std::ostream* o) {
    *o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace Pellor

namespace offscreen {

using namespace Pellor;

inline constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override { Device::SetScreenSize(64, 64); }
    void TearDown() override { Scene::Get().Clear(); }

    Camera* MakeCamera(bool orthographic = true, Vector3 at = {0, 0, -10}, Vector3 euler = {}) {
        SceneObject* o = Scene::Get().CreateObject("camera");
        o->transform()->setPosition(at);
        o->transform()->setEulerAngles(euler);
        auto* c = o->AddComponent<Camera>();
        c->setOrthographic(orthographic);
        c->setOrthographicSize(1);
        c->setBackgroundColor(Color::black());
        return c;
    }
    void Frame() { Engine::Get().Frame(1.0f / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The pixel as drawn in the current frame (drawn on first read).
    Color32 Pixel(int x, int y) {
        std::vector<Color32> px;
        int w = 0, h = 0;
        if (!Graphics::ReadPixels(nullptr, x, y, 1, 1, px, w, h) || px.empty()) return {};
        return px[0];
    }
    Color32 Drawn(int x, int y) {
        Frame();
        return Pixel(x, y);
    }
};

}  // namespace offscreen
