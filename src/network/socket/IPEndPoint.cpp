/*
 * End points are built from numeric text, a resolver lookup or the wildcard address, and read back
 * as port, text or equality. The storage is viewed as sockaddr_in or sockaddr_in6 according to
 * m_Family, so the family must always match the bytes written. A zero m_Length marks an unset end
 * point, which the readers check before they touch the storage. Ports are kept in network byte
 * order and converted on the way in and out.
 */
#include "network/socket/IPEndPoint.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "network/socket/ISocket.h"

namespace Varnix {

namespace {
int SystemFamily(AddressFamily f) { return f == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET; }
}  // namespace

// The storage starts zeroed, which supplies port 0. Setting m_Length makes IsSet true even though
// no particular address is named.
IPEndPoint IPEndPoint::Any(AddressFamily family) {
    IPEndPoint ep;
    ep.m_Family = family;
    if (family == AddressFamily::InterNetworkV6) {
        auto* a = static_cast<sockaddr_in6*>(ep.RawMutable());
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_any;
        ep.m_Length = sizeof(sockaddr_in6);
    } else {
        auto* a = static_cast<sockaddr_in*>(ep.RawMutable());
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_ANY);
        ep.m_Length = sizeof(sockaddr_in);
    }
    return ep;
}

// inet_pton returns 1 only for a complete numeric address and never does a name lookup, so
// "localhost" falls through both attempts to nullopt.
std::optional<IPEndPoint> IPEndPoint::Parse(const std::string& address, int port) {
    IPEndPoint ep;
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        auto* a = static_cast<sockaddr_in*>(ep.RawMutable());
        a->sin_family = AF_INET;
        a->sin_addr = v4;
        // The cast keeps only 16 bits, so 65536 would become 0. htons stores port 80 as the bytes
        // 0x00 0x50.
        a->sin_port = htons(static_cast<uint16_t>(port));
        ep.m_Length = sizeof(sockaddr_in);
        ep.m_Family = AddressFamily::InterNetwork;
        return ep;
    }
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        auto* a = static_cast<sockaddr_in6*>(ep.RawMutable());
        a->sin6_family = AF_INET6;
        a->sin6_addr = v6;
        a->sin6_port = htons(static_cast<uint16_t>(port));
        ep.m_Length = sizeof(sockaddr_in6);
        ep.m_Family = AddressFamily::InterNetworkV6;
        return ep;
    }
    return std::nullopt;
}

IPEndPoint IPEndPoint::Resolve(const std::string& host, int port, AddressFamily family) {
    if (auto numeric = Parse(host, port)) {
        // A numeric address of the other family fails at once instead of going on to the resolver.
        // The code is 0 because no system call failed.
        if (numeric->family() != family) throw SocketError(0, "the address is not of the socket's family");
        return *numeric;
    }
    addrinfo hints{};
    hints.ai_family = SystemFamily(family);  // a socket can only reach its own family
    hints.ai_socktype = SOCK_STREAM;         // one entry per address, whatever the transport
    addrinfo* found = nullptr;
    // This call can block on a name lookup. No service name is passed, so the port is written into
    // the result further down.
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        std::string why = rc != 0 ? gai_strerror(rc) : "no address";
        if (found) freeaddrinfo(found);
        throw SocketError(rc, why);
    }
    IPEndPoint ep;
    // The address belongs to the resolver's list, so it must be copied before freeaddrinfo. The
    // minimum keeps the copy within the storage.
    std::memcpy(ep.RawMutable(), found->ai_addr, std::min<size_t>(found->ai_addrlen, kCapacity));
    ep.m_Length = static_cast<uint32_t>(found->ai_addrlen);
    ep.m_Family = found->ai_family == AF_INET6 ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork;
    freeaddrinfo(found);
    if (ep.m_Family == AddressFamily::InterNetworkV6)
        static_cast<sockaddr_in6*>(ep.RawMutable())->sin6_port = htons(static_cast<uint16_t>(port));
    else
        static_cast<sockaddr_in*>(ep.RawMutable())->sin_port = htons(static_cast<uint16_t>(port));
    return ep;
}

int IPEndPoint::port() const {
    if (m_Length == 0) return 0;
    if (m_Family == AddressFamily::InterNetworkV6) return ntohs(static_cast<const sockaddr_in6*>(Raw())->sin6_port);
    return ntohs(static_cast<const sockaddr_in*>(Raw())->sin_port);
}

std::string IPEndPoint::ToString() const {
    if (m_Length == 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (m_Family == AddressFamily::InterNetworkV6) {
        inet_ntop(AF_INET6, &static_cast<const sockaddr_in6*>(Raw())->sin6_addr, text, sizeof text);
        // The brackets separate the colons of the address from the one before the port.
        return "[" + std::string(text) + "]:" + std::to_string(port());
    }
    inet_ntop(AF_INET, &static_cast<const sockaddr_in*>(Raw())->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(port());
}

// Only family, length, port and address bytes count; other fields, such as the IPv6 scope id, are
// not compared. Two unset end points of the same family are equal.
bool IPEndPoint::operator==(const IPEndPoint& other) const {
    if (m_Family != other.m_Family || m_Length != other.m_Length || port() != other.port()) return false;
    if (m_Length == 0) return true;
    if (m_Family == AddressFamily::InterNetworkV6)
        return std::memcmp(&static_cast<const sockaddr_in6*>(Raw())->sin6_addr,
                           &static_cast<const sockaddr_in6*>(other.Raw())->sin6_addr, sizeof(in6_addr)) == 0;
    return static_cast<const sockaddr_in*>(Raw())->sin_addr.s_addr ==
           static_cast<const sockaddr_in*>(other.Raw())->sin_addr.s_addr;
}

}  // namespace Varnix
