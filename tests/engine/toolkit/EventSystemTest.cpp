// Pointer events from the frame's touches: handlers found upward from the topmost graphic,
// the release to the pressed object, clicks, drags, cancels, and ray casts from handlers.
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Image.h"

using namespace Pellor;

namespace {

// Feeds touches to the event system on a 100 x 200 screen and compares the exact order of the
// handler calls that come out. The fixture builds a camera, a canvas and two halves: a button
// covered by its label, and a slot. The button and the slot each carry a component that appends
// its name and the event to one shared log owned by the fixture. A touch is reported to the device
// and followed by one engine frame, so its effects are in the log before the next line of a test
// runs.
struct Recorder : Behaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IDropHandler {
    PELLOR_CLASS(Recorder)
public:
    // Not owned. It must be set before the first event arrives, since Note dereferences it without
    // a check.
    std::vector<std::string>* log = nullptr;
    std::function<void(PointerEventData&)> onClick;
    void Note(const char* what) { log->push_back(componentName() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& d) override {
        // Logged before the callback runs, so the click is on record even when the callback
        // destroys this very object.
        Note("click");
        if (onClick) onClick(d);
    }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
};
void Recorder::Describe(Class<Recorder>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(Recorder)

class Events : public ::testing::Test {
protected:
    // The event system, camera and canvas come first, then the graphics, and last one frame
    // without touches, so no test sends its first touch into a scene that has never been updated.
    void SetUp() override {
        Device::SetScreenSize(100, 200);
        CanvasUpdateRegistry::Install();
        EventSystem::Install();
        Scene::Get().CreateObject("EventSystem")->AddComponent<EventSystem>();
        SceneObject* camObj = Scene::Get().CreateObject("UI Camera");
        camObj->transform()->setPosition({0, 0, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->setOrthographic(true);
        cam->setOrthographicSize(5);
        SceneObject* root = Scene::Get().CreateObject("UI Root", RectTransform::StaticClass(), nullptr);
        auto* canvas = root->AddComponent<Canvas>();
        canvas->setWorldCamera(cam);
        canvas->setPlaneDistance(10);
        root->AddComponent<CanvasScaler>();
        root->AddComponent<GraphicRaycaster>();
        rootRect = root->transform();
        // A button over the left half, its label (a child graphic without handlers) on top.
        button = Make("button", rootRect, {0, 0}, {0.5f, 1});
        label = Make("label", button->transform(), {0, 0}, {1, 1});
        // A slot over the right half.
        slot = Make("slot", rootRect, {0.5f, 0}, {1, 1});
        buttonRec = button->AddComponent<Recorder>();
        buttonRec->log = &log;
        slotRec = slot->AddComponent<Recorder>();
        slotRec->log = &log;
        Frame();
    }
    void TearDown() override { Scene::Get().Clear(); }
    // With a zero size delta the rectangle is exactly its anchor box, given as fractions of the
    // parent. On the 100-pixel-wide screen the button's 0 to 0.5 is x 0 to 50 and the slot's 0.5
    // to 1 is x 50 to 100, so the tests use x = 25 for the button and x = 75 for the slot.
    SceneObject* Make(const char* name, Transform* parent, Vector2 min, Vector2 max) {
        SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), parent);
        auto* rt = static_cast<RectTransform*>(o->transform());
        rt->setAnchorMin(min);
        rt->setAnchorMax(max);
        rt->setSizeDelta({0, 0});
        o->AddComponent<Image>();
        return o;
    }
    void Frame() {
        Device::BeginFrame();
        Engine::Get().Frame(1.0f / 60);
    }
    // Reports one phase, then runs a frame. Tests therefore see one phase per frame, never a press
    // and a release together.
    void Touch(TouchPhase p, Vector2 at) {
        Device::TouchEvent(0, p, at);
        Frame();
    }
    Transform* rootRect = nullptr;
    SceneObject *button = nullptr, *label = nullptr, *slot = nullptr;
    Recorder *buttonRec = nullptr, *slotRec = nullptr;
    std::vector<std::string> log;
};

TEST_F(Events, ATapOnAChildGraphicClicksTheHandlerAbove) {
    Touch(TouchPhase::Began, {25, 100});
    Touch(TouchPhase::Ended, {25, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up", "button:click"}));
}

TEST_F(Events, TheReleaseGoesToThePressedObjectAndOnlyThereAClick) {
    Touch(TouchPhase::Began, {25, 100});
    Touch(TouchPhase::Moved, {28, 100});  // under the drag threshold
    // The release lies 50 pixels from the press, yet no move went that far, so the log expects
    // neither a begin nor a drop.
    Touch(TouchPhase::Ended, {75, 100});  // over the slot
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up"}));
}

TEST_F(Events, DragsBeginPastTheThresholdAndDropOnTheSlot) {
    Touch(TouchPhase::Began, {25, 100});
    // 35 pixels in one step: the same move both begins the drag and delivers its first drag call,
    // so two moves give one begin and two drags.
    Touch(TouchPhase::Moved, {60, 100});
    Touch(TouchPhase::Moved, {75, 100});
    // The order at the end of a drag matters: up on the pressed object, drop on what lies under
    // the pointer, then end on the dragged object. No click follows.
    Touch(TouchPhase::Ended, {75, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:begin", "button:drag", "button:drag", "button:up",
                                             "slot:drop", "button:end"}));
}

TEST_F(Events, ACancelledTouchReleasesWithoutAClick) {
    Touch(TouchPhase::Began, {25, 100});
    // Same place as the press, so only the phase sets this apart from a tap that clicks.
    Touch(TouchPhase::Canceled, {25, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up"}));
}

TEST_F(Events, AHandlerMayRaycastAndDestroyWhatItHit) {
    std::vector<std::string> hits;
    buttonRec->onClick = [&](PointerEventData& d) {
        std::vector<RaycastResult> all;
        EventSystem::current()->RaycastAll(d, all);
        for (const RaycastResult& r : all) hits.push_back(r.sceneObject->name());
        Scene::Get().Destroy(button);
    };
    Touch(TouchPhase::Began, {25, 100});
    Touch(TouchPhase::Ended, {25, 100});
    EXPECT_EQ(hits, (std::vector<std::string>{"label", "button"})) << "topmost first";
    // Gives the destruction asked for inside the click a whole frame to take effect before the
    // same spot is pressed again.
    Frame();
    Touch(TouchPhase::Began, {25, 100});
    Touch(TouchPhase::Ended, {25, 100});
    EXPECT_EQ(log.size(), 3u) << "the destroyed button hears nothing more";
}

}  // namespace
