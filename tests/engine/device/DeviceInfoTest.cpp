/*
 * Points Device at a temporary folder laid out like /sys and /etc, then checks what it reports
 * about battery, model, identifier and network. The tests write small files under that root,
 * query, then change the files and query again, so an answer kept from an earlier call would fail.
 * Several queries also run before their files exist, which pins the fallback.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/device/Device.h"
#include "support/TempFolder.h"

using namespace Pellor;
using TestSupport::WriteFile;

namespace {

// A host root of fixture files; the real system again once the test ends.
class DeviceInfo : public ::testing::Test {
protected:
    void SetUp() override { Device::SetHostRoot(m_Root.path().string()); }
    void TearDown() override { Device::SetHostRoot(""); }
    // The added line feed is how sysfs ends such values, so "pellor-box\n" must come back as
    // "pellor-box".
    void File(const std::string& rel, const std::string& text) { WriteFile(m_Root / rel, text + "\n"); }
    void Interface(const std::string& name, int index, int type, const std::string& address, const std::string& state) {
        std::string d = "sys/class/net/" + name + "/";
        File(d + "ifindex", std::to_string(index));
        File(d + "type", std::to_string(type));
        File(d + "address", address);
        File(d + "operstate", state);
    }
    TestSupport::TempFolder m_Root;
};

}  // namespace

TEST_F(DeviceInfo, BatteryFromTheSystemBatteryOnly) {
    EXPECT_EQ(Device::BatteryLevel(), -1.0f);  // no power supply at all
    EXPECT_EQ(Device::GetBatteryStatus(), BatteryStatus::Unknown);

    File("sys/class/power_supply/00mouse/type", "Battery");  // a peripheral's, listed first
    // BAT0 gets no scope file, so a missing scope must still count as the system's battery. Taking
    // the first Battery entry would give 0.05.
    File("sys/class/power_supply/00mouse/scope", "Device");
    File("sys/class/power_supply/00mouse/capacity", "5");
    File("sys/class/power_supply/AC/type", "Mains");
    File("sys/class/power_supply/BAT0/type", "Battery");
    // 30000 / 40000 gives the 0.75 expected below.
    File("sys/class/power_supply/BAT0/energy_now", "30000");
    File("sys/class/power_supply/BAT0/energy_full", "40000");
    File("sys/class/power_supply/BAT0/status", "Not charging");
    EXPECT_FLOAT_EQ(Device::BatteryLevel(), 0.75f);  // from energy when there is no capacity
    EXPECT_EQ(Device::GetBatteryStatus(), BatteryStatus::NotCharging);
    EXPECT_STREQ(Device::BatteryStatusName(Device::GetBatteryStatus()), "NotCharging");

    // The energy files are still there, so 73 / 100 winning over 0.75 shows that capacity comes
    // first.
    File("sys/class/power_supply/BAT0/capacity", "73");
    File("sys/class/power_supply/BAT0/status", "Charging");
    EXPECT_FLOAT_EQ(Device::BatteryLevel(), 0.73f);
    EXPECT_EQ(Device::GetBatteryStatus(), BatteryStatus::Charging);
}

TEST_F(DeviceInfo, ModelFromDmiElseTheHostName) {
    File("etc/hostname", "pellor-box");
    EXPECT_EQ(Device::Model(), "pellor-box");
    // etc/hostname still exists, so this also fixes which source wins.
    File("sys/class/dmi/id/product_name", "ThinkStation P3");
    EXPECT_EQ(Device::Model(), "ThinkStation P3");
    EXPECT_EQ(Device::OperatingSystem().rfind("Linux ", 0), 0u);
}

TEST_F(DeviceInfo, IdentifierIsAStableHashNeverTheMachineId) {
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    File("etc/machine-id", machineId);
    std::string id = Device::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, machineId);
    EXPECT_EQ(id.find(machineId.substr(0, 8)), std::string::npos);
    EXPECT_EQ(Device::UniqueIdentifier(), id);

    File("etc/machine-id", "fedcba9876543210fedcba9876543210");
    EXPECT_NE(Device::UniqueIdentifier(), id);

    std::filesystem::remove(m_Root / "etc/machine-id");  // falls back, still an identifier
    EXPECT_EQ(Device::UniqueIdentifier().size(), 32u);
}

// The identifier is the general crypto library's HMAC-SHA256 of the machine id, as it always
// was, for ids of every length around the hash's block (a longer key is hashed first).
TEST_F(DeviceInfo, IdentifierIsTheKeyedHashOfTheMachineId) {
    // 55 bytes is the most SHA-256 can pad within one 64-byte block (55 + 1 + 8). A 64-byte key is
    // used as it is, while a 65-byte one is first hashed to 32.
    for (size_t length : {1u, 32u, 55u, 63u, 64u, 65u, 200u}) {
        std::string id;
        // 7 shares no factor with 16, so 16 steps pass through each digit once; length 32 starts
        // "07e5".
        for (size_t i = 0; i < length; ++i) id += "0123456789abcdef"[(i * 7 + length) % 16];
        File("etc/machine-id", id);
        static constexpr std::string_view kPurpose = "Pellor device identifier";
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        // The machine id is the key and the fixed purpose string the message; swapping them would
        // give another identifier.
        ASSERT_TRUE(HMAC(EVP_sha256(), id.data(), static_cast<int>(id.size()),
                         reinterpret_cast<const unsigned char*>(kPurpose.data()), kPurpose.size(), mac, &n));
        std::string want;
        // The first 16 of the 32 MAC bytes make the 32 hex digits, and the zero padding keeps a
        // byte such as 0x0a two digits wide.
        for (unsigned int i = 0; i < 16; ++i) want += fmt::format("{:02x}", mac[i]);
        EXPECT_EQ(Device::UniqueIdentifier(), want) << "an id of " << length;
    }
}

TEST_F(DeviceInfo, InterfacesInIndexOrderAndReachability) {
    EXPECT_TRUE(Device::NetworkInterfaces().empty());
    EXPECT_EQ(Device::InternetReachability(), Reachability::NotReachable);

    // Made in the order 3, 1, 2: the list must follow ifindex, as sorting by name would put eth0
    // first.
    Interface("eth0", 3, 1, "0a:1b:2c:3d:4e:5f", "down");
    Interface("lo", 1, 772, "00:00:00:00:00:00", "unknown");
    File("sys/class/net/lo/carrier", "1");
    Interface("wwan0", 2, 519, "", "up");
    auto list = Device::NetworkInterfaces();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "lo");
    EXPECT_EQ(list[0].hardwareHex, "");  // the loopback has no hardware address
    EXPECT_EQ(list[1].name, "wwan0");
    EXPECT_EQ(list[2].name, "eth0");
    EXPECT_EQ(list[2].hardwareHex, "0A1B2C3D4E5F");
    EXPECT_EQ(Device::InternetReachability(), Reachability::ViaCarrierDataNetwork);

    // wwan0 is still up, so the local network takes precedence when both are.
    File("sys/class/net/eth0/operstate", "up");
    EXPECT_EQ(Device::InternetReachability(), Reachability::ViaLocalAreaNetwork);
}
