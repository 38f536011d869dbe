// The framework as the player wires it, in this process: start-up, pause and reboot.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/MinimalGame.h"
#include "app/Player.h"
#include "core/data/PDataManager.h"
#include "core/frame/GameMain.h"
#include "core/message/MessageSystem.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"

namespace fs = std::filesystem;
using namespace Varnix;

namespace {

// Messages are delivered before the engine ticks, so a frame's updates already see what they
// changed. The step is a fixed 1/60 s however long the frame really took.
void Frame() {
    Pellor::Device::BeginFrame();
    Pellor::Device::DeliverNativeMessages();
    Pellor::Engine::Get().Frame(1.0f / 60);
}

// The tests share one running GameMain, started once for the suite, so each must leave it started
// and unpaused for the next.
class StartUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("varnix-startup-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "shipped");
        // The temporary stream closes at the end of the statement, so the settings are on disk
        // before anything reads them.
        std::ofstream(dir / "shipped" / "settings.ini") << "[APP]\nAPP_VERSION=2.0\nINS_MODE=raw\n";
        fs::path table = dir / "shipped" / "assettable.asset";
        Support::WriteMinimalGame(dir / "shipped", dir / "shipped", &table);
        GlobalPath::Configure(dir.string(), (dir / "shipped").string(), (dir / "data").string(),
                              (dir / "data" / ".cache").string());
        App::InstallFramework();
        // The lambda looks GameMain up when a message arrives, so it can be registered before the
        // component exists.
        Pellor::Device::SetNativeReceiver([](std::string_view m) { GameMain::Instance()->NativeEventMsgReceive(m); });
        Pellor::Scene::Get().CreateObject("Main")->AddComponent<GameMain>();
        Pellor::Device::PostNativeMessage("SDK_INFO;{APP_CHECK=\"1\"}");
        // Settings files load on the web loader's thread, so start-up takes real time.
        for (int i = 0; i < 5000 && GameMain::startState() != GameMain::StartState::Started; ++i) {
            // After 5000 passes the loop gives up without failing; the first test asserts that
            // start-up was reached.
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    static inline fs::path dir;
};

TEST_F(StartUp, GoesThroughThePlatformInformationAndTheConfiguration) {
    ASSERT_EQ(GameMain::startState(), GameMain::StartState::Started);
    // Comes from the APP_CHECK="1" posted as SDK_INFO, while the version and raw mode below come
    // from settings.ini.
    EXPECT_TRUE(GlobalSettings::IsAppCheck());
    EXPECT_EQ(GlobalSettings::AppVersion(), "2.0");
    EXPECT_TRUE(GlobalSettings::IsRawAsset());
    EXPECT_EQ(GlobalSettings::VX_GetNativeValue("PACKAGE_NAME"), "com.varnix.game");
}

TEST_F(StartUp, GoingToTheBackgroundSavesPersistentData) {
    PDataManager* data = PDataManager::VX_GetInstance();
    data->VX_SetValue("save.ini", "RESULT", "best", "42");
    fs::path file = fs::path(GlobalPath::LocalPath()) / "save.ini";
    std::error_code ec;
    // Whatever is read below must then have been written by the pause. The error_code overload
    // keeps a missing file from throwing.
    fs::remove(file, ec);
    // No frame runs before the file is read, so the save has to be finished when this call
    // returns.
    GameMain::Instance()->OnApplicationPause(true);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[RESULT]\nbest=42\n");
    GameMain::Instance()->OnApplicationPause(false);
}

TEST_F(StartUp, ARebootResetsAFrameLaterAndStartsAgainFourFramesAfterTheReset) {
    PDataManager* data = PDataManager::VX_GetInstance();
    data->VX_SetValue("unsaved.ini", "A", "k", "v");
    std::vector<int> starts;
    int frame = 0;
    // Pre-start is recorded as +frame and start as -frame, so one vector holds both kind and
    // order. A reset in frame 1 gives 5 first, then a negative number. Counting from 1 keeps the
    // sign meaningful.
    int pre = MessageSystem::VX_GetInstance()->VX_AddListener(DefineEvent::E_MAIN_PRE_START,
                                                              [&](const MessageArgs&) { starts.push_back(frame); });
    int done = MessageSystem::VX_GetInstance()->VX_AddListener(DefineEvent::E_MAIN_START,
                                                               [&](const MessageArgs&) { starts.push_back(-frame); });
    GlobalSettings::VX_AppReboot();
    GlobalSettings::VX_AppReboot();  // merges into the first
    int resetFrame = -1;
    for (frame = 1; frame < 5000 && starts.size() < 2; ++frame) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Checked after the frame has run, and only the first frame that finds the file closed is
        // kept.
        if (resetFrame < 0 && !PDataManager::IsOpen("unsaved.ini")) resetFrame = frame;
    }
    // Both listeners hold references to locals, so they are removed before the ASSERT below can
    // return early and leave them dangling.
    MessageSystem::VX_GetInstance()->VX_RemoveListener(DefineEvent::E_MAIN_PRE_START, pre);
    MessageSystem::VX_GetInstance()->VX_RemoveListener(DefineEvent::E_MAIN_START, done);
    EXPECT_EQ(resetFrame, 1) << "the reset comes one frame after the request";
    ASSERT_EQ(starts.size(), 2u) << "messages 5 and 6 go out again, once";
    EXPECT_EQ(starts[0], resetFrame + 4);
    EXPECT_LT(starts[1], 0);
    EXPECT_EQ(data->VX_GetValue("unsaved.ini", "A", "k"), "") << "unsaved values are dropped at reboot";
    EXPECT_EQ(GameMain::startState(), GameMain::StartState::Started);
}

}  // namespace
