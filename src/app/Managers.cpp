// The list of managers and start-up steps. Registration order is dispatch order, and each
// manager joins here in its place as its subsystem is built:
//  1 Debugger, 2 MessageSystem, 3 UpgradeSystem, 4 NetworkSystem, 5 AssetSystem, 6 CEntitySystem,
//  7 LuaFramework, 8 PDataManager, 9 ShaderManager, 10 AudioManager, 11 UIManager, 12 FXManager,
//  13 NavigateManager, 14 MotionManager, 15 PerformActionManager, 16 RaycastManager, 17 VoiceManager,
//  18 RenderPreviewManager, 19 RefObjectManager, 20 CheckPointManager, 21 VideoManager.
#include "app/FrameworkClasses.h"
#include "app/Player.h"
#include "app/ScriptClasses.h"
#include "binding/ScriptState.h"
#include "console/ConsoleView.h"
#include "core/data/PDataManager.h"
#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/settings/GlobalSettings.h"
#include "engine/object/SceneObject.h"
#include "network/CheckPointManager.h"
#include "network/NetworkSystem.h"
#include "resources/AssetSystem.h"
#include "resources/CEntitySystem.h"
#include "resources/EntityObject.h"
#include "resources/LanguageDB.h"
#include "resources/RefObjectManager.h"
#include "resources/ShaderManager.h"
#include "scene/AudioManager.h"
#include "scene/VideoManager.h"
#include "scene/VoiceManager.h"
#include "scene/camera/SceneCamera.h"
#include "scene/effect/EffectBase.h"
#include "scene/effect/EffectServices.h"
#include "scene/event/PerformActionManager.h"
#include "scene/event/RaycastManager.h"
#include "scene/event/TriggerObject.h"
#include "scene/fx/FXManager.h"
#include "scene/ghost/GhostImageRender.h"
#include "scene/map/SceneTrap.h"
#include "scene/motion/MotionManager.h"
#include "scene/navigate/NavigateManager.h"
#include "scripting/LuaFramework.h"
#include "ui/dialog/AlertDialog.h"
#include "ui/preview/RenderPreviewManager.h"
#include "ui/root/UIManager.h"
#include "ui/view/UIView.h"
#include "update/UpgradeSystem.h"
#include "update/UpgradeView.h"

