// The player as a user runs it: a separate process on an application folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/MinimalGame.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Child {
    pid_t pid = -1;
    fs::path out, err;
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Read(const fs::path& p) const {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

Child Start(const std::vector<std::string>& args, const fs::path& dir) {
    Child c;
    c.out = dir / "stdout.txt";
    c.err = dir / "stderr.txt";
    c.pid = fork();
    if (c.pid == 0) {
        freopen(c.out.c_str(), "w", stdout);
        freopen(c.err.c_str(), "w", stderr);
        std::vector<char*> argv;
        std::string bin = VARNIX_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    return c;
}

class Player : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varnix-player-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "app" / "shipped");
        // Installed already and no update server: the hot update has nothing to do.
        std::ofstream(dir / "app" / "shipped" / "settings.ini")
            << "[APP]\nAPP_VERSION=1.2\nASSET_VERSION=0\n[DEBUG]\nCONSOLE=1\nNO_HOTFIX=1\n";
        Varnix::Support::WriteMinimalGame(dir / "data" / "BundleAssets", dir / "data" / "Runtimes");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Player, HeadlessRunStartsUpAndQuitsCleanlyOnSigterm) {
    Child c =
        Start({"run", (dir / "app").string(), "--headless", "--realtime", "--data", (dir / "data").string()}, dir);
    // Start-up is over once its last line is on standard error.
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        started = c.Read(c.err).find("GameMain Start Over") != std::string::npos;
    }
    if (c.pid > 0) kill(c.pid, SIGTERM);
    EXPECT_EQ(c.Wait(), 0);
    EXPECT_TRUE(started) << c.Read(c.err);
    std::string out = c.Read(c.out), err = c.Read(c.err);
    EXPECT_NE(out.find("native> onNativeInfo \n"), std::string::npos) << out;
    // Native messages are always recorded; ordinary lines once the settings switch the console on.
    EXPECT_NE(err.find("[Native Msg]:SDK_INFO;"), std::string::npos) << err;
    EXPECT_NE(err.find("[Native Msg]:NATIVE_INFO;"), std::string::npos);
    EXPECT_NE(err.find("[Log]:GameMain Start Over"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "data" / "user_setting.ini"));
}

TEST_F(Player, InputCommandsWaitAndQuitWithAStatus) {
    std::ofstream(dir / "input.txt") << "wait 5\nnative E_HELLO;world\nquit 3\n";
    Child c = Start({"run", (dir / "app").string(), "--headless", "--data", (dir / "data").string(), "--input",
                     (dir / "input.txt").string()},
                    dir);
    EXPECT_EQ(c.Wait(), 3);
    EXPECT_NE(c.Read(c.err).find("E_HELLO;world"), std::string::npos) << "the native message reached the bus";
}

TEST_F(Player, BadUsageAndAFailedStartUp) {
    Child usage = Start({"run"}, dir);
    EXPECT_EQ(usage.Wait(), 2);
    Child missing = Start({"run", (dir / "nowhere").string(), "--headless"}, dir);
    EXPECT_EQ(missing.Wait(), 2);
    Child frames =
        Start({"run", (dir / "app").string(), "--headless", "--frames", "3", "--data", (dir / "data").string()}, dir);
    EXPECT_EQ(frames.Wait(), 0);
}

// A project as the README writes one, whose start prints `word` and quits.
void WriteProject(const fs::path& project, const std::string& word) {
    fs::create_directories(project / "Runtimes");
    fs::create_directories(project / "Assets");
    std::ofstream(project / "settings.ini")
        << "[APP]\nAPP_VERSION=1.0\nASSET_VERSION=1\nINS_MODE=raw\n[DEBUG]\nNO_HOTFIX=1\n";
    std::ofstream(project / "Assets" / "obj_landatabase.json") << R"({"type": "AssetsLanDataBase", "m_LanDatas": []})";
    std::ofstream(project / "Assets" / "obj_perform_action.json")
        << R"({"type": "AssetPerformAction", "m_ListClips": []})";
    std::ofstream(project / "Runtimes" / "Main.lua")
        << "function MainStart() print('game: " << word << "') Pellor.Device.Send('quit') end\n"
        << "function OnHandleEvent() end function OnHandleProtocol() end\n";
}

