/*
 * Turns the engine's behaviour calls into the game's life cycle. Awake publishes the instance and
 * root, registers the hooked managers and adds the GUI stage call; Start then launches the start
 * routine, and the frame calls go on to FrameHandle. Start-up runs its steps in sequence, sharing
 * one failure flag, and records its outcome in s_StartState. A reboot waits on that state, clears
 * things down over several frames and launches the start routine again.
 */
#include "core/frame/GameMain.h"

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/platform/VendorSDK.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"

namespace Varnix {

// The local static is built on first call, so code that fills the hooks early does not depend on
// the initialization order of globals.
GameMain::Hooks& GameMain::hooks() {
    static Hooks h;
    return h;
}

GameMain* GameMain::Instance() { return s_GameMaim; }
Pellor::SceneObject* GameMain::Root() { return s_Root.Get(); }

void GameMain::Awake() {
    s_GameMaim = this;
    try {
        s_Root = Pellor::Ref<Pellor::SceneObject>(sceneObject());
        // A hook that throws ends this block: later managers stay unregistered and the set-up
        // below is skipped. The exception is logged, and the GUI call is still added.
        for (auto& make : hooks().managers) FrameHandle::VX_AddHandle(make());
        GTime::setFrameRate(60);
        Pellor::Time::SetFixedDeltaTime(0.016f);
        GTime::setRunDeltaTime(0.016f);
        Pellor::Device::SetSleepTimeout(Pellor::Device::kSleepNever);
        VendorSDK::VX_Init();
        VestBinder::Bind();
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    } catch (...) {
        Debugger::VX_Exception();
    }
    m_GuiStage = Pellor::Engine::Get().AddStageCall(Pellor::Engine::Stage::GUI, [this] { OnGUI(); });
}

void GameMain::OnDestroy() {
    // The stage call's lambda holds this object's pointer, so it must be gone before the object
    // is.
    Pellor::Engine::Get().RemoveStageCall(m_GuiStage);
    // A newer instance may have taken the slot in its own Awake; its pointer must survive this
    // one's end.
    if (s_GameMaim == this) s_GameMaim = nullptr;
}

void GameMain::Start() { VX_GameStart(); }

void GameMain::Update() {
    // GTime moves on first, so both update passes of the managers run after this frame's time
    // step.
    GTime::Update();
    FrameHandle::VX_OnUpdate();
    FrameHandle::VX_OnSecondUpdate();
}

void GameMain::FixedUpdate() {
    FrameHandle::VX_OnFixedUpdate();
    FrameHandle::VX_OnSyncUpdate();
}

void GameMain::LateUpdate() { FrameHandle::VX_OnLateUpdate(); }

void GameMain::OnGUI() { FrameHandle::OnGUI(); }

void GameMain::OnApplicationPause(bool state) {
    FrameHandle::OnApplicationPause(state);
    if (state && hooks().collectGarbage) hooks().collectGarbage();
}

void GameMain::OnApplicationQuit() {
    GlobalSettings::SetApplicationQuit();
    FrameHandle::OnApplicationQuit();
}

void GameMain::NativeEventMsgReceive(std::string_view msg) {
    MessageSystem::VX_GetInstance()->VX_HandleNativeMessage(msg);
}

void GameMain::VX_GameStart() { StartRoutine(VX_CoGameStart()); }

void GameMain::VX_GameReboot() {
    if (m_RebootPending) return;  // merged into the one already asked for
    m_RebootPending = true;
    StartRoutine(VX_CoGameReboot());
}

namespace {
// Runs one start-up step; a failure is reported and ends start-up.
template <typename Make>
Pellor::Routine Step(Make make, bool& failed) {
    // The try covers both making the routine and awaiting it. The flag is a reference into the
    // awaiting start routine's frame, which stays alive while it is suspended here.
    try {
        co_await make();
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        failed = true;
    } catch (...) {
        Debugger::VX_Exception();
        failed = true;
    }
}
}  // namespace

Pellor::Routine GameMain::VX_CoGameStart() {
    s_StartState = StartState::Starting;
    bool failed = false;
    Debugger::VX_Log("GameMain Start Begain");
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_MAIN_PRE_START);
    co_await Step([] { return GlobalSettings::VX_InitExternInfo(); }, failed);
    if (!failed) co_await Step([] { return GlobalSettings::VX_InitGameConfigs(); }, failed);
    // If the second of three steps fails, the third is not run, and neither are the managers'
    // start calls below.
    for (size_t i = 0; !failed && i < hooks().startSteps.size(); ++i) co_await Step(hooks().startSteps[i], failed);
    // The managers' start calls (the scripts' "MainStart" among them) are the last step:
    // one that fails ends start-up as any failed step does, so a reboot can follow.
    if (!failed) {
        try {
            FrameHandle::VX_OnStart();
        } catch (const std::exception& e) {
            Debugger::VX_Exception(e);
            failed = true;
        } catch (...) {
            Debugger::VX_Exception();
            failed = true;
        }
    }
    if (failed) {
        Debugger::VX_Error("GameMain Start Failed");
        // A waiting reboot watches for the state to leave Starting, so every way out of this
        // routine has to set another one.
        s_StartState = StartState::Failed;
        co_return;
    }
    // Sent while the state is still Starting: a reboot asked for by a receiver waits until this
    // routine has finished.
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_MAIN_START);
    Debugger::VX_Log("GameMain Start Over");
    s_StartState = StartState::Started;
}

Pellor::Routine GameMain::VX_CoGameReboot() {
    // Reboots run one at a time, after a start-up in progress has ended.
    while (s_StartState == StartState::Starting) co_await Pellor::NextFrame{};
    Debugger::VX_Log("GameMain Reboot Begain");
    co_await Pellor::NextFrame{};
    FrameHandle::VX_OnReset();
    co_await Pellor::NextFrame{};
    if (hooks().clearEntities) hooks().clearEntities();
    co_await Pellor::NextFrame{};
    if (hooks().clearAssets) hooks().clearAssets();
    Debugger::VX_Log("GameMain Reboot Over");
    co_await Pellor::NextFrame{};
    // Collection comes last, when the reset, entity and asset steps have already let go of what
    // they held.
    if (hooks().collectGarbage) hooks().collectGarbage();
    co_await Pellor::NextFrame{};
    // Cleared before the restart, so a request made during the new start-up gets a routine of its
    // own instead of being dropped as a duplicate.
    m_RebootPending = false;
    VX_GameStart();
}

void GameMain::Describe(Pellor::Class<GameMain>& c) {
    c.Base<Pellor::Behaviour>()
        .Module("Varnix")
        .Method<&GameMain::VX_GameStart>("GameStart")
        .Method<&GameMain::VX_GameReboot>("GameReboot");
}
PELLOR_DEFINE_CLASS(GameMain)

}  // namespace Varnix
