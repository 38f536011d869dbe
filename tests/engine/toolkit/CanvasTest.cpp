// A camera-drawn canvas sized by its scaler, with images drawn in sorting order, then
// hierarchy order, read back as pixels.
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Image.h"

using namespace Pellor;

namespace {

// Draws a canvas through an orthographic camera on a 100 x 200 screen and checks single pixels of
// the result. The fixture puts the canvas and its scaler on one root object, and the tests hang
// images under it by anchors, so their areas are fractions of the parent whatever size the scaler
// gives the root. Changes to the layout, order or colour are followed by a Frame call before
// anything is read back.
class UICanvas : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(100, 200);
        Graphics::Install();
        CanvasUpdateRegistry::Install();
        SceneObject* camObj = Scene::Get().CreateObject("UI Camera");
        camObj->transform()->setPosition({0, 1000, -10});
        cam = camObj->AddComponent<Camera>();
        cam->setOrthographic(true);
        cam->setOrthographicSize(5);
        cam->setBackgroundColor(Color::black());
        // Created with a RectTransform as its transform, which the static_cast to rootRect below
        // depends on.
        SceneObject* root = Scene::Get().CreateObject("UI Root", RectTransform::StaticClass(), nullptr);
        canvas = root->AddComponent<Canvas>();
        canvas->setWorldCamera(cam);
        canvas->setPlaneDistance(10);
        scaler = root->AddComponent<CanvasScaler>();
        rootRect = static_cast<RectTransform*>(root->transform());
    }
    void TearDown() override { Scene::Get().Clear(); }
    // With a zero size delta the image fills exactly the area between its anchors: {0.5, 0} to {1,
    // 1} is the right half of the parent, pixels 50 to 100 across when the parent is the root.
    Image* MakeImage(const char* name, Transform* parent, Color c, Vector2 anchorMin, Vector2 anchorMax) {
        SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), parent);
        auto* rt = static_cast<RectTransform*>(o->transform());
        rt->setAnchorMin(anchorMin);
        rt->setAnchorMax(anchorMax);
        rt->setSizeDelta({0, 0});
        auto* img = o->AddComponent<Image>();
        img->setColor(c);
        return img;
    }
    Color32 Pixel(int x, int y) {
        std::vector<Color32> px;
        int w = 0, h = 0;
        // A failed or empty read gives a default Color32, so px[0] is not touched on an empty
        // vector.
        if (!Graphics::ReadPixels(nullptr, x, y, 1, 1, px, w, h) || px.empty()) return {};
        return px[0];
    }
    void Frame() { Engine::Get().Frame(1.0f / 60); }
    Camera* cam = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    RectTransform* rootRect = nullptr;
};

TEST_F(UICanvas, TheScalerSizesTheRootAndTheCameraGoesWithIt) {
    rootRect->setPosition({0, 1000, 0});
    // Put out of place on purpose, so that the position checked below can only come from the
    // canvas moving the camera.
    cam->transform()->setPosition({5, 5, 5});
    Frame();
    // 100 x 200 against 800 x 1600, matching width: a factor of 1/8, a root of 800 x 1600.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.125f);
    EXPECT_EQ(rootRect->rect().width, 800);
    EXPECT_EQ(rootRect->rect().height, 1600);
    EXPECT_EQ(rootRect->position(), Vector3(0, 1000, 0)) << "the root stays where it was put";
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 1000, -10)) << "the plane distance before the root";
    // An orthographic size of 5 shows 10 world units in height, and the root's 1600 units are
    // scaled to fill them.
    EXPECT_FLOAT_EQ(rootRect->localScale().y, 10.0f / 1600);
    // Depths from +2000 down to -64000 under the root are drawn: one image at each end.
    Image* far = MakeImage("far", rootRect, Color::red(), {0, 0}, {0.5f, 1});
    Image* near = MakeImage("near", rootRect, Color::green(), {0.5f, 0}, {1, 1});
    far->rectTransform()->setAnchoredPosition3D({0, 0, Canvas::kFarthestDepth});
    near->rectTransform()->setAnchoredPosition3D({0, 0, Canvas::kNearestDepth});
    Frame();
    // The probes lie in the middle of each half. An image cut off by depth would leave the black
    // background here.
    EXPECT_EQ(Pixel(25, 100), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(75, 100), Color32(0, 255, 0, 255));
    // Moving the root later takes the camera along.
    rootRect->setPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 0, -10));
    // The picture is unchanged because the root and the camera moved together.
    EXPECT_EQ(Pixel(75, 100), Color32(0, 255, 0, 255));
}

TEST_F(UICanvas, ImagesDrawInHierarchyOrderAndNestedCanvasesBySortingOrder) {
    Image* left = MakeImage("left", rootRect, Color::red(), {0, 0}, {0.5f, 1});
    MakeImage("right", rootRect, Color::green(), {0.5f, 0}, {1, 1});
    // A later sibling covering the top half draws over both.
    MakeImage("top", rootRect, Color::blue(), {0, 0.5f}, {1, 1});
    Frame();
    EXPECT_EQ(Pixel(25, 50), Color32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(75, 50), Color32(0, 255, 0, 255));
    EXPECT_EQ(Pixel(25, 150), Color32(0, 0, 255, 255));
    // A nested canvas under "left" that overrides with a lower order goes under its siblings.
    Image* inner = MakeImage("inner", left->transform(), Color::white(), {0, 0}, {1, 1});
    auto* nested = inner->sceneObject()->AddComponent<Canvas>();
    Frame();
    EXPECT_EQ(Pixel(25, 150), Color32(0, 0, 255, 255)) << "inherits the parent's order: hierarchy decides";
    EXPECT_EQ(Pixel(25, 50), Color32(255, 255, 255, 255));
    // The sorting order takes effect once overriding is on. Order 5 then beats the root's 0, and
    // the white image covers the blue one that hid it before.
    nested->setOverrideSorting(true);
    nested->setSortingOrder(5);
    Frame();
    EXPECT_EQ(Pixel(25, 150), Color32(255, 255, 255, 255)) << "now above everything of order 0";
    // Colour changes rebuild only the graphic that changed.
    Frame();
    EXPECT_EQ(CanvasUpdateRegistry::rebuiltLastFrame(), 0u) << "an unchanged screen rebuilds nothing";
    left->setColor(Color::yellow());
    Frame();
    // Only "left" is counted; its child "inner" and the two siblings keep what they had built.
    EXPECT_EQ(CanvasUpdateRegistry::rebuiltLastFrame(), 1u);
}

TEST_F(UICanvas, ARaycastHitsAGraphicsRectangleOnScreen) {
    Image* right = MakeImage("right", rootRect, Color::green(), {0.5f, 0}, {1, 1});
    // Lets the scaler size the root and the canvas place the camera before screen points are
    // tested against the rectangle.
    Frame();
    // Points are in screen pixels: x = 75 falls within the right half and x = 25 outside it, at
    // the same height.
    EXPECT_TRUE(right->Raycast({75, 100}, cam));
    EXPECT_FALSE(right->Raycast({25, 100}, cam));
}

}  // namespace
