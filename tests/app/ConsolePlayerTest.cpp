// The debug console on the real player: what it draws over the running example, a pinned
// console after a restart, and "BreakAll" cutting a live connection to the example's server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "support/ChildProcess.h"
#include "support/StaticServer.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using namespace TestSupport;

std::shared_ptr<Pellor::Texture2D> Picture(const fs::path& p) {
    std::string bytes = ReadFile(p);
    return Pellor::Texture2D::Decode(p.filename().string(),
                                     std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Pixels of a rectangle (from the top left of a 450 x 900 screen) that pass a test.
int Count(const Pellor::Texture2D& t, int x0, int y0, int x1, int y1,
          const std::function<bool(Pellor::Color32)>& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(t.GetPixel32(x, t.height() - 1 - y));
    return n;
}

bool Bluish(Pellor::Color32 c) { return c.b > c.r + 40 && c.b > 90; }

// A tap at a point given from the top left, as the player's commands want it from the bottom left.
std::string Tap(int x, int yFromTop) { return "tap " + std::to_string(x) + " " + std::to_string(900 - yFromTop); }

// The access code of the default build, as taps in its quadrants, and the touch after them.
std::string Gesture() {
    const int code[] = {1, 2, 3, 4, 4, 3, 2, 1, 1, 3, 2, 4, 4, 2, 3, 1};
    std::string s;
    for (int c : code) s += Tap(c == 1 || c == 3 ? 100 : 350, c == 1 || c == 2 ? 100 : 800) + "\nwait 3\n";
    return s + Tap(225, 450) + "\nwait 3\n";
}

class ConsolePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varnix-console-" + std::to_string(getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    int Run(const fs::path& app, const std::string& input, const std::string& tag) {
        WriteFile(dir / (tag + ".in"), input);
        return RunVarnix({"run", app.string(), "--headless", "--realtime", "--sdk-info", "{APP_CHECK=\"1\"}", "--data",
                          (dir / "data").string(), "--input", (dir / (tag + ".in")).string()},
                         dir / (tag + ".out"), dir / (tag + ".err"));
    }
    fs::path dir;
};

TEST_F(ConsolePlayer, OverTheArenaTheClosedWindowThenTheBoardsAreDrawn) {
    // The arena with its settings asking for the console ([DEBUG] is their last section).
    fs::create_directories(dir);
    fs::copy(fs::path(VARNIX_SOURCE_DIR) / "examples/arena", dir / "arena", fs::copy_options::recursive);
    std::ofstream(dir / "arena" / "settings.ini", std::ios::app) << "CONSOLE=1\n";
    ASSERT_EQ(
        RunVarnix({"pack", (dir / "arena").string(), "-o", (dir / "app").string()}, dir / "pack.out", dir / "pack.err"),
        0)
        << ReadFile(dir / "pack.err");
    std::string shot = (dir / "shot").string();
    std::string input = "wait 120\nscreenshot " + shot + "-closed.png\nwait 2\n" + Tap(53, 83) +
                        "\nwait 4\nscreenshot " + shot + "-output.png\nwait 2\n" + Tap(28, 368) + "\nwait 4\n" +
                        Tap(96, 20 + 44 * 3) + "\nwait 4\nscreenshot " + shot + "-settings.png\nwait 2\nquit\n";
    ASSERT_EQ(Run(dir / "app", input, "arena"), 0) << ReadFile(dir / "arena.err");
    auto closed = Picture(shot + "-closed.png"), output = Picture(shot + "-output.png"),
         settings = Picture(shot + "-settings.png");
    ASSERT_TRUE(closed && output && settings) << ReadFile(dir / "arena.err");
    // Closed: the "Console" button, and the counts in white, yellow and red beside each other.
    EXPECT_GT(Count(*closed, 10, 50, 100, 120, Bluish), 3000) << "the Console button";
    auto red = [](Pellor::Color32 c) { return c.r > 180 && c.g < 80 && c.b < 80; };
    auto yellow = [](Pellor::Color32 c) { return c.r > 180 && c.g > 180 && c.b < 80; };
    EXPECT_GT(Count(*closed, 0, 22, 110, 42, red), 10) << "E: in red";
    EXPECT_GT(Count(*closed, 0, 22, 110, 42, yellow), 10) << "W: in yellow";
    EXPECT_EQ(Count(*closed, 150, 22, 450, 42, red), 0) << "nothing of it right of the window";
    // Open: the board column's buttons over a darkened game, and the Output board's text.
    EXPECT_GT(Count(*output, 2, 2, 55, 78, Bluish), 3000) << "Close";
    EXPECT_GT(Count(*output, 70, 120, 120, 150, red), 10) << "the Error tag's button caption";
    auto banner = output->GetPixel32(300, 900 - 1 - 450);
    EXPECT_LT(banner.r, 60) << "the game behind the columns is covered";
    EXPECT_GT(Count(*output, 140, 60, 440, 200, [](Pellor::Color32 c) { return c.r > 200 && c.g > 200; }), 200)
        << "the log lines in the info column";
    // The System board's global settings: white text lines in the info column.
    EXPECT_GT(Count(*settings, 140, 0, 440, 100, [](Pellor::Color32 c) { return c.r > 200 && c.g > 200; }), 200);
}

