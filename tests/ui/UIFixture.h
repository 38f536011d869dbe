// Shared set-up of the UI tests: the starting scene's cameras and UI root, the view
// manager woken on them, and taps that go through the toolkit's pointer events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/Debugger.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/root/UIManager.h"
#include "ui/view/UIView.h"

namespace Varnix::Support {

// Notes the clicks it takes.
struct ClickRecorder : Pellor::Behaviour, Pellor::IPointerClickHandler {
    PELLOR_CLASS(ClickRecorder)
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerClick(Pellor::PointerEventData&) override {
        if (log) log->push_back(componentName());
    }
};
inline void ClickRecorder::Describe(Pellor::Class<ClickRecorder>& c) { c.Base<Pellor::Behaviour>(); }

// Each test starts on a freshly built scene and leaves none behind. Objects made through Scene
// belong to it, so the raw pointers kept here are good only until TearDown clears the scene.
class UITest : public ::testing::Test {
protected:
    void SetUp() override { Build(450, 900); }
    void TearDown() override {
        // The manager is a singleton that outlives the test, so it is reset while the scene's
        // objects still exist, and the scene is cleared after that.
        UIManager::VX_GetInstance()->VX_OnReset();
        Pellor::Scene::Get().Clear();
        // The flag is static, so a test that turned it on would otherwise pass it on to the next
        // one.
        Debugger::IsActive = false;
    }

    // The cameras and the UI root are in the scene before the manager wakes. The default 450 by
    // 900 has the shape of the 800 by 1600 reference, so width and height ask for the same scale,
    // 0.5625.
    void Build(int width, int height) {
        using namespace Pellor;
        Device::SetScreenSize(width, height);
        CanvasUpdateRegistry::Install();
        EventSystem::Install();
        Scene& scene = Scene::Get();
        SceneObject* main = scene.CreateObject("Scene Camera");
        main->setTag("MainCamera");
        main->AddComponent<Camera>();
        SceneObject* camObj = scene.CreateObject("UI Camera");
        camObj->transform()->setPosition({0, 0, -10});
        uiCamera = camObj->AddComponent<Camera>();
        uiCamera->setOrthographic(true);
        // The mask has only bit 5 set. The root, the views and their images are put on layer 5 to
        // match; an object on another layer is not drawn by this camera.
        uiCamera->setCullingMask(1 << 5);
        SceneObject* root = scene.CreateObject("UI Root", RectTransform::StaticClass(), nullptr);
        root->setLayer(5);
        auto* canvas = root->AddComponent<Canvas>();
        canvas->setWorldCamera(uiCamera);
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->setReferenceResolution({800, 1600});
        root->AddComponent<GraphicRaycaster>();
        root->AddComponent<EventSystem>();
        ui = UIManager::VX_GetInstance();
        ui->VX_OnAwake();
        ui->VX_AddCanvas("UI Main", 0, 0);
        // One frame runs here, so a test body starts with the canvas already updated once.
        Frame();
    }

    // A view of that type filling the canvas (or a rectangle of it), with a clickable image.
    UIView* View(const std::string& name, UIView::ShowType type, Pellor::Vector2 min = {0, 0},
                 Pellor::Vector2 max = {1, 1}) {
        using namespace Pellor;
        SceneObject* o = Scene::Get().CreateObject(name, RectTransform::StaticClass(), nullptr);
        o->setLayer(5);
        auto* view = o->AddComponent<UIView>();
        view->viewType = type;
        SceneObject* bg = Scene::Get().CreateObject(name, RectTransform::StaticClass(), o->transform());
        bg->setLayer(5);
        auto* rt = static_cast<RectTransform*>(bg->transform());
        // With a size delta of zero the anchors alone give the rectangle: min {0, 0} and max {0.5,
        // 1} cover the left half of the view.
        rt->setAnchorMin(min);
        rt->setAnchorMax(max);
        rt->setSizeDelta({0, 0});
        bg->AddComponent<Image>();
        // The recorder writes straight into the fixture's list, which outlives it because TearDown
        // clears the scene first.
        bg->AddComponent<ClickRecorder>()->log = &clicks;
        return view;
    }

    // A frame, with the manager's frame call (the registry is not running here).
    void Frame() {
        Pellor::Device::BeginFrame();
        ui->VX_OnUpdate();
        Pellor::Engine::Get().Frame(1.0f / 60);
    }
    // Press and release fall in separate frames at the same point, so the toolkit handles one
    // before it gets the other.
    void Tap(Pellor::Vector2 at) {
        Pellor::Device::TouchEvent(0, Pellor::TouchPhase::Began, at);
        Frame();
        Pellor::Device::TouchEvent(0, Pellor::TouchPhase::Ended, at);
        Frame();
    }
    // The list is emptied first, so the copy returned holds the clicks of this tap alone, in the
    // order they came, and is empty when nothing took it.
    std::vector<std::string> TapLog(Pellor::Vector2 at) {
        clicks.clear();
        Tap(at);
        return clicks;
    }

    UIManager* ui = nullptr;
    Pellor::Camera* uiCamera = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace Varnix::Support
