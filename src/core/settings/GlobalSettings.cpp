// The settings and device members of GlobalSettings, the configuration step, and the
// class's description (the platform-information members live in PlatformInfo.cpp).
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/ConfigFile.h"
#include "core/frame/GameMain.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/util/Text.h"
#include "engine/device/Device.h"
#include "engine/object/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/web/WebLoader.h"

namespace Varnix {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool StartsWithBom(const std::vector<uint8_t>& b) {
    return b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

}  // namespace

bool GlobalSettings::IsPlainSettings(const std::vector<uint8_t>& b) {
    size_t start = StartsWithBom(b) ? kBom.size() : 0;
    size_t end = std::min(b.size(), start + 8);
    for (size_t i = start; i < end; ++i) {
        uint8_t c = b[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') continue;
        return c == '[' || c == '#';
    }
    return false;
}

int GlobalSettings::ConfigEncBKey() {
    static_assert(static_cast<uint32_t>(VARNIX_CONFIG_ENC_BKEY) != 0, "the settings-scrambling key must not be 0");
    return static_cast<int>(static_cast<uint32_t>(VARNIX_CONFIG_ENC_BKEY));
}

// ---- settings ---------------------------------------------------------------------------------

std::string GlobalSettings::VX_GetGlobalValue(const std::string& section, const std::string& key) {
    if (!s_GlobalConfig) {
        Debugger::VX_Warn("GlobalConfig has not been init");
        return "";
    }
    return s_GlobalConfig->VX_GetString(section, key, "");
}

std::string GlobalSettings::VX_GetUserValue(const std::string& section, const std::string& key) {
    if (!s_UserConfig) {
        Debugger::VX_Warn("UserConfig has not been init");
        return "";
    }
    return s_UserConfig->VX_GetString(section, key, "");
}

void GlobalSettings::VX_SetUserValue(const std::string& section, const std::string& key, const std::string& value) {
    if (!s_UserConfig) {
        Debugger::VX_Warn("UserConfig has not been init");
        return;
    }
    s_UserConfig->VX_SetString(section, key, value);
    s_UserConfig->VX_Save();
}

std::string GlobalSettings::AppVersion() { return VX_GetGlobalValue("APP", "APP_VERSION"); }
std::string GlobalSettings::ResVersion() { return VX_GetGlobalValue("APP", "ASSET_VERSION"); }
int GlobalSettings::ResFileCount() { return Text::ParseInt(VX_GetGlobalValue("APP", "RES_COUNT")); }

std::string GlobalSettings::InstallMode() {
    std::string mode = VX_GetGlobalValue("APP", "INS_MODE");
    return mode.empty() ? "base" : mode;
}

std::string GlobalSettings::UrlAssetsUpgrade() { return VX_GetGlobalValue("NETWORK", "URL_ASSET_UPGRADE"); }

std::string GlobalSettings::UrlRawAssetsUpgrade() {
    std::string url = VX_GetGlobalValue("NETWORK", "URL_RAW_ASSET_UPGRADE");
    return url.empty() ? UrlAssetsUpgrade() : url;
}

int GlobalSettings::LanType() {
    int32_t lan = 1;
    return Text::TryParseInt(VX_GetUserValue("APP", "LAN"), lan) ? lan : 1;
}

Pellor::Routine GlobalSettings::VX_InitGameConfigs() {
    s_GlobalConfig = std::make_shared<ConfigFile>();
    s_UserConfig = std::make_shared<ConfigFile>(GlobalPath::ResPersistentPath() + "user_setting.ini");
    // Held here too, so the object the loads fill outlives them whatever happens meanwhile.
    std::shared_ptr<ConfigFile> global = s_GlobalConfig;
    co_await VX_IELoadSettingsFile(global.get(), "settings.ini");
    co_await VX_IELoadSettingsFile(global.get(), "appsettings.ini");
    co_await VX_IELoadSettingsFile(global.get(), "vdsettings.ini");
    if (IsAppCheck()) co_await VX_IELoadSettingsFile(global.get(), "rwsettings.ini");
    if (s_CheckPoint) s_CheckPoint(2);

    s_ResPrefix = VX_GetGlobalValue("APP", "RES_PREFIX");
    s_ResSuffix = VX_GetGlobalValue("APP", "RES_SUFFIX");
    s_ResBKey = Text::ParseInt(VX_GetGlobalValue("APP", "RES_BKEY"));
    s_EncBKey = Text::ParseInt(VX_GetGlobalValue("APP", "ENC_KEY"));
    s_IsRawAsset = InstallMode() == "raw";
    Debugger::IsActive = VX_GetGlobalValue("DEBUG", "CONSOLE") == "1" || VX_GetUserValue("DEBUG", "PIN_CONSOLE") == "1";
    co_await Pellor::NextFrame{};
    if (s_CheckPoint) s_CheckPoint(3);
}

Pellor::Routine GlobalSettings::VX_IELoadSettingsFile(ConfigFile* config, std::string settingFileName) {
    std::string path = GlobalPath::ShippedAssetsPath() + "/" + settingFileName;
    std::shared_ptr<Pellor::WebLoader> load = Pellor::WebLoader::Load(path);
    while (!load->IsDone()) co_await Pellor::NextFrame{};
    if (!load->error().empty()) {
        Debugger::VX_Warn(fmt::format("IELoadSettingsFile:[{0}]  error:\uFF3B{1}\uFF3D ", path, load->error()));
        co_return;
    }
    try {
        std::vector<uint8_t> bytes = load->bytes();
        if (IsPlainSettings(bytes)) {
            Debugger::VX_Log("No need to encryp setting file:" + settingFileName);
        } else {
            Debugger::VX_Log(fmt::format("Unscrambling setting file:{0}", settingFileName));
            GHelper::VX_BytesKey(bytes, static_cast<uint32_t>(ConfigEncBKey()));
        }
        size_t skip = StartsWithBom(bytes) ? kBom.size() : 0;
        std::istringstream text(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end()));
        if (config) config->VX_OpenReader(&text);
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
}

// ---- device -------------------------------------------------------------------------------------

float GlobalSettings::BatteryValue() { return Pellor::Device::BatteryLevel(); }

std::string GlobalSettings::BatteryStatus() {
    return Pellor::Device::BatteryStatusName(Pellor::Device::GetBatteryStatus());
}

std::string GlobalSettings::DeviceModel() { return Pellor::Device::Model(); }
std::string GlobalSettings::DeviceOS() { return Pellor::Device::OperatingSystem(); }
std::string GlobalSettings::DeviceIMEI() { return Pellor::Device::UniqueIdentifier(); }

std::string GlobalSettings::DeviceMac() {
    std::string hex;
    try {
        for (const Pellor::NetworkInterfaceInfo& ni : Pellor::Device::NetworkInterfaces()) {
            // "en0" is the primary interface where the system names one so; it wins even
            // without an address.
            if (ni.name == "en0" || !ni.hardwareHex.empty()) {
                hex = ni.hardwareHex;
                break;
            }
        }
    } catch (...) {
        Pellor::Log::Exception("GlobalSettings.DeviceMac");
    }
    std::string out;
    out.reserve(hex.size() + hex.size() / 2);
    for (size_t i = 0; i < hex.size(); ++i) {
        out += hex[i];
        if (i % 2 == 1 && i + 1 < hex.size()) out += ':';
    }
    return out;
}

int GlobalSettings::NetworkType() {
    switch (Pellor::Device::InternetReachability()) {
        case Pellor::Reachability::ViaCarrierDataNetwork:
            return 1;
        case Pellor::Reachability::ViaLocalAreaNetwork:
            return 2;
        case Pellor::Reachability::NotReachable:
            break;
    }
    return 0;
}

// ---- pass-throughs ---------------------------------------------------------------------------

void GlobalSettings::VX_RequestCheckUpgrade(DelegateBoolMethod callback) {
    if (s_RequestCheckUpgrade) s_RequestCheckUpgrade(std::move(callback));
}

void GlobalSettings::VX_AppReboot() {
    if (GameMain* main = GameMain::Instance()) main->VX_GameReboot();
}

namespace {
std::string ScreenshotPath() {
    std::string path = GlobalPath::ResPersistentPath() + "screenshot.png";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return path;
}
}  // namespace

std::string GlobalSettings::CaptureScreenshot() {
    std::string path = ScreenshotPath();
    try {
        Pellor::Graphics::CaptureScreenshot(path);
    } catch (...) {
        Debugger::VX_Exception();
    }
    return path;
}

std::string GlobalSettings::CaptureScreenshotCenter(int size) {
    std::string path = ScreenshotPath();
    int w = Pellor::Graphics::ScreenWidth(), h = Pellor::Graphics::ScreenHeight();
    Pellor::Rect rect{0, static_cast<float>((h - w) / 2), static_cast<float>(w), static_cast<float>(w)};
    CaptureCamera(s_UICamera ? s_UICamera() : nullptr, rect, size, path);
    return path;
}

std::shared_ptr<Pellor::Texture2D> GlobalSettings::CaptureCamera(Pellor::Camera* camera, Pellor::Rect rect, int,
                                                                 const std::string& path) {
    if (!camera) throw std::runtime_error("CaptureCamera: no camera");
    int width = Pellor::Graphics::ScreenWidth(), height = Pellor::Graphics::ScreenHeight();
    auto target = std::make_shared<Pellor::RenderTexture>(width, height, 0);
    if (!Pellor::Window::EnsureContext() || target->Framebuffer() == 0)
        throw std::runtime_error("CaptureCamera: no drawing context");
    std::shared_ptr<Pellor::RenderTexture> oldTarget = camera->targetTexture();
    std::shared_ptr<Pellor::RenderTexture> oldActive = Pellor::RenderTexture::active();
    camera->setTargetTexture(target);
    Pellor::Graphics::RenderCamera(*camera);
    // The picture is no larger than the screen it is read from (and so within the texture
    // size limit): a script may pass NaN or huge sizes, and what lies off the screen would
    // only be transparent black.
    auto side = [](float v, int limit) {
        return std::clamp(Pellor::Mathf::ToInt(v), 1, std::clamp(limit, 1, Pellor::Texture::kMaxSize));
    };
    auto picture = std::make_shared<Pellor::Texture2D>(side(rect.width, width), side(rect.height, height));
    Pellor::RenderTexture::setActive(target);
    picture->ReadPixels(rect, 0, 0);
    camera->setTargetTexture(oldTarget);
    Pellor::RenderTexture::setActive(oldActive);
    target->Release();
    // Opaque: the capture is RGB.
    std::vector<Pellor::Color32> pixels = picture->GetPixels32();
    for (Pellor::Color32& p : pixels) p.a = 255;
    picture->SetPixels32(pixels);
    picture->Apply();
    std::vector<uint8_t> png = picture->EncodeToPNG();
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out.good() || png.empty()) throw std::runtime_error("CaptureCamera: cannot write " + path);
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) throw std::runtime_error("CaptureCamera: cannot write " + path + ": " + ec.message());
    return picture;
}

