#include "network/UdpNetWriter.h"

#include "core/log/Debugger.h"

namespace Varnix {

UdpNetWriter::UdpNetWriter(const std::string& ip, int port) {
    VX_Close();
    try {
        if (port < 0 || port > 65535) throw SocketError(EINVAL, "UdpNetWriter: port out of range");
        std::optional<IPEndPoint> ep = IPEndPoint::Parse(ip, port);
        if (!ep || ep->family() != AddressFamily::InterNetwork)
            throw SocketError(EINVAL, "UdpNetWriter: not an IPv4 address: " + ip);
        auto socket = std::make_unique<UdpSocket>(AddressFamily::InterNetwork);
        socket->VX_Connect(*ep, false);
        m_UDPSocket = std::move(socket);
    } catch (const std::exception& e) {
        m_UDPSocket.reset();
        Debugger::VX_Exception(e);
    }
}

UdpNetWriter::~UdpNetWriter() { VX_Close(); }

void UdpNetWriter::VX_Write(const std::string& line) {
    if (line.empty() || !m_UDPSocket) return;
    // The largest IPv4 datagram payload; a longer line is cut at a character boundary
    // rather than failing the send and losing the writer.
    constexpr size_t kMaxPayload = 65507;
    size_t n = line.size();
    if (n > kMaxPayload) {
        n = kMaxPayload;
        while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
    }
    try {
        m_UDPSocket->VX_Send(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(n));
    } catch (const std::exception& e) {
        // Drop the socket first: the report comes back through the logger.
        VX_Close();
        Debugger::VX_Exception(e);
    }
}

void UdpNetWriter::VX_Close() {
    if (m_UDPSocket) m_UDPSocket->VX_Close();
    m_UDPSocket.reset();
}

}  // namespace Varnix
