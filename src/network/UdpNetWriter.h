// UdpNetWriter: a log output that sends each finished line as one UTF-8 datagram to an
// IPv4 address and port, for watching a device's log from a desk. It never receives. Made
// by the console's System board and handed to MsgLoger, which closes it at quit.
#pragma once

#include <memory>
#include <string>

#include "core/log/MsgLoger.h"
#include "network/socket/UdpSocket.h"

namespace Varnix {

class UdpNetWriter final : public IWriter {
public:
    // ip is a numeric IPv4 address. A failure is logged as an exception and leaves no socket.
    UdpNetWriter(const std::string& ip, int port);
    ~UdpNetWriter() override;
    UdpNetWriter(const UdpNetWriter&) = delete;
    UdpNetWriter& operator=(const UdpNetWriter&) = delete;

    // Nothing for an empty line or without a socket; a failed send drops the socket.
    void VX_Write(const std::string& line) override;
    void VX_Close() override;
    bool isConnected() const { return m_UDPSocket != nullptr; }

private:
    std::unique_ptr<UdpSocket> m_UDPSocket;
};

}  // namespace Varnix
