// The device: what a phone would give the game. Touches and keys of the current frame,
// text typed, the gyroscope, the screen, device information read from the host system,
// string preferences that persist, and the bridge to the platform's native side.
// The player feeds input through device commands (see app/) or its window. Main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace Pellor {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // pixels, origin bottom left
    Vector2 deltaPosition;  // since the previous frame
};

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct NetworkInterfaceInfo {
    std::string name;         // the system's description ("en0", "eth0")
    std::string hardwareHex;  // upper-case hexadecimal, no separators; may be empty
};

namespace Device {

// ---- input of the current frame --------------------------------------------------------------
const std::vector<Touch>& Touches();
// Feeding: the frame's touches are rebuilt from these at the start of each frame.
void TouchEvent(int fingerId, TouchPhase phase, Vector2 position);
bool KeyDown(std::string_view key);  // "escape" this frame
void PressKey(std::string key);
// Text typed this frame (UTF-8).
const std::string& InputString();
void TypeText(std::string_view text);
// The gyroscope: its attitude as the device reports it, and whether the game asked for it
// (a phone powers the sensor only then; the attitude reads the same either way here).
Quaternion GyroAttitude();
void SetGyro(Quaternion attitude);
bool GyroEnabled();
void SetGyroEnabled(bool enabled);
// Makes the fed input the current frame's: ended touches go, moved ones become stationary.
void BeginFrame();

// Device commands given by scripts ("tap 10 20"); the player runs them on the next frame.
void Send(std::string line);
std::vector<std::string> TakeSentCommands();

// ---- screen -------------------------------------------------------------------------------------
int ScreenWidth();
int ScreenHeight();
void SetScreenSize(int width, int height);
inline constexpr int kSleepNever = -1;
void SetSleepTimeout(int seconds);
int SleepTimeout();

// ---- information from the host system -------------------------------------------------------
// Read from /sys, /etc and uname, each with a fallback when its file is missing. The host
// root prefixes those paths ("" is the real system; tests point it at a fixture).
void SetHostRoot(std::string root);
float BatteryLevel();  // 0..1, or -1 when unknown
BatteryStatus GetBatteryStatus();
const char* BatteryStatusName(BatteryStatus s);
std::string Model();
std::string OperatingSystem();
// A stable identifier of this machine, derived from its machine id (never the id itself).
std::string UniqueIdentifier();
Reachability InternetReachability();
// In the system's order (interface index).
std::vector<NetworkInterfaceInfo> NetworkInterfaces();

// ---- string preferences, kept in a file of the data folder -------------------------------------
void SetPreferencesFile(std::string path);
std::string GetPreference(const std::string& key, const std::string& defaultValue = "");
void SetPreference(const std::string& key, const std::string& value);
bool HasPreference(const std::string& key);
void DeletePreference(const std::string& key);
void SavePreferences();

// ---- the native side --------------------------------------------------------------------------
// The platform's activity method. The stand-in native side prints "native> METHOD ARGUMENT"
// and answers "onNativeInfo" with a NATIVE_INFO message on the next frame.
void NativeCall(const std::string& method, const std::string& arg);
// Messages the native side sends to the game; delivered by DeliverNativeMessages().
void PostNativeMessage(std::string message);
void SetNativeReceiver(std::function<void(std::string_view)> receiver);
void DeliverNativeMessages();
// What the stand-in native side reports: SDK_INFO at start, NATIVE_INFO on request.
void SetNativeInfoText(std::string nativeInfo, std::string sdkInfo);
const std::string& SdkInfoText();
// Where the "native>" lines go (standard output by default).
void SetNativeOutput(std::function<void(std::string_view)> out);

}  // namespace Device
}  // namespace Pellor
