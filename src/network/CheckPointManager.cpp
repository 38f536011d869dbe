#include "network/CheckPointManager.h"

#include <fmt/format.h>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalSettings.h"
#include "engine/object/Time.h"
#include "network/NetworkSystem.h"

namespace Varnix {

namespace {
constexpr int kReportTimeOut = 5000;
}

std::string CheckPointManager::EscapeQueryValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == ':';
        if (plain)
            out += static_cast<char>(c);
        else
            out += fmt::format("%{0:02X}", c);
    }
    return out;
}

void CheckPointManager::VX_Send(int pointId) {
    CheckPointManager* self = VX_GetInstance();
    self->SendPoint(pointId, self->VX_GetDeviceChunk(), "");
}

void CheckPointManager::VX_Send(int pointId, const std::string& userChunk) {
    CheckPointManager* self = VX_GetInstance();
    self->SendPoint(pointId, self->VX_GetDeviceChunk(), userChunk);
}

void CheckPointManager::VX_Send(const std::string& urlchunk) { VX_GetInstance()->VX_SendUrl(urlchunk); }

void CheckPointManager::VX_OnAwake() { hostAddress = NetworkSystem::VX_GetHostIP(); }

void CheckPointManager::VX_OnStart() { FrameHandle::VX_AddCoroutine(VX_ICoOnStart(), false); }

std::string CheckPointManager::urlCheckPoint() {
    return GlobalSettings::VX_GetGlobalValue("NETWORK", "URL_CHECK_POINT");
}

std::string CheckPointManager::VX_GetDeviceChunk() const {
    if (!m_Facts.read) {
        m_Facts.mac = GlobalSettings::DeviceMac();
        m_Facts.identifier = GlobalSettings::DeviceIMEI();
        m_Facts.model = GlobalSettings::DeviceModel();
        m_Facts.read = true;
    }
    if (m_Facts.frame != Pellor::Time::frameCount) {
        m_Facts.networkType = GlobalSettings::NetworkType();
        m_Facts.frame = Pellor::Time::frameCount;
    }
    return fmt::format("&ip={0}&mac={1}&device_model={2}&phone_model={3}&client_num={4}&network_type={5}&platform={6}",
                       EscapeQueryValue(hostAddress), EscapeQueryValue(m_Facts.mac),
                       EscapeQueryValue(m_Facts.identifier), EscapeQueryValue(m_Facts.model),
                       EscapeQueryValue(GlobalSettings::ResVersion()), m_Facts.networkType == 2 ? "wifi" : "4G",
                       EscapeQueryValue(GlobalSettings::PlatformEnv()));
}

void CheckPointManager::SendPoint(int pointId, const std::string& deviceChunk, const std::string& userChunk) {
    std::string url = urlCheckPoint() + fmt::format("&reason={0}{1}{2}", pointId, deviceChunk, userChunk);
    Debugger::VX_Log("Check Point:" + url);
    // Without a report address configured the point is only logged.
    if (urlCheckPoint().empty()) return;
    NetworkSystem::VX_GetInstance()->VX_HttpGetRequest(url, "", kReportTimeOut, nullptr);
}

void CheckPointManager::VX_SendUrl(const std::string& urlChunk) {
    Debugger::VX_Log("Check Url:" + urlChunk);
    NetworkSystem::VX_GetInstance()->VX_HttpGetRequest(urlChunk, "", kReportTimeOut, nullptr);
}

Pellor::Routine CheckPointManager::VX_ICoOnStart() {
    VX_Send(1);
    co_await Pellor::NextFrame{};
    VX_Send(4);
}

void CheckPointManager::Describe(Pellor::Class<CheckPointManager>& c) {
    c.Module("Varnix")
        .Implements<IOnAwake, IOnStart>()
        .Method<&CheckPointManager::VX_GetInstance>("GetInstance")
        .Method<static_cast<void (*)(int)>(&CheckPointManager::VX_Send)>("Send")
        .Method<static_cast<void (*)(int, const std::string&)>(&CheckPointManager::VX_Send)>("Send")
        .Method<static_cast<void (*)(const std::string&)>(&CheckPointManager::VX_Send)>("Send")
        .Method<&CheckPointManager::VX_OnAwake>("OnAwake")
        .Method<&CheckPointManager::VX_OnStart>("OnStart");
}
PELLOR_DEFINE_CLASS(CheckPointManager)

}  // namespace Varnix
