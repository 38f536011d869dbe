// IPEndPoint: an IPv4 or IPv6 address with a port, as the sockets of the connections use
// it. A plain value held by whoever connects or receives; no system header leaks out of
// here, so the address is kept as the system's own bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Varnix {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

class IPEndPoint {
public:
    IPEndPoint() = default;
    // The "any" address of the family with port 0: the start of a receive's sender.
    static IPEndPoint Any(AddressFamily family);
    // A numeric address ("127.0.0.1", "::1"); none for anything else. The port must
    // already be in 0..65535.
    static std::optional<IPEndPoint> Parse(const std::string& address, int port);
    // A numeric address, else the first address the resolver gives for the family.
    // Throws SocketError with the resolver's message when there is none.
    static IPEndPoint Resolve(const std::string& host, int port, AddressFamily family);

    AddressFamily family() const { return m_Family; }
    int port() const;
    bool IsSet() const { return m_Length != 0; }
    std::string ToString() const;  // "1.2.3.4:80", "[::1]:80"
    bool operator==(const IPEndPoint& other) const;

    // The system's socket address, for the socket layer.
    const void* Raw() const { return m_Storage.data(); }
    void* RawMutable() { return m_Storage.data(); }
    uint32_t RawLength() const { return m_Length; }
    void SetRawLength(uint32_t length) { m_Length = length; }
    static constexpr uint32_t kCapacity = 128;

private:
    AddressFamily m_Family = AddressFamily::InterNetwork;
    alignas(8) std::array<uint8_t, kCapacity> m_Storage{};
    uint32_t m_Length = 0;
};

}  // namespace Varnix
