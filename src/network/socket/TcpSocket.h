// TcpSocket: the stream transport of a connection, of the address family it is made for.
// Owned by its NetConnection.
#pragma once

#include "network/socket/ISocket.h"
#include "network/socket/PlatformSocket.h"

namespace Varnix {

class TcpSocket : public ISocket {
public:
    explicit TcpSocket(AddressFamily family);

    void VX_Connect(const IPEndPoint& remoteEP, bool blocking) override;
    bool VX_Poll(SelectMode mode) override;
    int VX_Send(const uint8_t* buffer, int size) override;
    int VX_Receive(std::span<uint8_t> buffer) override;
    void VX_Close() override;
    int VX_Peek(std::span<uint8_t> buffer) override;

private:
    int Recv(std::span<uint8_t> buffer, int flags);

    PlatformSocket m_Socket;
    bool m_Connected = false;  // a connect was issued and not refused
};

}  // namespace Varnix
