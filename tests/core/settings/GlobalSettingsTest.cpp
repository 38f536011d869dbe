/*
 * Runs the start-up configuration against settings files written into a temporary folder and
 * checks what can be read afterwards. The fixture points the global paths at that folder and sets
 * the check mode; a test then writes its files and calls Configure, which drives the loading
 * routine to its end. Settings, paths, the logger and the device are shared by the process, so the
 * fixture resets the ones the tests depend on. The last tests read network interfaces from an
 * imitated system folder and take camera captures.
 */
#include "core/settings/GlobalSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "core/data/ConfigFile.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"

using namespace Varnix;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

MsgLoger& Logs() { return Debugger::VX_GetInstance()->logger(); }

// Runs a routine frame by frame until it ends (the web worker reads on its own thread).
void RunToEnd(Pellor::Routine routine) {
    // The routine advances only as frames are run, so this loop plays the engine's part. The short
    // sleep gives the worker thread time to read, and the ten-second limit turns a hang into a
    // failure. ASSERT_LT leaves just this helper, so the calling test continues after a failure.
    Pellor::RoutineId id = Pellor::Routines::Start(nullptr, std::move(routine));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Pellor::Routines::IsRunning(id)) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the routine did not end";
        Pellor::Engine::Get().Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Each byte is combined by exclusive or with the low byte of the inverted key, and doing it twice
// restores the text. With a key of 7 the byte is 0xF8, and '[' (0x5B) becomes 0xA3.
std::string Scrambled(std::string text) {
    auto x = static_cast<char>(~static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()) & 0xFF);
    for (char& c : text) c ^= x;
    return text;
}

// The folders of one test, and the platform records that decide the check mode.
class Settings : public ::testing::Test {
protected:
    // Runs before each test with a fresh folder. The paths must be set first, because the loading
    // that follows depends on them. Output to the platform side is discarded, and the check mode,
    // which is static, is switched off in case an earlier test left it on.
    void SetUp() override {
        GlobalPath::Configure(m_Tmp / "app", m_Tmp / "shipped", m_Tmp / "data", m_Tmp / "cache");
        std::filesystem::create_directories(m_Tmp / "shipped");
        std::filesystem::create_directories(m_Tmp / "data");
        Pellor::Device::SetNativeOutput([](std::string_view) {});
        SetCheckMode(false);
    }
    // The console flag and the host root are shared by the process, so both go back before the
    // next test.
    void TearDown() override {
        Debugger::IsActive = false;
        Pellor::Device::SetHostRoot("");
    }
    // The mode cannot be set directly: it comes from the APP_CHECK entry of the SDK record once
    // the extern-info routine has run. The native record is emptied so that no earlier entry has a
    // say, and the final check confirms that the mode took effect.
    void SetCheckMode(bool on) {
        MsgDataStruct sdk;
        sdk.VX_SetValue("APP_CHECK", on ? "1" : "0");
        GlobalSettings::VX_SetSDKInfo(sdk);
        GlobalSettings::VX_SetNativeInfo(MsgDataStruct{});
        RunToEnd(GlobalSettings::VX_InitExternInfo());
        ASSERT_EQ(GlobalSettings::IsAppCheck(), on);
    }
    void Shipped(const std::string& name, const std::string& bytes) { WriteFile(m_Tmp / ("shipped/" + name), bytes); }
    // Reads all the settings files again on each call, so a test can change a file and call it
    // again in place of a restart.
    void Configure() { RunToEnd(GlobalSettings::VX_InitGameConfigs()); }

    TestSupport::TempFolder m_Tmp;
};

}  // namespace

TEST_F(Settings, LaterFilesWinAndRwSettingsCountOnlyInCheckMode) {
    // Each letter tests one step of the order. A exists just here, B is replaced by appsettings, C
    // is set by three files and ends with the vdsettings value, and D is contested by rwsettings
    // alone.
    Shipped("settings.ini", "[APP]\nA=settings\nB=settings\nC=settings\nD=settings\n");
    // Scrambled while its neighbours are plain, so the form has to be recognised for each file
    // separately.
    Shipped("appsettings.ini", Scrambled("[APP]\nB=app\nC=app\n"));
    Shipped("vdsettings.ini", "[APP]\nC=vd\n");
    Shipped("rwsettings.ini", "[APP]\nD=rw\n");
    Configure();
    EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "A"), "settings");
    EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "B"), "app");
    EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "C"), "vd");
    EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "D"), "settings");

    SetCheckMode(true);
    // The files are loaded again under the new mode; now the value of D from rwsettings wins.
    Configure();
    EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "C"), "vd");
    EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "D"), "rw");
    SetCheckMode(false);
}

