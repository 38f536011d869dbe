// The list of managers and start-up steps. Registration order is dispatch order, and each
// manager joins here in its place as its subsystem is built:
//  1 Debugger, 2 MessageSystem, 3 UpgradeSystem, 4 NetworkSystem, 5 AssetSystem, 6 CEntitySystem,
//  7 LuaFramework, 8 PDataManager, 9 ShaderManager, 10 AudioManager, 11 UIManager, 12 FXManager,
//  13 NavigateManager, 14 MotionManager, 15 PerformActionManager, 16 RaycastManager, 17 VoiceManager,
//  18 RenderPreviewManager, 19 RefObjectManager, 20 CheckPointManager, 21 VideoManager.
#include "app/Player.h"
#include "core/data/PDataManager.h"
#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/settings/GlobalSettings.h"
#include "network/CheckPointManager.h"
#include "network/NetworkSystem.h"

namespace Varnix::App {

template <typename M>
static IFrameHandle* Manager() {
    return M::VX_GetInstance();
}

void InstallFramework() {
    GameMain::Hooks& h = GameMain::hooks();
    h.managers = {
        &Manager<Debugger>,     &Manager<MessageSystem>,     &Manager<NetworkSystem>,
        &Manager<PDataManager>, &Manager<CheckPointManager>,
    };
    GlobalSettings::s_HostIP = [] { return NetworkSystem::VX_GetHostIP(); };
    GlobalSettings::s_CheckPoint = [](int point) { CheckPointManager::VX_Send(point); };
    h.startSteps.clear();
}

}  // namespace Varnix::App
