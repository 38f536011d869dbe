// A game whose "MainStart" raises, as the player wires the framework, in this process: start-up
// ends as failed, and a reboot asked for afterwards runs and starts the game again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/MinimalGame.h"
#include "app/Player.h"
#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"

namespace fs = std::filesystem;
using namespace Varnix;

namespace {

// One turn of the player's loop by hand. Posted native messages are handed over before the engine
// step, so what they change is already in place when the components of that frame run.
void Frame() {
    Pellor::Device::BeginFrame();
    Pellor::Device::DeliverNativeMessages();
    Pellor::Engine::Get().Frame(1.0f / 60);
}

// Frames until start-up has ended one way or the other; whether it did.
bool UntilStartEnds() {
    // The limit turns a start-up that never ends into a failed test instead of a hang. With a
    // sleep of 1 ms a turn, 5000 turns last at least about five seconds, which leaves other
    // threads time to work.
    for (int i = 0; i < 5000; ++i) {
        Frame();
        // Read after the frame, so at least one frame runs even if a start has already ended. Both
        // end states give true, and the caller has to check which one it was.
        auto s = GameMain::startState();
        if (s == GameMain::StartState::Started || s == GameMain::StartState::Failed) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Plays two starts in one process: the first must end as Failed with its error in the log, the
// second, after the reboot, as Started.
TEST(StartFailure, AnErrorInMainStartFailsStartUpAndAReboot) {
    fs::path dir = fs::temp_directory_path() / ("varnix-start-failure-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "shipped");
    std::ofstream(dir / "shipped" / "settings.ini") << "[APP]\nAPP_VERSION=2.0\nINS_MODE=raw\n";
    fs::path table = dir / "shipped" / "assettable.asset";
    Support::WriteMinimalGame(dir / "shipped", dir / "shipped", &table);
    // The first start raises in MainStart; the one after the reboot (a new interpreter) finds
    // the mark the first left and starts.
    fs::path mark = dir / "started-once";
    std::ofstream(dir / "shipped" / "Main.lua")
        << "function MainAwake() end function OnHandleEvent() end function OnHandleProtocol() end\n"
           "function MainStart()\n"
           "  local f = io.open('"
        << mark.string()
        << "', 'r')\n"
           "  if f then f:close() f = io.open('"
        << mark.string()
        << "', 'a') f:write('again\\n') f:close() return end\n"
           "  io.open('"
        << mark.string()
        << "', 'w'):close()\n"
           "  start_fault()\n"
           "end\n";
    GlobalPath::Configure(dir.string(), (dir / "shipped").string(), (dir / "data").string(),
                          (dir / "data" / ".cache").string());
    App::InstallFramework();
    // The instance is looked up when a message arrives, not here, so the GameMain component added
    // next must exist before the first Frame().
    Pellor::Device::SetNativeReceiver([](std::string_view m) { GameMain::Instance()->NativeEventMsgReceive(m); });
    Pellor::Scene::Get().CreateObject("Main")->AddComponent<GameMain>();
    Pellor::Device::PostNativeMessage("SDK_INFO;{APP_CHECK=\"1\"}");

    ASSERT_TRUE(UntilStartEnds()) << "start-up ended";
    EXPECT_EQ(GameMain::startState(), GameMain::StartState::Failed);
    // Kept for its length as well: the last state check cuts this many characters off the log, so
    // that its message shows only errors logged since.
    std::string errors = Debugger::VX_GetInstance()->VX_GetTagMessage(Debugger::TAG_ERROR);
    // The script lies in "shipped", but the log gives its path as the project names it, under
    // Runtimes/.
    EXPECT_NE(errors.find("Runtimes/Main.lua:6: attempt to call global 'start_fault'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("GameMain Start Failed"), std::string::npos) << errors;

    GlobalSettings::VX_AppReboot();
    // The state still reads Failed from the first start, and UntilStartEnds() would take that for
    // the end of the second. These frames let the reboot move it on first, for at most 20 turns.
    for (int i = 0; i < 20 && GameMain::startState() == GameMain::StartState::Failed; ++i) Frame();
    ASSERT_TRUE(UntilStartEnds()) << "the reboot started the game again";
    EXPECT_EQ(GameMain::startState(), GameMain::StartState::Started)
        << Debugger::VX_GetInstance()->VX_GetTagMessage(Debugger::TAG_ERROR).substr(errors.size());
    std::ifstream in(mark);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first start leaves the mark empty and the second appends one line, so a third start
    // would show up as a second "again".
    EXPECT_EQ(text, "again\n") << "the second MainStart ran";
    fs::remove_all(dir);
}

}  // namespace
