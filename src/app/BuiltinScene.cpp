/*
 * Adds two cameras and a canvas root to the shared scene. The cameras divide the layers between
 * them, and the canvas is tied to the second one, which therefore has to exist first. Nothing
 * checks for an earlier set, so a second call would add another.
 */
#include "app/BuiltinScene.h"

#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix::App {

void BuildBuiltinScene() {
    using namespace Pellor;
    Scene& scene = Scene::Get();

    SceneObject* sceneCamera = scene.CreateObject("Scene Camera");
    sceneCamera->setTag("MainCamera");
    sceneCamera->transform()->setPosition({0, 0, -10});
    auto* main = sceneCamera->AddComponent<Camera>();
    main->setDepth(0);
    main->setClearFlags(CameraClearFlags::SolidColor);
    main->setBackgroundColor(Color::black());
    // With layer 5 this clears bit 5 alone; the UI camera's mask is exactly that bit (32), so no
    // layer is drawn by both cameras.
    main->setCullingMask(~(1 << kUILayer));

    SceneObject* uiCamera = scene.CreateObject("UI Camera");
    uiCamera->setLayer(kUILayer);
    uiCamera->transform()->setPosition({0, 0, -10});
    auto* ui = uiCamera->AddComponent<Camera>();
    ui->setOrthographic(true);
    ui->setOrthographicSize(5);
    ui->setDepth(1);
    // Clears depth but not colour, so the scene camera's picture stays visible behind the UI.
    ui->setClearFlags(CameraClearFlags::Depth);
    ui->setCullingMask(1 << kUILayer);

    SceneObject* root = scene.CreateObject("UI Root", RectTransform::StaticClass(), nullptr);
    root->setLayer(kUILayer);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->setWorldCamera(ui);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({800, 1600});
    root->AddComponent<GraphicRaycaster>();
    root->AddComponent<EventSystem>();
}

}  // namespace Varnix::App
