// The player in a real window: an X server of its own (Xvfb) on a free display, and a mouse
// click sent to the window, which the game must read as touch 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/MinimalGame.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
            const std::string& display) {
    pid_t pid = fork();
    if (pid == 0) {
        freopen(out.c_str(), "w", stdout);
        freopen(err.c_str(), "w", stderr);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int Stop(pid_t pid) {
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A display number no X server uses: neither its lock file nor its socket exists. The search
// starts at a place of this process's own, so that two tests started at once (each looking
// before the other's server has made its lock) do not pick the same one.
int FreeDisplay() {
    const int first = 91, count = 400;
    const int start = static_cast<int>(getpid() % count);
    for (int i = 0; i < count; ++i) {
        int n = first + (start + i) % count;
        if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return n;
    }
    return -1;
}

template <typename F>
bool WaitFor(F done, int ms) {
    for (int i = 0; i < ms / 20; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varnix-window-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "app" / "shipped");
        // An installed game with no update to look for.
        std::ofstream(dir / "app" / "shipped" / "settings.ini")
            << "[APP]\nAPP_VERSION=1\nASSET_VERSION=0\n[DEBUG]\nCONSOLE=1\nNO_HOTFIX=1\n";
        Varnix::Support::WriteMinimalGame(dir / "data" / "BundleAssets", dir / "data" / "Runtimes");
        // The game reports the first touch it sees.
        std::ofstream(dir / "data" / "Runtimes" / "Main.lua")
            << "function MainAwake() end function MainStart() end\n"
               "function OnHandleEvent() end function OnHandleProtocol() end\n"
               "local seen = false\n"
               "function MainUpdate()\n"
               "  if not seen and Pellor.Device.TouchCount > 0 then\n"
               "    seen = true\n"
               "    local p = Pellor.Device.TouchPosition(0)\n"
               "    print(string.format('touch 0 at %d %d', p.x, p.y))\n"
               "  end\n"
               "end\n";
    }
    void TearDown() override {
        Stop(player);
        Stop(xserver);
        fs::remove_all(dir);
    }
    fs::path dir;
    pid_t xserver = -1, player = -1;
};

TEST_F(Window, AMouseClickInARealWindowArrivesAsTouchZero) {
    int n = FreeDisplay();
    std::string display = ":" + std::to_string(n);
    if (n > 0)
        xserver = Spawn({"Xvfb", display, "-screen", "0", "800x1000x24", "-nolisten", "tcp"}, dir / "x.out",
                        dir / "x.err", display);
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (n < 0 || !WaitFor([&] { return fs::exists(socket); }, 5000))
        GTEST_SKIP() << "Xvfb cannot start here: " << ReadAll(dir / "x.err");

    // Under the leak checker: the system's D-Bus library, which the window system reaches,
    // keeps a buffer for the life of the process. Ours are still reported.
    std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
    setenv("LSAN_OPTIONS", ("suppressions=" + (dir / "lsan.supp").string()).c_str(), 1);
    player =
        Spawn({VARNIX_BINARY, "run", (dir / "app").string(), "--size", "450x900", "--data", (dir / "data").string()},
              dir / "out.txt", dir / "err.txt", display);
    unsetenv("LSAN_OPTIONS");
    ASSERT_TRUE(
        WaitFor([&] { return ReadAll(dir / "err.txt").find("GameMain Start Over") != std::string::npos; }, 20000))
        << ReadAll(dir / "err.txt");
    // The window is found by its title; the click is 100 right of its left edge and 200
    // below its top, that is (100, 700) on a screen whose origin is at the bottom left.
    std::string click = "DISPLAY=" + display +
                        " xdotool search --sync --name '^Varnix$' mousemove --window %1 100 200 sleep 0.2 "
                        "mousedown 1 sleep 0.2 mouseup 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(click.c_str()), 0) << "xdotool could not click the window";
    EXPECT_TRUE(WaitFor([&] { return ReadAll(dir / "out.txt").find("touch 0 at") != std::string::npos; }, 5000));
    EXPECT_NE(ReadAll(dir / "out.txt").find("touch 0 at 100 700"), std::string::npos) << ReadAll(dir / "out.txt");
    int status = Stop(player);  // SIGTERM pauses and quits the game as closing the window would
    std::string err = ReadAll(dir / "err.txt");
    EXPECT_EQ(status, 0) << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
    player = -1;
}

// The window resized from 450 x 900 to 900 x 900: the screen takes the window's size, the
// scene camera's aspect follows it (no stretched picture), and the UI root is sized again by
// the canvas scaler's rule: a portrait screen matches the reference width (800 units across),
// a wider one its height (1600 units up). Without a sound device the run says so in one line
// of its own and the system sound library's error lines are not printed.
TEST_F(Window, AResizedWindowKeepsTheSceneAspectAndLaysTheUIOutAgain) {
    int n = FreeDisplay();
    std::string display = ":" + std::to_string(n);
    if (n > 0)
        xserver = Spawn({"Xvfb", display, "-screen", "0", "1200x1000x24", "-nolisten", "tcp"}, dir / "x.out",
                        dir / "x.err", display);
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (n < 0 || !WaitFor([&] { return fs::exists(socket); }, 5000))
        GTEST_SKIP() << "Xvfb cannot start here: " << ReadAll(dir / "x.err");
    std::ofstream(dir / "data" / "Runtimes" / "Main.lua")
        << "function MainAwake() end function MainStart() end\n"
           "function OnHandleEvent() end function OnHandleProtocol() end\n"
           "local last = ''\n"
           "function MainUpdate()\n"
           "  local cam = Pellor.SceneObject.Find('Scene Camera'):GetComponent('Camera')\n"
           "  local root = Pellor.SceneObject.Find('UI Root').transform.sizeDelta\n"
           "  local now = string.format('screen %d %d aspect %.3f root %d %d', Pellor.Device.ScreenWidth,\n"
           "    Pellor.Device.ScreenHeight, cam.aspect, root.x, root.y)\n"
           "  if now ~= last then last = now print(now) end\n"
           "end\n";
    std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
    setenv("LSAN_OPTIONS", ("suppressions=" + (dir / "lsan.supp").string()).c_str(), 1);
    player =
        Spawn({VARNIX_BINARY, "run", (dir / "app").string(), "--size", "450x900", "--data", (dir / "data").string()},
              dir / "out.txt", dir / "err.txt", display);
    unsetenv("LSAN_OPTIONS");
    auto shows = [&](const std::string& line) {
        return WaitFor([&] { return ReadAll(dir / "out.txt").find(line) != std::string::npos; }, 20000);
    };
    ASSERT_TRUE(shows("screen 450 900 aspect 0.500 root 800 1600"))
        << ReadAll(dir / "out.txt") << ReadAll(dir / "err.txt");
    std::string resize =
        "DISPLAY=" + display + " xdotool search --sync --name '^Varnix$' windowsize --sync %1 900 900 >/dev/null 2>&1";
    ASSERT_EQ(std::system(resize.c_str()), 0) << "xdotool could not resize the window";
    EXPECT_TRUE(shows("screen 900 900 aspect 1.000 root 1600 1600")) << ReadAll(dir / "out.txt");
    int status = Stop(player);
    player = -1;
    std::string err = ReadAll(dir / "err.txt");
    EXPECT_EQ(status, 0) << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
    EXPECT_EQ(err.find("ALSA"), std::string::npos) << err.substr(0, 4000);
}

}  // namespace
