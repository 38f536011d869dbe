// The device information of Device.h, read from the host system: batteries from
// /sys/class/power_supply, the model from DMI or the host name, the operating system from
// uname, the identifier from the machine id, and interfaces and reachability from
// /sys/class/net. Nothing here fails: a missing file gives the documented fallback.
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/device/Device.h"

namespace Pellor::Device {

namespace fs = std::filesystem;

namespace {

std::mutex g_RootMutex;
std::string g_Root;

std::string HostPath(std::string_view path) {
    std::lock_guard lock(g_RootMutex);
    return g_Root + std::string(path);
}

std::string Trimmed(std::string s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A small sysfs or /etc file, trimmed; empty when it is missing or unreadable (some sysfs
// attributes refuse to be read while their device is down).
// Read with plain system calls: a start-up reads dozens of them.
std::string ReadSmall(const fs::path& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[4096];
    size_t got = 0;
    while (got < sizeof buf) {
        ssize_t n = read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return Trimmed(std::string(buf, got));
}

bool ReadNumber(const fs::path& path, long long& out) {
    std::string s = ReadSmall(path);
    if (s.empty()) return false;
    try {
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// The entries of a sysfs class folder, by name; none when it is missing.
std::vector<fs::path> Entries(const std::string& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(HostPath(folder), ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// The first system battery: a power supply of type Battery that is not a peripheral's.
bool FindBattery(fs::path& out) {
    for (const fs::path& p : Entries("/sys/class/power_supply")) {
        if (ReadSmall(p / "type") != "Battery") continue;
        if (ReadSmall(p / "scope") == "Device") continue;  // a mouse's or a headset's
        out = p;
        return true;
    }
    return false;
}

std::string HostName() {
    std::string name = ReadSmall(HostPath("/etc/hostname"));
    if (!name.empty()) return name;
    utsname u{};
    if (uname(&u) == 0) return u.nodename;
    return {};
}

constexpr long kArphrdLoopback = 772;
constexpr long kArphrdRawIp = 519;  // what cellular modems present

bool IsCarrierInterface(const std::string& name, long type) {
    for (const char* prefix : {"wwan", "rmnet", "ccmni"})
        if (name.rfind(prefix, 0) == 0) return true;
    return type == kArphrdRawIp;
}

// The application-specific keyed hash of a machine id.
std::string HashedIdentifier(const std::string& id) {
    static constexpr std::string_view kPurpose = "Pellor device identifier";
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), id.data(), static_cast<int>(id.size()),
              reinterpret_cast<const unsigned char*>(kPurpose.data()), kPurpose.size(), mac, &len))
        return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < 16 && i < len; ++i) {
        out += digits[mac[i] >> 4];
        out += digits[mac[i] & 15];
    }
    return out;
}
}  // namespace

void SetHostRoot(std::string root) {
    while (!root.empty() && root.back() == '/') root.pop_back();
    std::lock_guard lock(g_RootMutex);
    g_Root = std::move(root);
}

float BatteryLevel() {
    fs::path bat;
    if (!FindBattery(bat)) return -1.0f;
    long long now = 0, full = 0;
    float level;
    if (ReadNumber(bat / "capacity", now))
        level = static_cast<float>(now) / 100.0f;
    else if (ReadNumber(bat / "energy_now", now) && ReadNumber(bat / "energy_full", full) && full > 0)
        level = static_cast<float>(now) / static_cast<float>(full);
    else if (ReadNumber(bat / "charge_now", now) && ReadNumber(bat / "charge_full", full) && full > 0)
        level = static_cast<float>(now) / static_cast<float>(full);
    else
        return -1.0f;
    return std::clamp(level, 0.0f, 1.0f);
}

BatteryStatus GetBatteryStatus() {
    fs::path bat;
    if (!FindBattery(bat)) return BatteryStatus::Unknown;
    std::string s = ReadSmall(bat / "status");
    if (s == "Charging") return BatteryStatus::Charging;
    if (s == "Discharging") return BatteryStatus::Discharging;
    if (s == "Not charging") return BatteryStatus::NotCharging;
    if (s == "Full") return BatteryStatus::Full;
    return BatteryStatus::Unknown;
}

const char* BatteryStatusName(BatteryStatus s) {
    switch (s) {
        case BatteryStatus::Charging:
            return "Charging";
        case BatteryStatus::Discharging:
            return "Discharging";
        case BatteryStatus::NotCharging:
            return "NotCharging";
        case BatteryStatus::Full:
            return "Full";
        case BatteryStatus::Unknown:
            break;
    }
    return "Unknown";
}

std::string Model() {
    std::string product = ReadSmall(HostPath("/sys/class/dmi/id/product_name"));
    if (!product.empty()) return product;
    std::string host = HostName();
    return host.empty() ? "Unknown" : host;
}

std::string OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.release;
}

std::string UniqueIdentifier() {
    // The machine id must not leave the machine as it is: what goes out is an
    // application-specific keyed hash of it, stable for as long as the id is. The hash of the
    // id last read is kept: a start-up asks for it several times.
    std::string id = ReadSmall(HostPath("/etc/machine-id"));
    if (id.empty()) id = ReadSmall(HostPath("/var/lib/dbus/machine-id"));
    if (id.empty()) id = "host:" + HostName();
    static std::mutex mutex;
    static std::string lastId, lastHash;
    std::lock_guard lock(mutex);
    if (lastHash.empty() || id != lastId) {
        lastHash = HashedIdentifier(id);
        lastId = id;
    }
    return lastHash;
}

Reachability InternetReachability() {
    bool lan = false, carrier = false;
    for (const fs::path& p : Entries("/sys/class/net")) {
        long long type = 0;
        ReadNumber(p / "type", type);
        if (type == kArphrdLoopback) continue;
        std::string state = ReadSmall(p / "operstate");
        long long link = 0;
        // Point-to-point links (tunnels, modems) often report "unknown" with a carrier.
        bool up = state == "up" || (state == "unknown" && ReadNumber(p / "carrier", link) && link == 1);
        if (!up) continue;
        if (IsCarrierInterface(p.filename().string(), static_cast<long>(type)))
            carrier = true;
        else
            lan = true;
    }
    if (lan) return Reachability::ViaLocalAreaNetwork;
    if (carrier) return Reachability::ViaCarrierDataNetwork;
    return Reachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> NetworkInterfaces() {
    struct Item {
        long long index;
        NetworkInterfaceInfo info;
    };
    std::vector<Item> items;
    for (const fs::path& p : Entries("/sys/class/net")) {
        Item it;
        if (!ReadNumber(p / "ifindex", it.index)) it.index = 1LL << 40;  // unknown: after the others
        it.info.name = p.filename().string();
        long long type = 0;
        ReadNumber(p / "type", type);
        std::string hex;
        for (char c : ReadSmall(p / "address"))
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The loopback's all-zero address is no hardware address.
        bool zero = std::all_of(hex.begin(), hex.end(), [](char c) { return c == '0'; });
        if (type != kArphrdLoopback && !zero) it.info.hardwareHex = std::move(hex);
        items.push_back(std::move(it));
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.index < b.index; });
    std::vector<NetworkInterfaceInfo> out;
    out.reserve(items.size());
    for (Item& it : items) out.push_back(std::move(it.info));
    return out;
}

}  // namespace Pellor::Device
