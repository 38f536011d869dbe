// Rectangular masks: what lies below one is cut at its edges when drawn and when hit.
#include "UIScreen.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/RectMask.h"

namespace UITest {
namespace {

// Adds three helpers to the screen fixture: a masked rectangle, an image reaching past the masks,
// and a hit test through the canvas's raycaster. With them a test can compare what is drawn at a
// pixel with what is hit there.
class Masks : public UIScreen {
protected:
    RectMask* MakeMask(const char* name, Transform* parent, float x, float y, float w, float h) {
        return MakeRect(name, parent, x, y, w, h)->sceneObject()->AddComponent<RectMask>();
    }
    // A white image over the whole screen, under `parent`.
    Image* Cover(Transform* parent) {
        Image* img = Make("cover", 0, 0, 100, 200, parent);
        // Placed in screen pixels whatever the parent: its world corners are the screen's.
        img->rectTransform()->setPivot({0.5f, 0.5f});
        // setPosition places the pivot, so the pivot has to be at the centre first. With the
        // bottom left pivot that MakeRect leaves, the image's corner would land here instead.
        img->rectTransform()->setPosition(rootRect->position());
        return img;
    }
    std::vector<RaycastResult> Hits(Vector2 p) {
        PointerEventData data;
        data.position = p;
        std::vector<RaycastResult> out;
        // The raycaster is used without a null check and SetUp adds none, so a test must add a
        // GraphicRaycaster to the root before calling this.
        rootRect->sceneObject()->GetComponent<GraphicRaycaster>()->Raycast(data, out);
        return out;
    }
};

TEST_F(Masks, AMaskClipsDrawingAndHitsOfWhatIsBelowIt) {
    rootRect->sceneObject()->AddComponent<GraphicRaycaster>();
    // The mask spans 20..60 on both axes. The probes sit within two pixels of its edges: 21 and 58
    // are in, 18 and 62 are out.
    RectMask* mask = MakeMask("mask", rootRect, 20, 20, 40, 40);
    Image* img = Cover(mask->transform());
    Image* outside = Make("outside", 70, 150, 20, 20);
    outside->setColor(Color::red());
    Frame();
    EXPECT_EQ(Pixel(21, 21), kWhite);
    EXPECT_EQ(Pixel(58, 58), kWhite);
    for (auto [x, y] : {std::pair{18, 30}, {62, 30}, {30, 18}, {30, 62}, {80, 100}}) EXPECT_EQ(Pixel(x, y), kBlack);
    EXPECT_EQ(Pixel(80, 160), kRed) << "graphics outside the mask are not cut";
    EXPECT_EQ(Graphics::LastStats().drawCalls, 1) << "cut graphics still batch with the others";
    EXPECT_TRUE(img->Raycast({30, 30}, cam));
    EXPECT_FALSE(img->Raycast({80, 100}, cam)) << "inside its own rectangle but cut off by the mask";
    // Neither graphic is hit: the cover is cut off here, and the other one only spans y 150..170.
    EXPECT_EQ(Hits({80, 100}).size(), 0u);
    EXPECT_EQ(Hits({30, 30}).size(), 1u);

    // The mask moves but the image stays: the cut follows at the next draw, without
    // rebuilding the image.
    Vector3 kept = img->transform()->position();
    // The image is a child and moves along with the mask, so its world position is saved before
    // this and written back after. The mask now spans x 40..80 and y 100..140, which swaps the two
    // probes: (30, 30) is out, (50, 110) is in.
    mask->rectTransform()->setAnchoredPosition({40, 100});
    img->transform()->setPosition(kept);
    Frame();
    EXPECT_EQ(CanvasUpdateRegistry::rebuiltLastFrame(), 0u);
    EXPECT_EQ(Pixel(30, 30), kBlack);
    EXPECT_EQ(Pixel(50, 110), kWhite);
    // Disabled, it cuts nothing.
    mask->setEnabled(false);
    Frame();
    EXPECT_EQ(Pixel(30, 30), kWhite);
    EXPECT_TRUE(img->Raycast({80, 10}, cam));
}

TEST_F(Masks, NestedMasksCutToTheirOverlapAndARotatedOneCutsDiagonally) {
    // The outer mask spans 20..60 and the inner 50..90, so only 50..60 survives on either axis.
    // The probes at 55, 45 and 65 lie in both, in the outer only and in the inner only.
    RectMask* outer = MakeMask("outer", rootRect, 20, 20, 40, 40);
    RectMask* inner = MakeMask("inner", outer->transform(), 30, 30, 40, 40);  // (50..90) on screen
    Image* img = Cover(inner->transform());
    Frame();
    EXPECT_EQ(Pixel(55, 55), kWhite);
    EXPECT_EQ(Pixel(45, 45), kBlack) << "inside the outer, outside the inner";
    EXPECT_EQ(Pixel(65, 65), kBlack) << "inside the inner, outside the outer";
    EXPECT_FALSE(img->Raycast({65, 65}, cam));
    EXPECT_TRUE(img->Raycast({55, 55}, cam));

    // One mask, a 40 x 40 square about (50, 100), turned 45 degrees: a diamond.
    img->transform()->SetParent(rootRect, true);
    Scene::Get().Destroy(outer->sceneObject());
    Frame();
    RectMask* diamond = MakeMask("diamond", rootRect, 50, 100, 40, 40);
    diamond->rectTransform()->setPivot({0.5f, 0.5f});
    diamond->rectTransform()->setAnchoredPosition({50, 100});
    diamond->transform()->setLocalEulerAngles({0, 0, 45});
    // Attached only after the turn, with its world placement kept. Attached before it, the image
    // would turn along with the mask.
    img->transform()->SetParent(diamond->transform(), true);
    Frame();
    // Half the diagonal is 20 * 1.414 = 28.3, and a point is inside while |dx| + |dy| stays below
    // that: 24 + 0 is in, 17 + 17 = 34 is out.
    EXPECT_EQ(Pixel(50 + 24, 100), kWhite) << "the diamond's right point reaches 28 pixels out";
    EXPECT_EQ(Pixel(50, 100 - 24), kWhite);
    EXPECT_EQ(Pixel(50 + 17, 100 + 17), kBlack) << "a corner of the unturned square";
    EXPECT_FALSE(img->Raycast({67, 117}, cam));
    EXPECT_TRUE(img->Raycast({74, 100}, cam));
}

TEST_F(Masks, AMaskOfNoSizeHidesEverythingBelowIt) {
    // Zero wide but 40 high. The probe at (20, 30) lies on the line the mask has shrunk to, the
    // one at (50, 100) far from it, so an empty mask must not be taken for no mask.
    RectMask* mask = MakeMask("mask", rootRect, 20, 20, 0, 40);
    Cover(mask->transform());
    Frame();
    EXPECT_EQ(Pixel(50, 100), kBlack);
    EXPECT_EQ(Pixel(20, 30), kBlack);
}

}  // namespace
}  // namespace UITest
