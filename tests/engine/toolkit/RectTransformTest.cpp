/*
 * Checks how anchors, pivot, offsets and size delta combine into a rectangle and a position, and
 * how a change of size travels to components and children. The tests work on the shared scene
 * without a canvas or a drawn frame, and read results straight back through the getters. A small
 * probe component counts the size-change calls it receives. The scene is emptied after each test,
 * so no objects are left for the next one.
 */
#include <gtest/gtest.h>

#include "engine/object/Scene.h"
#include "engine/toolkit/RectTransform.h"

using namespace Pellor;

namespace {

struct SizeProbe : Behaviour {
    PELLOR_CLASS(SizeProbe)
public:
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
};
void SizeProbe::Describe(Class<SizeProbe>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(SizeProbe)

class Rects : public ::testing::Test {
protected:
    void TearDown() override { Scene::Get().Clear(); }
    RectTransform* Make(const char* name, RectTransform* parent) {
        // Asking for RectTransform as the transform's class is what makes the static_cast below
        // valid.
        SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), parent);
        return static_cast<RectTransform*>(o->transform());
    }
};

TEST_F(Rects, AnchorsPivotAndSizeGiveTheRectangleAndThePosition) {
    RectTransform* root = Make("root", nullptr);
    root->setSizeDelta({800, 1600});
    RectTransform* a = Make("a", root);
    // Stretched over the parent with 10-pixel margins, pivot at the bottom left.
    a->setAnchorMin({0, 0});
    a->setAnchorMax({1, 1});
    a->setPivot({0, 0});
    // The offsets run from the lower anchor to the bottom left corner and from the upper anchor to
    // the top right one. The width is therefore 800 - 10 - 10 = 780, and the corner lies at -400 +
    // 10 = -390 from the parent's centre.
    a->setOffsetMin({10, 10});
    a->setOffsetMax({-10, -10});
    EXPECT_EQ(a->rect(), Rect(0, 0, 780, 1580));
    EXPECT_EQ(a->localPosition(), Vector3(-390, -790, 0)) << "the parent's bottom left plus the margin";
    EXPECT_EQ(a->sizeDelta(), Vector2(-20, -20));
    // Consistent both ways; z kept.
    a->setLocalPosition({-380, -790, 5});
    EXPECT_EQ(a->anchoredPosition(), Vector2(20, 10));
    EXPECT_EQ(a->localPosition().z, 5);
    // Writing the pivot does not compensate: the anchored position stays, the corner moves.
    a->setPivot({0.5f, 0.5f});
    EXPECT_EQ(a->anchoredPosition(), Vector2(20, 10));
    // Between stretched anchors the anchored position is measured from the point that the pivot's
    // fraction picks out. For 0.5 that is the parent's centre, at (0, 0), so both positions read
    // (20, 10).
    EXPECT_EQ(a->localPosition(), Vector3(20, 10, 5));
    Vector3 corners[4];
    a->GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right: 20 - 390 = -370 and 20 + 390 = 410
    // across, 10 - 790 = -780 and 10 + 790 = 800 up.
    EXPECT_EQ(corners[0], Vector3(-370, -780, 5));
    EXPECT_EQ(corners[2], Vector3(410, 800, 5));
}

TEST_F(Rects, ASizeChangeReachesBehavioursAndStretchedChildren) {
    RectTransform* root = Make("root", nullptr);
    root->setSizeDelta({400, 400});
    RectTransform* child = Make("child", root);
    child->setAnchorMin({0, 0});
    child->setAnchorMax({1, 1});
    child->setSizeDelta({0, 0});
    // Added after the child has been set up, so that the count starts at 0 and the set-up's own
    // size changes stay out of it.
    auto* probe = child->sceneObject()->AddComponent<SizeProbe>();
    RectTransform* corner = Make("corner", child);
    corner->setAnchorMin({1, 1});
    corner->setAnchorMax({1, 1});
    corner->setSizeDelta({10, 10});
    EXPECT_EQ(corner->localPosition(), Vector3(200, 200, 0));
    root->setSizeDelta({600, 400});
    EXPECT_EQ(probe->changes, 1);
    EXPECT_EQ(child->rect().width, 600);
    EXPECT_EQ(corner->localPosition(), Vector3(300, 200, 0)) << "anchored to the corner, it moves with it";
    root->setSizeDelta({600, 400});
    EXPECT_EQ(probe->changes, 1) << "no change, no call";
    // Reparenting keeps the world placement and reads the anchored position back.
    Vector3 world = corner->position();
    // The child still fills the root, so the anchor point (1, 1) of either is (300, 200) and the
    // distance to it stays zero.
    corner->SetParent(root, true);
    EXPECT_EQ(corner->position(), world);
    EXPECT_EQ(corner->anchoredPosition(), Vector2(0, 0)) << "the root's corner is the child's corner";
}

TEST_F(Rects, ACopiedRectangleHearsItsFirstSizeChange) {
    // A copy's size is its original's, not the size it was made with: a change back to
    // that size is still a change.
    RectTransform* original = Make("original", nullptr);
    original->setSizeDelta({200, 200});
    original->sceneObject()->AddComponent<SizeProbe>();
    SceneObject* copy = Scene::Get().Instantiate(*original->sceneObject(), nullptr, false);
    auto* rt = static_cast<RectTransform*>(copy->transform());
    // Taken from the copy, so a call that reached only the original's probe would not be counted.
    auto* probe = copy->GetComponent<SizeProbe>();
    ASSERT_EQ(rt->rect().width, 200);
    rt->setSizeDelta({100, 100});
    EXPECT_EQ(probe->changes, 1);
}

}  // namespace