// `varnix run` on the project folder, as a new user types it before packing: it says what the
// folder is and what to run instead, and exits at once (headless or not). So for a folder with
// no shipped settings at all.
TEST_F(Player, RunOnAProjectFolderNamesPackAndExits) {
    WriteProject(dir / "game", "hello");
    for (bool headless : {true, false}) {
        std::vector<std::string> args = {"run", (dir / "game").string(), "--data", (dir / "data").string()};
        if (headless) args.push_back("--headless");
        Child c = Start(args, dir);
        EXPECT_EQ(c.Wait(), 2);
        std::string err = c.Read(c.err);
        EXPECT_NE(err.find("is a project folder, not an application folder"), std::string::npos) << err;
        EXPECT_NE(err.find("varnix pack " + (dir / "game").string() + " -o APP"), std::string::npos) << err;
    }
    // A folder that is neither: said so too, not an install error to wait on.
    fs::create_directories(dir / "empty");
    Child empty = Start({"run", (dir / "empty").string(), "--headless", "--data", (dir / "data").string()}, dir);
    EXPECT_EQ(empty.Wait(), 2);
    EXPECT_NE(empty.Read(empty.err).find("is no application folder: it has no shipped/"), std::string::npos)
        << empty.Read(empty.err);
}

// Two games packed to x/app and y/app, played without --data: each installs into a data
// folder of its own, named after "app" and keyed by the whole path. Then one of them edited
// and packed again without a higher ASSET_VERSION: it plays the installed copy, as the
// install rule says, and one warning names ASSET_VERSION and check mode; check mode plays the
// edit.
TEST_F(Player, DefaultDataFoldersAreKeyedByTheWholePathAndAStaleInstallIsNamed) {
    fs::path share = dir / "share";
    auto play = [&](const fs::path& app, bool check, std::string* err = nullptr) {
        std::vector<std::string> args = {"run", app.string(), "--headless"};
        if (check) args.insert(args.end(), {"--sdk-info", "{APP_CHECK=\"1\"}"});
        setenv("XDG_DATA_HOME", share.c_str(), 1);
        Child c = Start(args, dir);
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(c.Wait(), 0) << c.Read(c.err);
        if (err) *err = c.Read(c.err);
        return c.Read(c.out);
    };
    auto pack = [&](const fs::path& project, const fs::path& app) {
        Child c = Start({"pack", project.string(), "-o", app.string()}, dir);
        EXPECT_EQ(c.Wait(), 0) << c.Read(c.err);
    };
    WriteProject(dir / "px", "x");
    WriteProject(dir / "py", "y");
    pack(dir / "px", dir / "x" / "app");
    pack(dir / "py", dir / "y" / "app");
    EXPECT_NE(play(dir / "x" / "app", false).find("game: x"), std::string::npos);
    EXPECT_NE(play(dir / "y" / "app", false).find("game: y"), std::string::npos) << "not x's install";
    int folders = 0;
    for (const auto& e : fs::directory_iterator(share / "varnix"))
        folders += e.path().filename().string().rfind("app-", 0) == 0;
    EXPECT_EQ(folders, 2);

    WriteProject(dir / "px", "x edited");
    pack(dir / "px", dir / "x" / "app");
    std::string err;
    std::string out = play(dir / "x" / "app", false, &err);
    EXPECT_NE(out.find("game: x\n"), std::string::npos) << "the installed copy, as the install rule says";
    size_t warn = err.find("ASSET_VERSION");
    ASSERT_NE(warn, std::string::npos) << err;
    EXPECT_EQ(err.find("ASSET_VERSION", err.find('\n', warn)), std::string::npos) << "one warning: " << err;
    EXPECT_NE(err.find("check mode"), std::string::npos) << err;
    EXPECT_NE(play(dir / "x" / "app", true).find("game: x edited"), std::string::npos);
    // Packed again unchanged: the same bytes, nothing to say.
    WriteProject(dir / "py", "y");
    pack(dir / "py", dir / "y" / "app");
    play(dir / "y" / "app", false, &err);
    EXPECT_EQ(err.find("ASSET_VERSION"), std::string::npos) << err;
    // Killed between the install's end and its record of what it installed from (only the
    // record's temporary left): the next start records it, so that the folder ends as after an
    // undisturbed install.
    std::map<fs::path, std::string> records;
    for (const auto& e : fs::recursive_directory_iterator(share / "varnix"))
        if (e.path().filename() == "shipped_digest.txt") records[e.path()] = TestSupport::ReadFile(e.path());
    ASSERT_EQ(records.size(), 2u);
    for (const auto& [path, digest] : records) fs::rename(path, path.string() + ".tmp");
    play(dir / "y" / "app", false, &err);
    int restored = 0;
    for (const auto& [path, digest] : records) {
        if (!fs::exists(path)) continue;
        ++restored;
        EXPECT_EQ(TestSupport::ReadFile(path), digest);
        EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    }
    EXPECT_EQ(restored, 1) << "y's record, and only y's";
}