TEST_F(ConsolePlayer, APinnedConsoleIsOnAfterARestart) {
    fs::path game = dir / "game";
    WriteFile(game / "settings.ini", "[APP]\nAPP_VERSION=1\nASSET_VERSION=0\nINS_MODE=raw\n");
    WriteFile(game / "Runtimes/Main.lua", "function MainAwake() end function MainStart() end\n");
    ASSERT_EQ(RunVarnix({"pack", game.string(), "-o", (dir / "app").string()}, dir / "pack.out", dir / "pack.err"), 0)
        << ReadFile(dir / "pack.err");
    ASSERT_EQ(Run(dir / "app", "wait 60\nquit\n", "first"), 0);
    EXPECT_EQ(ReadFile(dir / "first.err").find("[Log]:GameMain Start Over"), std::string::npos) << "off by default";
    // Open it, then Console > System > Console Settings > Pin (below Hide and a space).
    std::string input = "wait 400\n" + Gesture() + Tap(53, 83) + "\nwait 4\n" + Tap(28, 368) + "\nwait 4\n" +
                        Tap(96, 20 + 44 * 8) + "\nwait 4\n" + Tap(195, 78) + "\nwait 4\nquit\n";
    ASSERT_EQ(Run(dir / "app", input, "pin"), 0) << ReadFile(dir / "pin.err");
    std::string user;
    for (const auto& e : fs::recursive_directory_iterator(dir / "data"))
        if (e.path().filename() == "user_setting.ini") user = ReadFile(e.path());
    EXPECT_NE(user.find("PIN_CONSOLE=1"), std::string::npos) << user;
    ASSERT_EQ(Run(dir / "app", "wait 60\nquit\n", "again"), 0);
    EXPECT_NE(ReadFile(dir / "again.err").find("[Log]:GameMain Start Over"), std::string::npos)
        << "ordinary lines are logged: the console is on from the start";
}

TEST_F(ConsolePlayer, BreakAllClosesALiveConnectionAndTheScriptHearsOfIt) {
    int port = TestSupport::FreeLoopbackPort(), httpPort = TestSupport::FreeLoopbackPort();
    pid_t server = Spawn("python3",
                         {std::string(VARNIX_SOURCE_DIR) + "/examples/arena/server/server.py", "--port",
                          std::to_string(port), "--http-port", std::to_string(httpPort)},
                         dir / "server.out", dir / "server.err");
    fs::path game = dir / "game";
    WriteFile(game / "settings.ini", "[APP]\nAPP_VERSION=1\nASSET_VERSION=0\nINS_MODE=raw\n[DEBUG]\nCONSOLE=1\n");
    WriteFile(game / "Runtimes/Main.lua",
              "function MainAwake() end\n"
              "function MainStart() tries = 0 end\n"
              "function MainUpdate()\n"
              "  if not tries or connected then return end\n"
              "  tries = tries + 1\n"
              "  if tries % 30 == 1 then CNetwork.AddConnection('127.0.0.1', " +
                  std::to_string(port) +
                  ", 2000, 0) end\n"
                  "  if CNetwork.CheckConnected('127.0.0.1', " +
                  std::to_string(port) +
                  ") then connected = true print('connected') end\n"
                  "end\n"
                  "function OnHandleEvent(name, ...)\n"
                  "  print('event', name, ...)\n"
                  "end\n");
    ASSERT_EQ(RunVarnix({"pack", game.string(), "-o", (dir / "app").string()}, dir / "pack.out", dir / "pack.err"), 0)
        << ReadFile(dir / "pack.err");
    // Console > Network > BreakAll (below the three tabs and a space).
    std::string input =
        "wait 180\n" + Tap(53, 83) + "\nwait 4\n" + Tap(28, 324) + "\nwait 4\n" + Tap(96, 192) + "\nwait 30\nquit\n";
    int status = Run(dir / "app", input, "net");
    kill(server, SIGKILL);  // a test server: nothing of it needs a clean stop
    Wait(server);
    ASSERT_EQ(status, 0) << ReadFile(dir / "net.err");
    std::string out = ReadFile(dir / "net.out");
    size_t connected = out.find("connected\n");
    ASSERT_NE(connected, std::string::npos) << out << ReadFile(dir / "server.err");
    EXPECT_NE(out.find("event\tE_CONNECTION_STATE_CHANGE\t127.0.0.1\t" + std::to_string(port) + "\t-1", connected),
              std::string::npos)
        << out;
}

}  // namespace
