// What scripts cannot reach of the UI's 3D models: the click's time test on whole
// millisecond ticks, and the mask image's mesh.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/model/UIModel.h"
#include "ui/model/UIModelMask.h"

namespace Varnix {
namespace {

// The rule is that the elapsed ticks must be below the dead zone: 1199 - 1000 = 199 is a click at
// 200, and 1200 - 1000 = 200 is not.
TEST(UIModel, APressIsAClickUpToOneTickShortOfTheDeadZoneWhateverTheTickCount) {
    struct Case {
        int32_t press, now;
        bool click;
    };
    // Near 2147483000 neighbouring floats lie 128 apart, so 199 and 200 could not be told apart
    // there. In the wrap rows, INT32_MIN comes 51 ticks after INT32_MAX - 50, so adding 100, 148
    // and 149 gives 151, 199 and 200 elapsed ticks.
    const Case cases[] = {
        {1000, 1199, true},
        {1000, 1200, false},
        // Late in the tick count, where a float would lose the milliseconds.
        {2147483000, 2147483199, true},
        {2147483000, 2147483200, false},
        // Across the 32-bit wrap.
        {INT32_MAX - 50, INT32_MIN + 100, true},
        {INT32_MAX - 50, INT32_MIN + 148, true},
        {INT32_MAX - 50, INT32_MIN + 149, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIModel::IsShortPress(c.press, c.now, 200), c.click) << c.press << " " << c.now;
    // No time has passed, but 0 is not less than 0.
    EXPECT_FALSE(UIModel::IsShortPress(0, 0, 0)) << "a dead zone of 0 has no clicks";
}

class UIModelMaskTest : public ::testing::Test {
protected:
    void TearDown() override { Pellor::Scene::Get().Clear(); }
    // Makes a 100 by 50 mask image. The mesh filter and renderer, when wanted, are added before
    // the mask, so they are there from its start.
    UIModelMask* Mask(bool withRenderer) {
        auto* o = Pellor::Scene::Get().CreateObject("mask", Pellor::RectTransform::StaticClass(), nullptr);
        static_cast<Pellor::RectTransform*>(o->transform())->setSizeDelta({100, 50});
        if (withRenderer) {
            o->AddComponent<Pellor::MeshFilter>();
            o->AddComponent<Pellor::MeshRenderer>();
        }
        return o->AddComponent<UIModelMask>();
    }
};

TEST_F(UIModelMaskTest, TheImageShowsNothingAndItsRectangleBecomesTheMaskMesh) {
    UIModelMask* mask = Mask(true);
    EXPECT_EQ(mask->color(), (Pellor::Color{0, 0, 0, 0}));
    mask->Rebuild();
    ASSERT_TRUE(mask->mesh());
    const auto& v = mask->mesh()->vertices();
    ASSERT_EQ(v.size(), 4u);
    // The rectangle is centred on its pivot, so 100 by 50 runs from -50 to 50 and from -25 to 25.
    // Vertices 0 and 2 are opposite corners, and both triangles share the diagonal between them.
    EXPECT_EQ(v[0], (Pellor::Vector3{-50, -25, 0}));
    EXPECT_EQ(v[2], (Pellor::Vector3{50, 25, 0}));
    EXPECT_EQ(mask->mesh()->triangles(), (std::vector<int32_t>{1, 2, 0, 2, 3, 0}));
    auto* filter = mask->sceneObject()->GetComponent<Pellor::MeshFilter>();
    // The filter holds the very mesh the mask built, not an equal copy.
    EXPECT_EQ(filter->sharedMesh(), mask->mesh());
    auto* renderer = mask->sceneObject()->GetComponent<Pellor::MeshRenderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->shader()->name(), "Game/GUI/UIOpauqueMask");
}

TEST_F(UIModelMaskTest, NoMeshWithoutARendererOrWithoutAQuad) {
    // The image has a rectangle but nothing to draw a mesh with, so none is built.
    UIModelMask* bare = Mask(false);
    bare->Rebuild();
    EXPECT_FALSE(bare->mesh());
    UIModelMask* empty = Mask(true);
    empty->setKind(Pellor::ImageKind::Filled);
    // This one has its renderer, so the fill amount of 0 is the only reason for the missing mesh.
    empty->setFillAmount(0);
    empty->Rebuild();
    EXPECT_EQ(empty->mesh(), nullptr) << "an image that draws no quad builds no mask";
}

}  // namespace
}  // namespace Varnix
