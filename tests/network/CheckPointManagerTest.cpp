/*
 * Checks how CheckPointManager builds and sends a report. The first test covers the escaping of
 * single values, then rebuilds the expected report from the same getters and looks for it in the
 * log. The second passes a whole URL and counts the requests that reach a local HTTP server. Both
 * work on the NetworkSystem singleton, so each starts it before sending and resets it at the end.
 */
#include "network/CheckPointManager.h"

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "core/TestSupport.h"
#include "core/settings/GlobalSettings.h"
#include "engine/web/TestHttpServer.h"
#include "network/NetworkSystem.h"

namespace Varnix {
namespace {

TEST(CheckPointManagerTest, DeviceValuesAreEscapedAndTheCallersChunkIsKept) {
    struct Case {
        std::string value, escaped;
    };
    // Escaping works on bytes, not characters: the two UTF-8 bytes C3 A9 become %C3%A9. Colon and
    // dot stay as they are, so MAC and IPv4 addresses remain readable.
    for (const Case& c : std::vector<Case>{{"Pixel 7 Pro", "Pixel%207%20Pro"},
                                           {"a&b=c#d?e%", "a%26b%3Dc%23d%3Fe%25"},
                                           {"AA:BB:0C", "AA:BB:0C"},
                                           {"10.0.0.2", "10.0.0.2"},
                                           {"\xC3\xA9", "%C3%A9"},
                                           {"", ""}})
        EXPECT_EQ(CheckPointManager::EscapeQueryValue(c.value), c.escaped) << c.value;

    Debugger::IsActive = true;
    NetworkSystem::VX_GetInstance()->VX_Start();
    CheckPointManager::VX_GetInstance()->VX_OnAwake();
    CheckPointManager::VX_Send(9, "&note=a b&x");
    // No report address is configured here: the point is logged, not requested.
    NetTest::PumpFor(200);
    // Read before the reset, so that nothing logged by the reset itself can count as an error of
    // the send.
    EXPECT_EQ(Support::TagText("Error"), "");
    NetworkSystem::VX_GetInstance()->VX_OnReset();
    std::string logged = Support::TagText("Log");
    Debugger::IsActive = false;
    // The device values are escaped here, but the caller's chunk must stand at the end with its
    // space still a space.
    std::string expected =
        "Check Point:&reason=9&ip=" + CheckPointManager::EscapeQueryValue(NetworkSystem::VX_GetHostIP()) +
        "&mac=" + CheckPointManager::EscapeQueryValue(GlobalSettings::DeviceMac()) +
        "&device_model=" + CheckPointManager::EscapeQueryValue(GlobalSettings::DeviceIMEI()) +
        "&phone_model=" + CheckPointManager::EscapeQueryValue(GlobalSettings::DeviceModel()) +
        "&client_num=&network_type=" + (GlobalSettings::NetworkType() == 2 ? "wifi" : "4G") +
        "&platform=android&note=a b&x";
    EXPECT_NE(logged.find(expected), std::string::npos) << logged;
}

TEST(CheckPointManagerTest, AnAddressIsSentAsItIs) {
    TestSupport::TestHttpServer server;
    NetworkSystem::VX_GetInstance()->VX_Start();
    CheckPointManager::VX_Send(server.Url("/hello"));
    EXPECT_TRUE(NetTest::PumpUntil([&] { return server.requestCount() == 1; }));
    NetworkSystem::VX_GetInstance()->VX_OnReset();
}

}  // namespace
}  // namespace Varnix
