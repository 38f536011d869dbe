// UdpSocket: the datagram transport of a connection, and the console's UDP log writer.
// "Connecting" only records the end point; each send is one datagram to it, and only
// datagrams from that end point are taken in. Owned by its user; one thread at a time.
#pragma once

#include <vector>

#include "network/socket/ISocket.h"
#include "network/socket/PlatformSocket.h"

namespace Varnix {

class UdpSocket : public ISocket {
public:
    // The largest datagram payload the transport can carry.
    static constexpr int kMaxDatagram = 65535;

    explicit UdpSocket(AddressFamily family);

    void VX_Connect(const IPEndPoint& remoteEP, bool blocking) override;
    bool VX_Poll(SelectMode mode) override;
    // One datagram of the first size bytes.
    int VX_Send(const uint8_t* buffer, int size) override;
    // One datagram, whole when the span can hold it; -1 for an empty one or one from
    // another sender, which are dropped without effect.
    int VX_Receive(std::span<uint8_t> buffer) override;
    void VX_Close() override;
    // UDP has no closed stream to find: a waiting datagram counts as one byte.
    int VX_Peek(std::span<uint8_t> buffer) override;
    // One datagram from anyone; its sender goes to remoteEP.
    int Receive(std::span<uint8_t> buffer, IPEndPoint& remoteEP);

    const IPEndPoint& sendRemoteEP() const { return m_SendRemoteEP; }
    const IPEndPoint& recvRemoteEP() const { return m_RecvRemoteEP; }

private:
    PlatformSocket m_Socket;
    IPEndPoint m_SendRemoteEP;
    IPEndPoint m_RecvRemoteEP;
};

}  // namespace Varnix