void GlobalSettings::Describe(Pellor::Class<GlobalSettings>& c) {
    c.Module("Varnix")
        // platform information
        .Method<&GlobalSettings::VX_GetNativeValue>("GetNativeValue")
        .Method<&GlobalSettings::VX_GetSDKValue>("GetSDKValue")
        .Property<&GlobalSettings::ObbPath>("ObbPath")
        .Property<&GlobalSettings::VersionCode>("VersionCode")
        .Property<&GlobalSettings::PackageName>("PackageName")
        .Property<&GlobalSettings::IsSdkOn>("IsSdkOn")
        .Property<&GlobalSettings::AppID>("AppID")
        .Property<&GlobalSettings::IsAppCheck>("IsAppCheck")
        // settings
        .Method<&GlobalSettings::VX_GetGlobalValue>("GetGlobalValue")
        .Method<&GlobalSettings::VX_GetUserValue>("GetUserValue")
        .Method<&GlobalSettings::VX_SetUserValue>("SetUserValue")
        .Property<&GlobalSettings::AppVersion>("AppVersion")
        .Property<&GlobalSettings::ResVersion>("ResVersion")
        .Property<&GlobalSettings::ResPrefix>("ResPrefix")
        .Property<&GlobalSettings::ResSuffix>("ResSuffix")
        .Property<&GlobalSettings::IsHasResPrefix>("IsHasResPrefix")
        .Property<&GlobalSettings::ResFileCount>("ResFileCount")
        .Property<&GlobalSettings::IsRawAsset>("IsRawAsset")
        .Property<&GlobalSettings::InstallMode>("InstallMode")
        .Property<&GlobalSettings::UrlAssetsUpgrade>("UrlAssetsUpgrade")
        .Property<&GlobalSettings::UrlRawAssetsUpgrade>("UrlRawAssetsUpgrade")
        .Property<&GlobalSettings::ResBKey>("ResBKey")
        .Property<&GlobalSettings::EncBKey>("EncBKey")
        .Property<&GlobalSettings::LanType>("LanType")
        .Property<&GlobalSettings::PlatformEnv>("PlatformEnv")
        .Property<&GlobalSettings::DebugMode>("DebugMode")
        // device
        .Property<&GlobalSettings::BatteryValue>("BatteryValue")
        .Property<&GlobalSettings::BatteryStatus>("BatteryStatus")
        .Property<&GlobalSettings::DeviceModel>("DeviceModel")
        .Property<&GlobalSettings::DeviceOS>("DeviceOS")
        .Property<&GlobalSettings::DeviceIMEI>("DeviceIMEI")
        .Property<&GlobalSettings::DeviceMac>("DeviceMac")
        .Property<&GlobalSettings::NetworkType>("NetworkType")
        // captures
        .Method<&GlobalSettings::CaptureScreenshot>("CaptureScreenshot")
        .Method<&GlobalSettings::CaptureScreenshotCenter>("CaptureScreenshotCenter")
        .Method<&GlobalSettings::CaptureCamera>("CaptureCamera")
        // pass-throughs
        .Method<&GlobalSettings::VX_AppReboot>("AppReboot")
        .Method<&GlobalSettings::VX_RequestCheckUpgrade>("RequestCheckUpgrade")
        .Property<&GlobalSettings::CurResVersion>("CurResVersion")
        .Property<&GlobalSettings::VersionChunk>("VersionChunk")
        .Property<&GlobalSettings::HostIP>("HostIP");
}
PELLOR_DEFINE_CLASS(GlobalSettings)

}  // namespace Varnix
