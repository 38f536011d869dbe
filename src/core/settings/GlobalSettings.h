// GlobalSettings: where the system and the scripts find the game's configuration: the
// merged global settings files (read-only at run time), the user settings (rewritten on
// every change), the resource keys and modes derived from them, the platform side's
// native and SDK information, device information, and a few pass-throughs. Static; the
// configuration step of every start-up pass fills it. Main thread, but for the settings
// values, which hot-update workers read after that step.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/message/MsgDataStruct.h"
#include "engine/math/Vector.h"
#include "engine/object/Class.h"
#include "engine/routine/Routine.h"

namespace Pellor {
class Camera;
class Texture2D;
}  // namespace Pellor

namespace Varnix {

class ConfigFile;
using DelegateBoolMethod = std::function<void(bool)>;

class GlobalSettings {
    PELLOR_INTERFACE(GlobalSettings)
public:
    // ---- platform information -------------------------------------------------------------
    static std::string VX_GetNativeValue(const std::string& key);
    static std::string VX_GetSDKValue(const std::string& key);
    static std::string ObbPath() { return VX_GetNativeValue("OBB_PATH"); }
    static std::string VersionCode() { return VX_GetNativeValue("VERSION_CODE"); }
    static std::string PackageName() { return VX_GetNativeValue("PACKAGE_NAME"); }
    static bool IsSdkOn() { return s_IsSdkOn; }
    static std::string AppID() { return s_AppID.value_or(""); }
    static bool IsAppCheck() { return s_IsAppCheck; }
    static const std::optional<MsgDataStruct>& NativeInfo() { return s_NativeInfo; }
    static const std::optional<MsgDataStruct>& SDKInfo() { return s_SDKInfo; }
    static void VX_SetNativeInfo(MsgDataStruct info) { s_NativeInfo = std::move(info); }
    static void VX_SetSDKInfo(MsgDataStruct info) { s_SDKInfo = std::move(info); }
    // The first step of every start-up pass: waits for the SDK information, then asks for
    // the native information and waits for it for at most 1000 ms.
    static Pellor::Routine VX_InitExternInfo();
    // Runs once the native information has arrived (the UI's safe area joins here).
    static inline std::function<void()> s_AfterNativeInfo;

    // ---- settings -----------------------------------------------------------------------------
    static std::string VX_GetGlobalValue(const std::string& section, const std::string& key);
    static std::string VX_GetUserValue(const std::string& section, const std::string& key);
    static void VX_SetUserValue(const std::string& section, const std::string& key, const std::string& value);
    static std::string AppVersion();
    static std::string ResVersion();
    static std::string ResPrefix() { return s_ResPrefix; }
    static std::string ResSuffix() { return s_ResSuffix; }
    static bool IsHasResPrefix() { return !s_ResPrefix.empty(); }
    static int ResFileCount();
    static bool IsRawAsset() { return s_IsRawAsset; }
    static std::string InstallMode();
    static std::string UrlAssetsUpgrade();
    static std::string UrlRawAssetsUpgrade();
    static int ResBKey() { return s_ResBKey; }
    static int EncBKey() { return s_EncBKey; }
    static int LanType();
    static std::string PlatformEnv() { return "android"; }
    static bool DebugMode() { return false; }
    static ConfigFile* GlobalConfig() { return s_GlobalConfig.get(); }
    static ConfigFile* UserConfig() { return s_UserConfig.get(); }
    static bool IsApplicationQuit() { return s_IsApplicationQuit; }
    static void SetApplicationQuit() { s_IsApplicationQuit = true; }
    // Whether settings bytes are plain text: after a byte-order mark and white space, a
    // section or a comment within the first 8 bytes. Anything else is scrambled. The
    // packing tool decides by the same rule.
    static bool IsPlainSettings(const std::vector<uint8_t>& bytes);
    // The settings-scrambling key, a build setting shared with the packing tool.
    static int ConfigEncBKey();
    // The second step of every start-up pass.
    static Pellor::Routine VX_InitGameConfigs();
    static Pellor::Routine VX_IELoadSettingsFile(ConfigFile* config, std::string settingFileName);

    // ---- device ---------------------------------------------------------------------------------
    static float BatteryValue();
    static std::string BatteryStatus();
    static std::string DeviceModel();
    static std::string DeviceOS();
    static std::string DeviceIMEI();
    static std::string DeviceMac();
    static int NetworkType();

    // ---- captures (main thread) --------------------------------------------------------------
    // The screen, written as "screenshot.png" in the persistent folder at the end of this
    // frame; the path, even when asking failed (which is logged).
    static std::string CaptureScreenshot();
    // The screen's central square (a portrait screen's width), rendered from the UI camera
    // into the same file now; the path.
    static std::string CaptureScreenshotCenter(int size);
    // Renders the camera once into a texture of the screen's size, copies the rectangle
    // into a new opaque texture, writes it to path as PNG (replacing any file) and returns
    // it. size has no effect. A failure (no camera, no context, an unwritable path) throws.
    static std::shared_ptr<Pellor::Texture2D> CaptureCamera(Pellor::Camera* camera, Pellor::Rect rect, int size,
                                                            const std::string& path);
    // The UI camera found at start-up, which the UI layer fills.
    static inline std::function<Pellor::Camera*()> s_UICamera;

    // ---- pass-throughs -----------------------------------------------------------------------
    static void VX_AppReboot();
    // The device's first IPv4 address, from the network layer above, which fills the hook.
    static std::string HostIP() { return s_HostIP ? s_HostIP() : std::string(); }
    static inline std::function<std::string()> s_HostIP;
    // Reports a start-up check point (the check-point manager, which app/ wires in).
    static inline std::function<void(int)> s_CheckPoint;
    // The hot update's values and request check, which lie above the core.
    static void VX_RequestCheckUpgrade(DelegateBoolMethod callback);
    static std::string CurResVersion() { return s_CurResVersion ? s_CurResVersion() : std::string("0"); }
    static std::string VersionChunk() { return s_VersionChunk ? s_VersionChunk() : std::string(); }
    static inline std::function<void(DelegateBoolMethod)> s_RequestCheckUpgrade;
    static inline std::function<std::string()> s_CurResVersion, s_VersionChunk;

private:
    static inline std::optional<MsgDataStruct> s_NativeInfo;
    static inline std::optional<MsgDataStruct> s_SDKInfo;
    static inline bool s_IsSdkOn = false;
    static inline std::optional<std::string> s_AppID;
    static inline bool s_IsAppCheck = false;

    static inline std::shared_ptr<ConfigFile> s_GlobalConfig;
    static inline std::shared_ptr<ConfigFile> s_UserConfig;
    static inline std::atomic<bool> s_IsApplicationQuit{false};
    static inline std::string s_ResPrefix, s_ResSuffix;
    static inline int s_ResBKey = 0, s_EncBKey = 0;
    static inline bool s_IsRawAsset = false;
};

}  // namespace Varnix
