// The widgets' sides that scripts cannot reach, on the starting scene's cameras: the pen's
// disk on the paper's pixels and its edges, the pressure ramp, the gyro's window, the
// drag-close panel's progress and close message, and follow's distance scale.
#include <gtest/gtest.h>

#include "core/TestSupport.h"
#include "engine/render/Texture.h"
#include "scene/effect/ETweenTransform.h"
#include "ui/UIFixture.h"
#include "ui/image/UITexture.h"
#include "ui/touch/UIDragCloseView.h"
#include "ui/widget/UIDrawBoard.h"
#include "ui/widget/UIFollow.h"
#include "ui/widget/UIGyro.h"

namespace Varnix {
namespace {

using namespace Pellor;

class Widgets : public Support::UITest {
protected:
    template <typename T>
    T* Element(const char* name, Vector2 size) {
        // The object is created with a RectTransform, which is what makes the static_cast below
        // valid.
        SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), UIManager::UIRootTransform());
        o->setLayer(5);
        static_cast<RectTransform*>(o->transform())->setSizeDelta(size);
        return o->AddComponent<T>();
    }
    static bool Painted(const Texture2D& t, int x, int y) { return t.GetPixel32(x, y) == Color32(255, 255, 255, 255); }
};

// The pen's position counts from the paper's middle: (0, 0) is pixel (100, 50) here. A column dx
// from the centre is painted about sqrt(r^2 - dx^2) rows up and down, so the middle column takes
// rows 40 to 59.
TEST_F(Widgets, APenDiskCoversItsColumnsAndClampsIntoThePaper) {
    Texture2D paper(200, 100);
    UIDrawBoard::StampDisk(paper, 0, 0, 10, Color32(255, 255, 255, 255));
    // Column cx - r has no height (sqrt(r^2 - r^2) = 0): the disk spans cx - r + 1 .. cx + r - 1.
    for (int x = 85; x < 115; ++x) EXPECT_EQ(Painted(paper, x, 50), x >= 91 && x <= 109) << "column " << x;
    EXPECT_TRUE(Painted(paper, 100, 40));
    EXPECT_FALSE(Painted(paper, 100, 39)) << "rows cy - h .. cy + h - 1";
    EXPECT_TRUE(Painted(paper, 100, 59));
    EXPECT_FALSE(Painted(paper, 100, 60));

    Texture2D edge(200, 100);
    // The centre is column 100 + 95 = 195, so a radius of 10 would reach column 204. What lies
    // past 199 is clamped to it; written unclamped, it could run on into the next row's left edge.
    UIDrawBoard::StampDisk(edge, 95, 0, 10, Color32(255, 255, 255, 255));
    EXPECT_TRUE(Painted(edge, 199, 50)) << "the edge column takes what falls beyond it";
    for (int y = 0; y < 100; ++y) EXPECT_FALSE(Painted(edge, 0, y)) << "nothing wraps onto the left edge";

    // A pen of any size is bounded by the paper: it covers the paper and ends at once.
    Texture2D big(64, 32);
    UIDrawBoard::StampDisk(big, 0, 0, 1e30f, Color32(255, 255, 255, 255));
    EXPECT_TRUE(Painted(big, 0, 0));
    EXPECT_TRUE(Painted(big, 63, 31));
    // The colour differs from the white already there, so a painted pixel would fail the check.
    UIDrawBoard::StampDisk(big, 0, 0, std::nanf(""), Color32(1, 2, 3, 4));
    EXPECT_TRUE(Painted(big, 32, 16)) << "a NaN pen paints nothing";
}

TEST_F(Widgets, ThePenGrowsOverItsPressureTime) {
    auto* board = Element<UIDrawBoard>("board", {200, 100});
    Frame();
    ASSERT_NE(board->paper(), nullptr);
    EXPECT_EQ(board->paper()->GetPixel32(0, 0), Color32(0, 0, 0, 255)) << "cleared to black at start";
    board->penPressure = 0.5f;
    board->miniPenSize = 1;
    board->penSize = 10;
    board->ScriptPressDown();
    // 15 frames of 1/60 s are half of the 0.5 s pressure time: 1 + (10 - 1) * 0.5 = 5.5. After 45
    // frames the time is over and the size stays at penSize.
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_NEAR(board->curPenSize(), 5.5f, 1e-3f) << "0.25 s after the press";
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(board->curPenSize(), 10);
    board->ScriptPressUp();
}