namespace Varnix::App {

template <typename M>
static IFrameHandle* Manager() {
    return M::VX_GetInstance();
}

void InstallFramework() {
    GameMain::Hooks& h = GameMain::hooks();
    // The framework's classes that templates and data assets name, after the engine's.
    RegisterFrameworkClasses();
    // The debug console, made by the logger when it wakes.
    Debugger::s_MakeConsoleView = []() -> std::unique_ptr<IConsoleView> { return std::make_unique<ConsoleView>(); };
    h.managers = {
        &Manager<Debugger>,         &Manager<MessageSystem>,     &Manager<UpgradeSystem>,
        &Manager<NetworkSystem>,    &Manager<AssetSystem>,       &Manager<CEntitySystem>,
        &Manager<LuaFramework>,     &Manager<PDataManager>,      &Manager<ShaderManager>,
        &Manager<AudioManager>,     &Manager<UIManager>,         &Manager<FXManager>,
        &Manager<NavigateManager>,  &Manager<MotionManager>,     &Manager<PerformActionManager>,
        &Manager<RaycastManager>,   &Manager<VoiceManager>,      &Manager<RenderPreviewManager>,
        &Manager<RefObjectManager>, &Manager<CheckPointManager>, &Manager<VideoManager>,
    };
    // The UI camera the centre capture renders from, and the safe area once the native
    // side has spoken, both the view manager's.
    GlobalSettings::s_UICamera = [] { return UIManager::UICamera(); };
    GlobalSettings::s_AfterNativeInfo = [] { UIManager::VX_GetInstance()->VX_AutoFitNotchScreen(); };
    TriggerSprite::s_FindSprite = [](const std::string& name) {
        return UIManager::VX_GetInstance()->VX_GetSprite(name);
    };
    GlobalSettings::s_HostIP = [] { return NetworkSystem::VX_GetHostIP(); };
    GlobalSettings::s_CheckPoint = [](int point) { CheckPointManager::VX_Send(point); };
    GlobalSettings::s_RequestCheckUpgrade = [](DelegateBoolMethod callback) {
        UpgradeSystem::VX_GetInstance()->VX_RequestCheckUpgrade(std::move(callback));
    };
    GlobalSettings::s_CurResVersion = [] { return UpgradeSystem::LocalAssetVersion(); };
    GlobalSettings::s_VersionChunk = [] { return UpgradeSystem::VersionChunk(); };
    LuaFramework::s_ScriptClasses = &ScriptClassOrder;
    // Traps drive their effect elements through the effect library.
    SceneTrap::s_Effects.collect = [](Pellor::SceneObject* root, SceneTrap::EffectList& out) {
        std::vector<EffectBase*> found;
        if (root) root->GetComponentsInChildren<EffectBase>(false, found);
        for (EffectBase* e : found) out.emplace_back(static_cast<Pellor::Behaviour*>(e));
    };
    // By index, with each handle checked: element hooks may edit the list or destroy elements.
    static constexpr auto each = [](const SceneTrap::EffectList& list, auto&& f) {
        for (size_t i = 0; i < list.size(); ++i)
            if (auto* e = dynamic_cast<EffectBase*>(list[i].Get())) f(*e);
    };
    SceneTrap::s_Effects.play = [](const SceneTrap::EffectList& l) { each(l, [](EffectBase& e) { e.Play(); }); };
    SceneTrap::s_Effects.stop = [](const SceneTrap::EffectList& l) { each(l, [](EffectBase& e) { e.Stop(); }); };
    SceneTrap::s_Effects.run = [](const SceneTrap::EffectList& l, float dt, float udt) {
        each(l, [=](EffectBase& e) { e.Run(dt, udt); });
    };
    // Screen-shake elements shake the scene camera of the main camera.
    EffectServices::s_MainCamera = []() -> IScreenShaker* {
        struct Shaker : IScreenShaker {
            void VX_Shake(float range, float rate, float attenuation) override {
                if (SceneCamera* c = SceneCamera::main()) c->VX_Shake(range, rate, attenuation);
            }
        };
        static Shaker shaker;
        return SceneCamera::main() ? &shaker : nullptr;
    };
    // Effects and views play their sounds through the audio manager.
    EffectServices::s_PlaySound = [](const std::string& name) { AudioManager::VX_GetInstance()->VX_Play(name); };
    UIView::s_PlaySound = [](const std::string& name) { AudioManager::VX_GetInstance()->VX_Play(name); };
    // The start-up screens from the built-in resources.
    UpgradeSystem::s_MakeView = [] { return std::make_unique<UpgradeView>(); };
    // The hot update's questions appear in the alert dialog; its buttons answer them.
    UpgradeSystem::s_DialogPresenter = [](const UpgradeDialog& d) {
        auto answer = [](bool confirm) {
            return [confirm](Pellor::Value) { UpgradeSystem::VX_GetInstance()->VX_AnswerDialog(confirm); };
        };
        if (d.twoButtons)
            AlertDialog::VX_ShowOkCancel(d.title, d.cancelText, d.confirmText, d.content, answer(true), answer(false));
        else
            AlertDialog::VX_Show(d.title, d.confirmText, d.content, answer(true));
    };
    // The after-images' pooled snapshots hold materials of the shader manager's shaders.
    ShaderManager::s_ClearGhostCache = [] { GhostImageRender::VX_ClearGhostCache(); };
    // The hot update, then the asset system, the language table, the scripts.
    h.startSteps = {
        [] { return UpgradeSystem::VX_GetInstance()->VX_CheckUpgrade(); },
        [] { return AssetSystem::VX_GetInstance()->VX_InitAssetSystem(); },
        [] { return LanguageDB::VX_GetInstance()->VX_InitLanDatabase(); },
        [] { return LuaFramework::VX_GetInstance()->VX_InitFramework(); },
    };
    // A reboot takes every entity down on purpose: the live ones count as given back, so
    // none is reported destroyed "with no release state".
    h.clearEntities = [] {
        CEntitySystem* es = CEntitySystem::VX_GetInstance();
        es->VX_Select([](IEntityHnadle* e) {
            if (e) e->setIsReleased(true);
            return false;
        });
        es->VX_ClearAll();
    };
    h.clearAssets = [] { AssetSystem::VX_GetInstance()->VX_ClearAll(true); };
    // The full collection of a pause and of a reboot: the script interpreter's.
    h.collectGarbage = [] { LuaFramework::VX_GetInstance()->VX_LuaGC(); };
}

}  // namespace Varnix::App