TEST_F(Settings, TellsPlainFromScrambledFiles) {
    struct Case {
        const char* name;
        // Held as std::string because scrambling turns a character equal to the mask into a zero
        // byte, which would end a C string early.
        std::string bytes;
        const char* value;  // APP/K once read
    };
    // The section bracket is looked for near the start. After "\r\n\r\n \t" it is at offset 6 and
    // the file counts as plain. After eight line breaks it is at offset 8, so the plain text is
    // unscrambled into nonsense and yields no value.
    const Case cases[] = {
        {"plain", "[APP]\nK=1\n", "1"},
        {"plain, comment first", "# shipped\n[APP]\nK=1\n", "1"},
        {"plain after blank lines within 8 bytes", "\r\n\r\n \t[APP]\nK=1\n", "1"},
        {"plain with a byte-order mark", "\xEF\xBB\xBF[APP]\r\nK=1\r\n", "1"},
        {"scrambled", Scrambled("[APP]\nK=1\n"), "1"},
        {"scrambled text that had a byte-order mark", Scrambled("\xEF\xBB\xBF[APP]\nK=1\n"), "1"},
        {"a section beyond the first 8 bytes counts as scrambled", "\n\n\n\n\n\n\n\n[APP]\nK=1\n", ""},
        {"empty", "", ""},
    };
    // Each round overwrites the same file, so an expected empty value also shows that the value of
    // the round before did not survive the reload.
    for (const Case& c : cases) {
        Shipped("settings.ini", c.bytes);
        Configure();
        EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "K"), c.value) << c.name;
    }
}