TEST_F(Widgets, TheGyroMovesItsWindowByTheLargerChange) {
    auto* texture = Element<UITexture>("sky", {400, 400});
    auto* gyro = texture->sceneObject()->AddComponent<UIGyro>();
    gyro->texture = Ref<UITexture>(texture);
    // The first reading serves as the resting pose. The window is 0.6 wide and starts at 0.2,
    // which leaves a margin of 0.2 on either side, so x can run from 0 to 0.4.
    Device::SetGyro({0, 0, 0, 1});
    Frame();
    EXPECT_TRUE(Device::GyroEnabled());
    Rect uv = texture->uvRect();
    EXPECT_NEAR(uv.x, 0.2f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.2f, 1e-6f);
    EXPECT_NEAR(uv.width, 0.6f, 1e-6f);
    Device::SetGyro({0.004f, 0.004f, 0, 1});
    Frame();
    EXPECT_NEAR(texture->uvRect().x, 0.2f, 1e-6f) << "a tremble moves nothing";
    // Against the last reading y changes by 0.006 and x by 0.15, so x moves alone, from 0.2 to
    // 0.4. There the window ends at 0.4 + 0.6 = 1, the picture's edge, and the next turn cannot
    // push it further.
    Device::SetGyro({0.154f, 0.01f, 0, 1});
    Frame();
    EXPECT_NEAR(texture->uvRect().x, 0.4f, 1e-6f) << "0.15 in x: the full margin, to the edge";
    EXPECT_NEAR(texture->uvRect().y, 0.2f, 1e-6f) << "only the larger change moves";
    Device::SetGyro({0.304f, 0.01f, 0, 1});
    Frame();
    EXPECT_NEAR(texture->uvRect().x, 0.4f, 1e-6f) << "held inside the picture";
    // The gyro state belongs to the device, not to the test, so the neutral pose is put back for
    // tests that run later.
    Device::SetGyro({0, 0, 0, 1});
}

TEST_F(Widgets, ADragClosePanelClosesAtFullProgressEitherWay) {
    auto* panel = Element<UIDragCloseView>("panel", {300, 300});
    panel->scaleSpeed = 2;
    panel->dir = UIDragCloseView::DragDirectionType::VerticalDown;
    panel->eParams = {"shop", "3"};
    SceneObject* child = Scene::Get().CreateObject("fx", panel->transform());
    auto* shrink = child->AddComponent<ETweenScale>();
    shrink->source = {1, 1, 1};
    shrink->target = {0, 0, 0};
    panel->effects = {Ref<EffectBase>(shrink)};
    Frame();
    Vector3 home = panel->transform()->position();

    // Without a camera the panel's plane is in screen pixels: two pixels are two units.
    Support::Listen ui(DefineEvent::E_UI_OPERA);
    // The progress is |dy| / 2, capped at 1: 0.5 for the first drag, 1 for the other two. Though
    // the direction is VerticalDown, the sign does not matter. Panel and effect go back after each
    // drag, closing ones included, so the loop can reuse one panel.
    for (float dy : {1.0f, 2.0f, -2.5f}) {
        PointerEventData e;
        e.position = {100, 100};
        panel->OnBeginDrag(e);
        e.position = {100.5f, 100 + dy};
        panel->OnDrag(e);
        EXPECT_NEAR(panel->progress(), std::min(1.0f, std::fabs(dy) / 2), 1e-6f) << dy;
        EXPECT_NEAR(panel->transform()->position().x, home.x + 0.5f, 1e-4f) << "it follows on both axes";
        EXPECT_NEAR(child->transform()->localScale().x, 1 - panel->progress(), 1e-4f) << "the effect at the progress";
        panel->OnEndDrag(e);
        EXPECT_NEAR(panel->transform()->position().y, home.y, 1e-4f) << "snapped back";
        EXPECT_NEAR(child->transform()->localScale().x, 1, 1e-4f);
    }
    ASSERT_EQ(ui.got.size(), 2u) << "closed when dragged 2 up and 2.5 down, not at 1";
    EXPECT_EQ(ToText(Value(ui.got[0])), ToText(Value(ValueList{Value("E_CLICK_CLOSE"), Value("shop"), Value("3")})))
        << "the name and the parameters, no sender";
}

TEST_F(Widgets, FollowShrinksWithDistanceAndSkipsWithoutAMainCamera) {
    auto* tag = Element<UIFollow>("tag", {100, 40});
    tag->worldSpace = true;
    tag->useDistScale = true;
    SceneObject* target = Scene::Get().CreateObject("walker");
    Frame();
    Vector3 eye = UIManager::UICamera()->transform()->position();
    target->transform()->setPosition(eye + Vector3(0, 0, 16));
    // Setting the target scales the tag at once, with no frame in between; when the target moves
    // later, the change shows after the next frame.
    tag->VX_SetTarget(target);
    EXPECT_NEAR(tag->transform()->localScale().x, 0.5f, 1e-5f) << "16 units away";
    target->transform()->setPosition(eye + Vector3(0, 4, 0));
    Frame();
    EXPECT_NEAR(tag->transform()->localScale().x, 1, 1e-5f) << "4 units away";

    tag->worldSpace = false;
    tag->useDistScale = false;
    // The main camera is found by its tag, so changing the tag leaves none. The target moves
    // before the frame, so a step taken after all would show in the tag's position.
    SceneObject::Find("Scene Camera")->setTag("Untagged");
    Vector3 before = tag->transform()->position();
    target->transform()->setPosition({1, 2, 3});
    Frame();
    EXPECT_EQ(tag->transform()->position(), before) << "no main camera: the step is skipped";
}

}  // namespace
}  // namespace Varnix