TEST_F(Player, PackRefusesItsInputWithStatusOneAndBadUsageWithTwo) {
    EXPECT_EQ(Start({"pack", (dir / "game").string()}, dir).Wait(), 2);  // no -o
    fs::create_directories(dir / "game" / "Runtimes");
    Child refused = Start({"pack", (dir / "game").string(), "-o", (dir / "out").string()}, dir);
    EXPECT_EQ(refused.Wait(), 1);
    EXPECT_NE(refused.Read(refused.err).find("varnix pack: settings.ini: missing"), std::string::npos)
        << refused.Read(refused.err);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(Player, AScreenshotIsThePngOfTheScreen) {
    fs::path shot = dir / "shot.png";
    // After start-up, which closes the pre-start view.
    std::ofstream(dir / "input.txt") << "wait 90\nscreenshot " << shot.string() << "\nquit\n";
    Child c = Start({"run", (dir / "app").string(), "--headless", "--realtime", "--size", "400x300", "--data",
                     (dir / "data").string(), "--input", (dir / "input.txt").string()},
                    dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string err = c.Read(c.err);
    std::string bytes = c.Read(shot);
    auto picture =
        Pellor::Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(picture, nullptr) << err;
    EXPECT_EQ(picture->width(), 400);
    EXPECT_EQ(picture->height(), 300);
    // Away from the debug console's closed window, top left.
    EXPECT_EQ(picture->GetPixel32(300, 50), Pellor::Color32(0, 0, 0, 255)) << "an empty screen is black";
}

// The example game end to end: packed, started, its main menu shown by its script through
// the view manager, with the title from its language table and the heroes page in its slot.
// Gives the screenshot after four seconds, with the player's output in `out` and `err`.
std::shared_ptr<Pellor::Texture2D> PlayArena(const fs::path& dir, const std::string& nativeInfo, std::string& out,
                                             std::string& err) {
    fs::path app = dir / "arena", shot = dir / ("arena" + std::to_string(nativeInfo.size()) + ".png");
    if (!fs::exists(app)) {
        Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
        EXPECT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    }
    std::ofstream(dir / "input.txt") << "wait 240\nscreenshot " << shot.string() << "\nquit\n";
    std::vector<std::string> args = {"run",
                                     app.string(),
                                     "--headless",
                                     "--realtime",
                                     "--draw",
                                     "--size",
                                     "450x900",
                                     "--sdk-info",
                                     "{APP_CHECK=\"1\"}",
                                     "--data",
                                     (dir / "arena-data").string(),
                                     "--input",
                                     (dir / "input.txt").string()};
    if (!nativeInfo.empty()) args.insert(args.end(), {"--native-info", nativeInfo});
    Child c = Start(args, dir);
    EXPECT_EQ(c.Wait(), 0);
    err = c.Read(c.err);
    out = c.Read(c.out);
    std::string bytes = c.Read(shot);
    return Pellor::Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

TEST_F(Player, TheArenaPacksPlaysAndDrawsItsTitle) {
    std::string out, err;
    auto picture = PlayArena(dir, "", out, err);
    EXPECT_NE(out.find("arena: the round begins"), std::string::npos) << out << err;
    EXPECT_NE(out.find("arena: the heroes page is open"), std::string::npos) << out << err;
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    ASSERT_NE(picture, nullptr) << err;
    // The arena's ground reaches the foot of the portrait screen: no empty band below it.
    int ground = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 450; x += 5)
            if (Pellor::Color32 p = picture->GetPixel32(x, y); p.g > p.r + 10 && p.g > p.b + 5) ++ground;
    EXPECT_GT(ground, 800) << "the ground at the screen's foot";
    EXPECT_EQ(picture->GetPixel32(60, 600), Pellor::Color32(140, 31, 20, 255)) << "the banner, 640 x 200 of 800 x 1600";
    EXPECT_NE(picture->GetPixel32(60, 700), Pellor::Color32(140, 31, 20, 255)) << "above the banner";
    int gold = 0;
    for (int y = 590; y < 690; ++y)
        for (int x = 50; x < 400; ++x)
            if (Pellor::Color32 p = picture->GetPixel32(x, y); p.r > 200 && p.g > 150 && p.b < 120) ++gold;
    EXPECT_GT(gold, 500) << "the title's letters";
    EXPECT_EQ(picture->GetPixel32(225, 880), Pellor::Color32(26, 76, 89, 255)) << "the top bar, at the very top";
    EXPECT_EQ(picture->GetPixel32(60, 150), Pellor::Color32(31, 41, 56, 255)) << "the heroes page in the slot";
    // The totem at the arena's far end, facing the scene camera (under the menu's shade): its
    // foot, and its arm on its right, which is the screen's left.
    Pellor::Color32 foot = picture->GetPixel32(248, 740), arm = picture->GetPixel32(222, 763);
    EXPECT_TRUE(foot.r > 90 && foot.r > foot.g + 30 && foot.g > foot.b) << "the totem's foot";
    EXPECT_TRUE(arm.b > 90 && arm.b > arm.r + 60) << "the totem's arm";
    int blue = 0;  // blue on the screen's right of the totem would be a mirrored arm
    for (int y = 755; y < 770; ++y)
        for (int x = 262; x < 282; ++x)
            if (Pellor::Color32 p = picture->GetPixel32(x, y); p.b > 90 && p.b > p.r + 60) ++blue;
    EXPECT_EQ(blue, 0) << "no arm on its other side";
}

// The arena's settings screen worked by taps: opened from the top bar, the volume dragged,
// the difficulty chosen, a name typed, and the settings reset.
TEST_F(Player, TheArenaSettingsScreenTakesTapsAndResets) {
    fs::path app = dir / "arena";
    if (!fs::exists(app)) {
        Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
        ASSERT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    }
    fs::path shot = dir / "settings.png";
    // Pixels of a 450 x 900 screen for the 800 x 1600 canvas: Settings, the slider, the
    // dropdown and its third option, the name field, then Reset.
    std::ofstream(dir / "settings.txt") << "wait 90\ntap 382 872\nwait 30\n"
                                        << "touch 0 began 300 579\nwait 2\ntouch 0 moved 345 579\nwait 2\n"
                                        << "touch 0 ended 345 579\nwait 5\ntap 315 506\nwait 10\ntap 315 385\nwait 10\n"
                                        << "tap 281 422\nwait 5\ntext Zo\u00eb\nwait 10\nscreenshot " << shot.string()
                                        << "\ntap 225 270\nwait 20\nquit\n";
    Child c = Start(
        {"run", app.string(), "--headless", "--realtime", "--draw", "--size", "450x900", "--sdk-info",
         "{APP_CHECK=\"1\"}", "--data", (dir / "settings-data").string(), "--input", (dir / "settings.txt").string()},
        dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string out = c.Read(c.out), err = c.Read(c.err);
    EXPECT_NE(out.find("arena: difficulty Hard"), std::string::npos) << out << err;
    EXPECT_NE(out.find("arena: settings reset"), std::string::npos) << out << err;
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    std::string bytes = c.Read(shot);
    auto picture =
        Pellor::Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(picture, nullptr) << err;
    int amber = 0;
    for (int y = 610; y < 640; ++y)
        for (int x = 330; x < 400; ++x)
            if (Pellor::Color32 p = picture->GetPixel32(x, y); p.r > 200 && p.g > 140 && p.b < 120) ++amber;
    EXPECT_GT(amber, 40) << "the volume readout";
    EXPECT_EQ(picture->GetPixel32(340, 579), Pellor::Color32(242, 242, 250, 255)) << "the handle, dragged right";
}

// The arena's records page: opened from the top bar, a thousand rows dragged up the screen,
// and every row still numbered in amber afterwards (the rows are refilled as they recycle).
TEST_F(Player, TheArenaRecordsPageScrollsAThousandNumberedRows) {
    fs::path app = dir / "arena";
    if (!fs::exists(app)) {
        Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
        ASSERT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    }
    fs::path shot = dir / "records.png";
    std::ofstream(dir / "records.txt") << "wait 90\ntap 276 872\nwait 30\ntouch 0 began 225 200\nwait 2\n"
                                       << "touch 0 moved 225 500\nwait 2\ntouch 0 moved 225 850\nwait 2\n"
                                       << "touch 0 ended 225 850\nwait 5\nscreenshot " << shot.string()
                                       << "\nwait 5\ntap 382 872\nwait 10\nquit\n";
    Child c = Start(
        {"run", app.string(), "--headless", "--realtime", "--draw", "--size", "450x900", "--sdk-info",
         "{APP_CHECK=\"1\"}", "--data", (dir / "records-data").string(), "--input", (dir / "records.txt").string()},
        dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string out = c.Read(c.out), err = c.Read(c.err);
    EXPECT_NE(out.find("arena: records open, 1000 rows on 20"), std::string::npos) << out << err;
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    std::string bytes = c.Read(shot);
    auto picture =
        Pellor::Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(picture, nullptr) << err;
    // The index column in bands of one row's height (62 pixels) from below the top bar down:
    // wherever the drag left the rows, each band holds most of one number.
    int numbered = 0;
    for (int row = 0; row < 12; ++row) {
        int amber = 0;
        for (int y = 130 + row * 62; y < 192 + row * 62; ++y)
            for (int x = 30; x < 130; ++x)
                if (Pellor::Color32 p = picture->GetPixel32(x, 900 - 1 - y); p.r > 200 && p.g > 150 && p.b < 120)
                    ++amber;
        if (amber > 20) ++numbered;
    }
    EXPECT_GE(numbered, 11) << "rows without their number after the scroll";
}

// In normal mode with its update server down, the arena's start-up shows the upgrade view
// under the alert; "Cancel", by tap, goes on into the game with what is installed.
TEST_F(Player, WithTheUpdateServerDownTheUpgradeViewAsksAndCancelGoesOn) {
    fs::path app = dir / "arena-normal", shot = dir / "upgrade.png";
    Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
    ASSERT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    // Long enough for the install and the failed check on a busy machine.
    std::ofstream(dir / "input.txt") << "wait 720\nscreenshot " << shot.string() << "\ntap 140 366\nwait 240\nquit\n";
    Child c = Start({"run", app.string(), "--headless", "--realtime", "--draw", "--size", "450x900", "--data",
                     (dir / "normal-data").string(), "--input", (dir / "input.txt").string()},
                    dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string bytes = c.Read(shot), out = c.Read(c.out), err = c.Read(c.err);
    auto picture =
        Pellor::Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(picture, nullptr) << err;
    EXPECT_EQ(picture->GetPixel32(225, 150), Pellor::Color32(7, 10, 17, 255))
        << "the upgrade view's ground, under the alert's shade";
    EXPECT_EQ(picture->GetPixel32(300, 366), Pellor::Color32(51, 143, 84, 255)) << "the alert's OK";
    EXPECT_NE(err.find("Failed to update, please check your network connection"), std::string::npos) << err;
    EXPECT_NE(out.find("arena: the round begins"), std::string::npos) << "Cancel goes on\n" << out << err;
}

// The same with a tap on the alert's retry first: the check runs again, fails again and asks
// again, and "Cancel" then goes on.
TEST_F(Player, WithTheUpdateServerDownRetryByTapAsksAgain) {
    fs::path app = dir / "arena-normal";
    Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
    ASSERT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    std::ofstream(dir / "retry.txt") << "wait 720\ntap 300 366\nwait 600\ntap 140 366\nwait 240\nquit\n";
    Child c = Start({"run", app.string(), "--headless", "--realtime", "--size", "450x900", "--data",
                     (dir / "retry-data").string(), "--input", (dir / "retry.txt").string()},
                    dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string out = c.Read(c.out), err = c.Read(c.err);
    const std::string asked = "Failed to update, please check your network connection";
    size_t first = err.find(asked);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find(asked, first + asked.size()), std::string::npos) << "asked again after the retry\n" << err;
    EXPECT_NE(out.find("arena: the round begins"), std::string::npos) << "Cancel goes on\n" << out << err;
}

TEST_F(Player, WithASafeOffsetTheArenaLeavesABlackBandAtTheTop) {
    std::string out, err;
    auto picture = PlayArena(dir, "{VERSION_CODE=\"1\",SAFE_OFFSET=\"80\"}", out, err);
    ASSERT_NE(picture, nullptr) << err;
    EXPECT_EQ(picture->GetPixel32(225, 880), Pellor::Color32(0, 0, 0, 255)) << "the band";
    EXPECT_EQ(picture->GetPixel32(225, 800), Pellor::Color32(26, 76, 89, 255)) << "the top bar, under the band";
    EXPECT_EQ(picture->GetPixel32(447, 800), Pellor::Color32(26, 76, 89, 255)) << "the UI fills the width below it";
}

// Whether a running player has loaded a GL driver, which happens only when it makes a context.
bool LoadedGlDriver(const Child& c) {
    std::string maps = c.Read(fs::path("/proc") / std::to_string(c.pid) / "maps");
    return maps.find("_dri.so") != std::string::npos || maps.find("libEGL_mesa") != std::string::npos;
}

TEST_F(Player, HeadlessRunsMakeAContextOnlyWhenTheyDraw) {
    for (bool draw : {false, true}) {
        std::vector<std::string> args = {"run",    (dir / "app").string(), "--headless", "--realtime",
                                         "--data", (dir / "data").string()};
        if (draw) args.push_back("--draw");
        Child c = Start(args, dir);
        bool started = false;
        for (int i = 0; i < 200 && !started; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            started = c.Read(c.err).find("GameMain Start Over") != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a few frames more
        bool loaded = LoadedGlDriver(c);
        if (c.pid > 0) kill(c.pid, SIGTERM);
        EXPECT_EQ(c.Wait(), 0);
        EXPECT_TRUE(started);
        EXPECT_EQ(loaded, draw) << (draw ? "--draw draws every frame" : "nothing read pixels");
    }
}

TEST_F(Player, WithoutADisplayAWindowedRunSaysToRunHeadless) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    Child c = Start({"run", (dir / "app").string(), "--frames", "1", "--data", (dir / "data").string()}, dir);
    EXPECT_EQ(c.Wait(), 1);
    std::string err = c.Read(c.err);
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

}  // namespace

namespace {

TEST_F(Player, AudioOutWritesTheHeadlessMixAsAStereoWav) {
    // Thirty frames of waiting, then the frame that quits: 31 frames of 1/60 s.
    std::ofstream(dir / "input.txt") << "wait 30\nquit\n";
    fs::path wav = dir / "mix.wav";
    Child c = Start({"run", (dir / "app").string(), "--headless", "--data", (dir / "data").string(), "--input",
                     (dir / "input.txt").string(), "--audio-out", wav.string()},
                    dir);
    ASSERT_EQ(c.Wait(), 0) << c.Read(c.err);
    ASSERT_TRUE(fs::exists(wav));
    EXPECT_FALSE(fs::exists(wav.string() + ".tmp")) << "renamed into place";
    std::ifstream f(wav, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(b.size(), 44u);
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
        return v;
    };
    auto u16 = [&](size_t at) { return u32(at) & 0xFFFF; };
    const uint32_t data = 31 * 800 * 4;  // 800 stereo frames of 16 bits each at 48 kHz
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 36 + data);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u) << "PCM";
    EXPECT_EQ(u16(22), 2u) << "stereo";
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(u32(28), 48000u * 4);
    EXPECT_EQ(u16(32), 4u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(u32(40), data);
    EXPECT_EQ(b.size(), 44 + data);
    EXPECT_EQ(b.find_first_not_of('\0', 44), std::string::npos) << "nothing played: silence";

    // Without --headless it is bad usage; an unwritable file fails the start.
    Child windowed = Start({"run", (dir / "app").string(), "--audio-out", wav.string()}, dir);
    EXPECT_EQ(windowed.Wait(), 2);
    Child nowhere = Start({"run", (dir / "app").string(), "--headless", "--frames", "1", "--data",
                           (dir / "data").string(), "--audio-out", (dir / "no" / "such" / "x.wav").string()},
                          dir);
    EXPECT_EQ(nowhere.Wait(), 1);
    EXPECT_NE(nowhere.Read(nowhere.err).find("--audio-out"), std::string::npos);
}

}  // namespace

// The arena's fight, once the menu is put away: the stick, pushed up and right by an injected
// touch, walks the hero away from the scene camera, its knob held at the limit, and the hero's
// name tag goes along with it.
TEST_F(Player, TheArenaStickWalksTheHeroAndItsNameTagFollows) {
    fs::path app = dir / "arena";
    if (!fs::exists(app)) {
        Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
        ASSERT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    }
    fs::path before = dir / "fight0.png", pushed = dir / "fight1.png";
    // The stick's area is centred at (220, 260) of the 800 x 1600 canvas: (124, 146) here.
    std::ofstream(dir / "fight.txt") << "wait 240\nkey escape\nwait 30\nscreenshot " << before.string()
                                     << "\ntouch 0 began 124 146\nwait 3\ntouch 0 moved 144 186\nwait 3\n"
                                     << "touch 0 moved 164 226\nwait 60\nscreenshot " << pushed.string()
                                     << "\nwait 30\ntouch 0 ended 164 226\nwait 10\nquit\n";
    Child c =
        Start({"run", app.string(), "--headless", "--realtime", "--draw", "--size", "450x900", "--sdk-info",
               "{APP_CHECK=\"1\"}", "--data", (dir / "fight-data").string(), "--input", (dir / "fight.txt").string()},
              dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string out = c.Read(c.out), err = c.Read(c.err);
    EXPECT_NE(out.find("arena: the fight controls are up"), std::string::npos) << out << err;
    EXPECT_NE(out.find("arena: the stick walked the hero to"), std::string::npos) << out << err;
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    auto load = [&](const fs::path& p) {
        std::string bytes = c.Read(p);
        return Pellor::Texture2D::Decode("shot",
                                         std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    };
    auto a = load(before), b = load(pushed);
    ASSERT_NE(a, nullptr) << err;
    ASSERT_NE(b, nullptr) << err;
    auto bright = [](Pellor::Color32 p) { return p.r > 190 && p.g > 200 && p.b > 220; };
    EXPECT_TRUE(bright(a->GetPixel32(124, 146))) << "the knob at rest in the ring's centre";
    // 150 of 800 reference pixels, toward (40, 80).
    EXPECT_TRUE(bright(b->GetPixel32(162, 221))) << "the knob held at the limit, up and right";
    EXPECT_FALSE(bright(b->GetPixel32(124, 146)));
    // The tag's amber letters, found wherever they are below the fight's clock.
    auto tag = [](const Pellor::Texture2D& t, int& count) {
        long sum = 0;
        count = 0;
        for (int y = 0; y < t.height() - 150; ++y)
            for (int x = 0; x < t.width(); ++x)
                if (Pellor::Color32 p = t.GetPixel32(x, y);
                    p.r > 235 && p.g > 190 && p.g < 235 && p.b > 50 && p.b < 130)
                    sum += x, ++count;
        return count ? static_cast<float>(sum) / static_cast<float>(count) : -1.0f;
    };
    int na = 0, nb = 0;
    float xa = tag(*a, na), xb = tag(*b, nb);
    EXPECT_GT(na, 40) << "the name tag before";
    EXPECT_GT(nb, 40) << "the name tag after";
    // The scene camera follows the hero, so the tag stays over it, near the same place.
    EXPECT_LT(std::fabs(xb - xa), 30) << "the tag stays over the hero";
    float x = 0, z = 0;
    size_t at = out.find("arena: the stick walked the hero to ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(out.c_str() + at, "arena: the stick walked the hero to %f %f", &x, &z), 2);
    EXPECT_GT(x, 0.0f) << "right of where it stood (-0.5, -3.5)";
    EXPECT_GT(z, -3.0f) << "and up the screen";
}

// A fight to the end: the attack button shoots at the monsters until the last is down, the
// time is shown with the best one, and the best time is still there at the next start.
// Every control of the arena's menu does something: a hero tile picks the hero, "Heroes" folds
// the heroes page away; and the fight has a way back to the menu, its "Menu" button and escape,
// after which it can be started again.
TEST_F(Player, TheArenaMenuControlsActAndTheFightGoesBackToTheMenu) {
    fs::path app = dir / "arena";
    Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
    ASSERT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    fs::path shot = dir / "folded.png";
    // Pixels of a 450 x 900 screen: the mage's tile, "Heroes", then in the fight "Menu".
    std::ofstream(dir / "menu.txt") << "wait 240\ntap 337 202\nwait 10\ntap 225 416\nwait 20\nscreenshot "
                                    << shot.string() << "\nkey escape\nwait 60\ntap 65 852\nwait 60\n"
                                    << "key escape\nwait 60\nkey escape\nwait 60\nquit\n";
    Child c =
        Start({"run", app.string(), "--headless", "--realtime", "--draw", "--size", "450x900", "--sdk-info",
               "{APP_CHECK=\"1\"}", "--data", (dir / "menu-data").string(), "--input", (dir / "menu.txt").string()},
              dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string out = c.Read(c.out), err = c.Read(c.err);
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    size_t at = 0;
    for (const char* line :
         {"arena: the hero is the Mage", "arena: the heroes page is folded away", "arena: the fight controls are up",
          "arena: back to the menu", "arena: the fight controls are up", "arena: back to the menu"}) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << "no \"" << line << "\" in order:\n" << out;
        at += 1;
    }
    std::string bytes = c.Read(shot);
    auto picture =
        Pellor::Texture2D::Decode("shot", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(picture, nullptr) << err;
    EXPECT_NE(picture->GetPixel32(60, 150), Pellor::Color32(31, 41, 56, 255)) << "no heroes page once folded";
}

TEST_F(Player, TheArenaFightIsWonAndItsBestTimeKeptAcrossRestarts) {
    fs::path app = dir / "arena";
    if (!fs::exists(app)) {
        Child pack = Start({"pack", std::string(VARNIX_SOURCE_DIR) + "/examples/arena", "-o", app.string()}, dir);
        ASSERT_EQ(pack.Wait(), 0) << pack.Read(pack.err);
    }
    // The attack button is centred at (-170, 230) from the lower right of the canvas.
    std::ofstream input(dir / "win.txt");
    input << "wait 240\nkey escape\nwait 30\n";
    for (int i = 0; i < 20; ++i) input << "tap 354 129\nwait 25\n";
    input << "wait 30\nquit\n";
    input.close();
    std::vector<std::string> args = {"run",        app.string(),
                                     "--headless", "--realtime",
                                     "--sdk-info", "{APP_CHECK=\"1\"}",
                                     "--data",     (dir / "win-data").string(),
                                     "--input",    (dir / "win.txt").string()};
    Child c = Start(args, dir);
    EXPECT_EQ(c.Wait(), 0);
    std::string out = c.Read(c.out), err = c.Read(c.err);
    EXPECT_NE(out.find("arena: the arrow hits monster"), std::string::npos) << out << err;
    EXPECT_NE(out.find("arena: damage 25"), std::string::npos) << out << err;
    size_t won = out.find("arena: the fight is won in ");
    ASSERT_NE(won, std::string::npos) << out << err;
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    float time = 0, best = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + won, "arena: the fight is won in %f s, best %f s", &time, &best), 2);
    EXPECT_FLOAT_EQ(time, best) << "the first win is the best";
    // The next start finds it.
    std::ofstream(dir / "again.txt") << "wait 60\nquit\n";
    args.back() = (dir / "again.txt").string();
    Child again = Start(args, dir);
    EXPECT_EQ(again.Wait(), 0);
    char want[64];
    std::snprintf(want, sizeof want, "arena: the best fight so far took %.1f s", best);
    EXPECT_NE(again.Read(again.out).find(want), std::string::npos) << again.Read(again.out);
}
