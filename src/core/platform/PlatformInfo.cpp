// The platform information of GlobalSettings, and the outward calls of VendorSDK.
#include <fmt/format.h>

#include <cstdlib>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/platform/VendorSDK.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "engine/device/Device.h"

namespace Varnix {

void VendorSDK::VX_Call(const std::string& method, const std::string& arg) {
    // An empty method name is ignored before anything is logged or called.
    if (method.empty()) return;
    try {
        Debugger::VX_Log(fmt::format("Call SDK Method:{0}\n Param:{1} ", method, arg));
        Pellor::Device::NativeCall(method, arg);
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
}

void VendorSDK::VX_SafeCall(const std::string& method, const std::string& arg) {
    // Both strings are captured by value, because the call runs later, when the caller's strings
    // may be gone.
    FrameHandle::VX_CallMethod([method, arg] { VX_Call(method, arg); });
}

void VendorSDK::Describe(Pellor::Class<VendorSDK>& c) {
    c.Module("Varnix")
        .Method<&VendorSDK::VX_Init>("Init")
        .Method<&VendorSDK::VX_Call>("Call")
        .Method<&VendorSDK::VX_SafeCall>("SafeCall");
}
PELLOR_DEFINE_CLASS(VendorSDK)

std::string GlobalSettings::VX_GetNativeValue(const std::string& key) {
    // The empty result covers two cases: the information has not arrived, or it lacks the key.
    return s_NativeInfo ? s_NativeInfo->VX_GetValue(key, "") : "";
}

std::string GlobalSettings::VX_GetSDKValue(const std::string& key) {
    return s_SDKInfo ? s_SDKInfo->VX_GetValue(key, "") : "";
}

// A coroutine that continues across frames: the wait for the SDK information comes first, and the
// native information is not requested until that wait has ended.
Pellor::Routine GlobalSettings::VX_InitExternInfo() {
    // The SDK information: no time limit, tested once per frame.
    Debugger::VX_Log("==== Waiting For SDK info ====");
    s_IsAppCheck = false;
    while (!s_SDKInfo) co_await Pellor::NextFrame{};
    Debugger::VX_Log(fmt::format("SDK Info:\n{0}", s_SDKInfo->VX_Serialize()));
    // Only the exact text "1" switches this on; a missing key or any other text means off.
    s_IsSdkOn = s_SDKInfo->VX_GetValue("SDK_ON", "0") == "1";
    s_AppID = s_SDKInfo->VX_GetValue("APP_ID", "0");
    s_IsAppCheck = s_SDKInfo->VX_GetValue("APP_CHECK", "0") == "1";

    // The native information: asked for, and waited for at most 1000 ms.
    Debugger::VX_Log("Start Get Native info");
    // Taken before the request, so time spent inside the call counts towards the limit.
    int start = GTime::EnvTick();
    VendorSDK::VX_Call("onNativeInfo", "");
    while (!s_NativeInfo) {
        // Unsigned subtraction stays correct when the tick counter wraps: from 2147483647 to
        // -2147483648 is 1 ms. The test runs once per frame, so the wait can overshoot the limit
        // by part of a frame.
        if (static_cast<uint32_t>(GTime::EnvTick()) - static_cast<uint32_t>(start) > 1000u) {
            Debugger::VX_Error("Get Native Info Timeout");
            break;
        }
        co_await Pellor::NextFrame{};
    }
    // After a timeout s_AfterNativeInfo is not called, but the routine still finishes normally.
    if (s_NativeInfo) {
        Debugger::VX_Log(fmt::format("Native Info:\n{0}", s_NativeInfo->VX_Serialize()));
        if (s_AfterNativeInfo) s_AfterNativeInfo();
    } else {
        Debugger::VX_Warn("Can not Get Native Info !");
    }
}

}  // namespace Varnix