TEST_F(Settings, DerivedValues) {
    struct Case {
        std::string text;
        std::string installMode;
        bool raw;
        std::string rawUrl;
        int resCount, resBKey, encBKey;
        std::string prefix;
    };
    // The first case shows the defaults. The second has no URL of its own for raw assets and falls
    // back to the general one, while the third has both and uses the raw one. Numbers that cannot
    // be parsed, such as abc, read as 0, and negative ones such as -9 are kept.
    const Case cases[] = {
        {"[APP]\n", "base", false, "", 0, 0, 0, ""},
        {"[APP]\nINS_MODE=raw\nRES_COUNT=12\nRES_BKEY=7\nENC_KEY=-9\nRES_PREFIX=p_\n"
         "[NETWORK]\nURL_ASSET_UPGRADE=http://a/\n",
         "raw", true, "http://a/", 12, 7, -9, "p_"},
        {"[APP]\nINS_MODE=net\nRES_COUNT=abc\nENC_KEY=x\n[NETWORK]\nURL_ASSET_UPGRADE=http://a/\n"
         "URL_RAW_ASSET_UPGRADE=http://raw/\n",
         "net", false, "http://raw/", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Shipped("settings.ini", c.text);
        Configure();
        EXPECT_EQ(GlobalSettings::InstallMode(), c.installMode);
        EXPECT_EQ(GlobalSettings::IsRawAsset(), c.raw);
        EXPECT_EQ(GlobalSettings::UrlRawAssetsUpgrade(), c.rawUrl);
        EXPECT_EQ(GlobalSettings::ResFileCount(), c.resCount);
        EXPECT_EQ(GlobalSettings::ResBKey(), c.resBKey);
        EXPECT_EQ(GlobalSettings::EncBKey(), c.encBKey);
        EXPECT_EQ(GlobalSettings::ResPrefix(), c.prefix);
        EXPECT_EQ(GlobalSettings::IsHasResPrefix(), !c.prefix.empty());
    }
}

TEST_F(Settings, ConsoleFromTheSettingsOrThePinnedUserSetting) {
    struct Case {
        const char* settings;
        const char* user;
        bool on;
    };
    const Case cases[] = {
        {"[DEBUG]\nCONSOLE=1\n", "", true},
        {"[DEBUG]\n", "[DEBUG]\nPIN_CONSOLE=1\n", true},
        {"[DEBUG]\nCONSOLE=0\n", "[DEBUG]\nPIN_CONSOLE=0\n", false},
    };
    for (const Case& c : cases) {
        Shipped("settings.ini", c.settings);
        WriteFile(m_Tmp / "data/user_setting.ini", c.user);
        // The flag starts opposite to the expected result, so a load that leaves it alone fails.
        // This covers switching off as well as on.
        Debugger::IsActive = !c.on;
        Configure();
        EXPECT_EQ(Debugger::IsActive.load(), c.on) << c.settings << c.user;
    }
}

TEST_F(Settings, AFileThatCannotBeLoadedWarnsAndTheOthersStillCount) {
    // Two of the files are shipped and appsettings.ini, which is read between them, is missing. A
    // value from each side of the gap shows that loading goes on past it.
    Shipped("settings.ini", "[APP]\nAPP_VERSION=1.2.0\n");
    Shipped("vdsettings.ini", "[APP]\nASSET_VERSION=7\n");
    Debugger::IsActive = true;
    // Clears warnings left by earlier tests, so the text examined below comes from this load.
    Logs().VX_ClearTagMessage("Warn");
    Configure();
    std::string warn = Logs().VX_GetTagMessage("Warn");
    std::string path = GlobalPath::ShippedAssetsPath() + "/appsettings.ini";
    EXPECT_NE(warn.find("IELoadSettingsFile:[" + path + "]  error:\uFF3B"), std::string::npos) << warn;
    EXPECT_EQ(GlobalSettings::AppVersion(), "1.2.0");
    EXPECT_EQ(GlobalSettings::ResVersion(), "7");
}

TEST_F(Settings, UserSettingsAreWrittenAtOnceAndReadBackAfterARestart) {
    Shipped("settings.ini", "[APP]\n");
    Configure();
    // With no user file yet, the language type is 1.
    EXPECT_EQ(GlobalSettings::LanType(), 1);
    GlobalSettings::VX_SetUserValue("APP", "LAN", "3");
    EXPECT_EQ(ReadFile(m_Tmp / "data/user_setting.ini"), "[APP]\nLAN=3\n");
    // Loading again drops what was held in memory, so the 3 must come from the file.
    Configure();
    EXPECT_EQ(GlobalSettings::VX_GetUserValue("APP", "LAN"), "3");
    EXPECT_EQ(GlobalSettings::LanType(), 3);

    // Text that is not a number, and empty text, both fall back to 1 and not to 0.
    for (const char* lan : {"abc", ""}) {
        GlobalSettings::VX_SetUserValue("APP", "LAN", lan);
        EXPECT_EQ(GlobalSettings::LanType(), 1) << lan;
    }
}

TEST_F(Settings, BeforeTheConfigurationStepReadsAreEmptyAndWritesRefused) {
    // The configuration is static and stays once loaded, so this can be checked only if no earlier
    // test in the process has loaded it. Run alone or in its own process, the test goes through.
    if (GlobalSettings::GlobalConfig()) GTEST_SKIP() << "configured earlier in this process";
    Debugger::IsActive = true;
    Logs().VX_ClearTagMessage("Warn");
    EXPECT_EQ(GlobalSettings::VX_GetGlobalValue("APP", "APP_VERSION"), "");
    EXPECT_EQ(GlobalSettings::VX_GetUserValue("APP", "LAN"), "");
    // The refused write must leave no trace: the language type remains 1 and no user file appears.
    GlobalSettings::VX_SetUserValue("APP", "LAN", "2");
    EXPECT_EQ(GlobalSettings::LanType(), 1);
    EXPECT_EQ(GlobalSettings::InstallMode(), "base");
    EXPECT_EQ(GlobalSettings::ResBKey(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_Tmp / "data/user_setting.ini"));
    std::string warn = Logs().VX_GetTagMessage("Warn");
    EXPECT_NE(warn.find("GlobalConfig has not been init"), std::string::npos);
    EXPECT_NE(warn.find("UserConfig has not been init"), std::string::npos);
}

TEST_F(Settings, DeviceMacAndNetworkTypeFromTheInterfaces) {
    TestSupport::TempFolder root;
    // Device lookups now start from an empty folder in place of the real system root, so the
    // result does not depend on the machine. Without interfaces the address is empty and the
    // network type is 0.
    Pellor::Device::SetHostRoot(root.path().string());
    EXPECT_EQ(GlobalSettings::DeviceMac(), "");
    EXPECT_EQ(GlobalSettings::NetworkType(), 0);

    // Writes the files that Linux shows for a network interface: index, hardware type, address and
    // state.
    auto iface = [&](const std::string& name, int index, const std::string& address) {
        WriteFile(root.path() / ("sys/class/net/" + name + "/ifindex"), std::to_string(index));
        WriteFile(root.path() / ("sys/class/net/" + name + "/type"), "1");
        WriteFile(root.path() / ("sys/class/net/" + name + "/address"), address);
        WriteFile(root.path() / ("sys/class/net/" + name + "/operstate"), "up");
    };
    iface("eth0", 2, "0a:1b:2c:3d:4e:5f");
    iface("eth1", 3, "11:22:33:44:55:66");
    // With two interfaces up, the one with the lower index supplies the address, which is returned
    // in upper case.
    EXPECT_EQ(GlobalSettings::DeviceMac(), "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(GlobalSettings::NetworkType(), 2);

    iface("en0", 1, "");  // the primary interface wins even without an address
    EXPECT_EQ(GlobalSettings::DeviceMac(), "");
}

TEST_F(Settings, TheCentreCaptureIsTheScreensMiddleSquareFromTheUiCamera) {
    // The screen is smaller than the 512 asked for, and its shorter side decides the square: 40 by
    // 40 out of 40 by 60.
    Pellor::Device::SetScreenSize(40, 60);
    Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject("UI Camera");
    auto* cam = o->AddComponent<Pellor::Camera>();
    cam->setBackgroundColor(Pellor::Color(1, 0, 0, 0.5f));
    GlobalSettings::s_UICamera = [cam] { return cam; };
    std::string path = GlobalSettings::CaptureScreenshotCenter(512);
    // The function holds a pointer to a camera that is removed with the scene below, so it must
    // not stay installed.
    GlobalSettings::s_UICamera = nullptr;
    EXPECT_EQ(path, GlobalPath::ResPersistentPath() + "screenshot.png");
    EXPECT_EQ(cam->targetTexture(), nullptr) << "the camera's own target is back";
    std::string png = ReadFile(path);
    auto picture =
        Pellor::Texture2D::Decode("capture", std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 40);
    EXPECT_EQ(picture->height(), 40);
    EXPECT_EQ(picture->GetPixel32(20, 20), Pellor::Color32(255, 0, 0, 255)) << "opaque, whatever the camera's alpha";
    // A rectangle of any size gives a picture no larger than the screen, at once.
    for (float side : {1e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -5.0f}) {
        // Sizes that are infinite, negative or not a number are brought to at least one pixel and
        // at most the screen before a picture is made, so none of them leads to a huge allocation.
        auto huge = GlobalSettings::CaptureCamera(cam, Pellor::Rect(0, 0, side, side), 0, path);
        ASSERT_NE(huge, nullptr);
        EXPECT_LE(huge->width(), 40) << side;
        EXPECT_LE(huge->height(), 60) << side;
        EXPECT_GE(huge->width(), 1) << side;
    }
    // A missing camera and a path that cannot be written are both reported by an exception, not by
    // a null picture.
    EXPECT_THROW(GlobalSettings::CaptureCamera(nullptr, Pellor::Rect(0, 0, 4, 4), 0, path), std::runtime_error);
    EXPECT_THROW(GlobalSettings::CaptureCamera(cam, Pellor::Rect(0, 0, 4, 4), 0, m_Tmp / "no/such/x.png"),
                 std::runtime_error);
    // The scene is shared, so the camera object is removed here; cam must not be used after this.
    Pellor::Scene::Get().Clear();
}
