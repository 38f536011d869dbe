// The device information of Device.h, read from the host system: batteries from
// /sys/class/power_supply, the model from DMI or the host name, the operating system from
// uname, the identifier from the machine id, and interfaces and reachability from
// /sys/class/net. Nothing here fails: a missing file gives the documented fallback.
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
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

// SHA-256 (FIPS 180-4) and its HMAC (RFC 2104), for the identifier alone: the general crypto
// library would be started for one hash of a few bytes, at every start.
class Sha256 {
public:
    void Add(const uint8_t* p, size_t n) {
        m_Bits += static_cast<uint64_t>(n) * 8;
        while (n > 0) {
            size_t take = std::min(n, sizeof m_Block - m_Used);
            std::copy_n(p, take, m_Block + m_Used);
            m_Used += take, p += take, n -= take;
            if (m_Used == sizeof m_Block) Compress(), m_Used = 0;
        }
    }
    std::array<uint8_t, 32> Finish() {
        uint64_t bits = m_Bits;
        const uint8_t one = 0x80, zero = 0;
        Add(&one, 1);
        while (m_Used != 56) Add(&zero, 1);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        Add(length, 8);
        std::array<uint8_t, 32> out;
        for (size_t i = 0; i < 32; ++i) out[i] = static_cast<uint8_t>(m_H[i / 4] >> (24 - 8 * (i % 4)));
        return out;
    }

private:
    static uint32_t Rot(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void Compress() {
        static constexpr uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<uint32_t>(m_Block[4 * i]) << 24 | static_cast<uint32_t>(m_Block[4 * i + 1]) << 16 |
                   static_cast<uint32_t>(m_Block[4 * i + 2]) << 8 | m_Block[4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = Rot(w[i - 15], 7) ^ Rot(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = Rot(w[i - 2], 17) ^ Rot(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = m_H[0], b = m_H[1], c = m_H[2], d = m_H[3], e = m_H[4], f = m_H[5], g = m_H[6], h = m_H[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t t1 = h + (Rot(e, 6) ^ Rot(e, 11) ^ Rot(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            uint32_t t2 = (Rot(a, 2) ^ Rot(a, 13) ^ Rot(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
        }
        m_H[0] += a, m_H[1] += b, m_H[2] += c, m_H[3] += d, m_H[4] += e, m_H[5] += f, m_H[6] += g, m_H[7] += h;
    }
    uint32_t m_H[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t m_Block[64] = {};
    size_t m_Used = 0;
    uint64_t m_Bits = 0;
};

std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view message) {
    auto bytes = [](std::string_view v) { return reinterpret_cast<const uint8_t*>(v.data()); };
    uint8_t k[64] = {};
    if (key.size() > sizeof k) {
        Sha256 h;
        h.Add(bytes(key), key.size());
        std::array<uint8_t, 32> d = h.Finish();
        std::copy(d.begin(), d.end(), k);
    } else {
        std::copy_n(bytes(key), key.size(), k);
    }
    uint8_t pad[64];
    Sha256 inner, outer;
    for (size_t i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x36;
    inner.Add(pad, 64);
    inner.Add(bytes(message), message.size());
    std::array<uint8_t, 32> d = inner.Finish();
    for (size_t i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x5c;
    outer.Add(pad, 64);
    outer.Add(d.data(), d.size());
    return outer.Finish();
}

// The application-specific keyed hash of a machine id: its first 16 bytes in hexadecimal.
std::string HashedIdentifier(const std::string& id) {
    static constexpr std::string_view kPurpose = "Pellor device identifier";
    std::array<uint8_t, 32> mac = HmacSha256(id, kPurpose);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < 16; ++i) {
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
