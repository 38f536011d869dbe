// Which stacked view takes a tap: the display pass hides what a full view covers, and the
// sorting orders of the views' own canvases put the top one first under the touch.
#include "ui/UIFixture.h"

namespace Varnix {
namespace Support {
PELLOR_DEFINE_CLASS(ClickRecorder)
}
namespace {

using Type = UIView::ShowType;
using Strings = std::vector<std::string>;

class ViewTaps : public Support::UITest {};

TEST_F(ViewTaps, TheTopFullViewTakesTheTapsAndThoseBelowGetThemBackWhenItCloses) {
    UIView* shop = View("shop", Type::FULL);
    UIView* map = View("map", Type::FULL);
    ui->VX_AddView("UI Main", shop);
    ui->VX_AddView("UI Main", map);
    Frame();
    EXPECT_FALSE(shop->isActive());
    EXPECT_EQ(TapLog({225, 450}), Strings{"map"});
    ui->VX_CloseView(map);
    EXPECT_TRUE(map->isReleased());
    map->setIsActive(false);  // as the entity system does when it pools it
    Frame();
    EXPECT_TRUE(shop->isActive());
    EXPECT_EQ(TapLog({225, 450}), Strings{"shop"});
}

TEST_F(ViewTaps, AWindowTakesTapsInsideItAndTheFullViewBelowTheRest) {
    UIView* full = View("full", Type::FULL);
    UIView* window = View("window", Type::WINDOWS, {0.25f, 0.25f}, {0.75f, 0.75f});
    ui->VX_AddView("UI Main", full);
    ui->VX_AddView("UI Main", window);
    Frame();
    EXPECT_EQ(TapLog({225, 450}), Strings{"window"});
    EXPECT_EQ(TapLog({20, 20}), Strings{"full"});
    // Higher in the stack wins whatever the hierarchy says.
    full->VX_SetViewToBottom();
    ui->VX_AddView("UI Main", full);  // back on top, covering the window
    Frame();
    EXPECT_FALSE(window->isActive()) << "a window below a full view is hidden";
    EXPECT_EQ(TapLog({225, 450}), Strings{"full"});
}

TEST_F(ViewTaps, WithASafeOffsetTheCamerasLeaveTheBandAndTapsStillLandOnWhatIsDrawn) {
    TearDown();
    Build(800, 1600);
    UIView* view = View("menu", Type::FULL, {0, 0.9f}, {1, 1});  // a strip along the top
    ui->VX_AddView("UI Main", view);
    Frame();
    ui->VX_SetSafeOffset(80);
    Frame();
    EXPECT_FLOAT_EQ(uiCamera->rect().height, 0.95f);
    EXPECT_FLOAT_EQ(UIManager::MainCamera()->rect().height, 0.95f);
    Pellor::SceneObject* clear = Pellor::SceneObject::Find("Clear Camera");
    ASSERT_NE(clear, nullptr);
    auto* clearCam = clear->GetComponent<Pellor::Camera>();
    EXPECT_EQ(clearCam->cullingMask(), 0);
    EXPECT_EQ(clearCam->depth(), -100);
    ui->VX_SetSafeOffset(80);
    int clearCameras = 0;
    for (Pellor::Transform* t : Pellor::Scene::Get().roots())
        clearCameras += t->sceneObject()->name() == "Clear Camera";
    EXPECT_EQ(clearCameras, 1);
    // The strip is drawn lower now; a tap where it is drawn reaches it, one in the band does not.
    Pellor::Vector3 corners[4];
    static_cast<Pellor::RectTransform*>(view->transform()->GetChild(0))->GetWorldCorners(corners);
    Pellor::Vector3 top = uiCamera->WorldToScreenPoint(corners[1]);
    EXPECT_NEAR(top.y, 1520, 1.0f) << "the strip's top edge meets the band";
    EXPECT_EQ(TapLog({400, 1510}), Strings{"menu"});
    EXPECT_EQ(TapLog({400, 1560}), Strings{}) << "the band";
    EXPECT_EQ(TapLog({400, 1300}), Strings{}) << "below the strip";
    ui->VX_SetSafeOffset(-5);  // only logs
    EXPECT_FLOAT_EQ(uiCamera->rect().height, 0.95f);
}

}  // namespace
}  // namespace Varnix
