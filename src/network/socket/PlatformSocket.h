// PlatformSocket: one descriptor of the system's socket layer, shared by TcpSocket and
// UdpSocket: opening by family, blocking mode, readiness polls and closing. Owned by the
// socket that holds it; closes on destruction.
#pragma once

#include <cstdint>

#include "network/socket/IPEndPoint.h"
#include "network/socket/ISocket.h"

namespace Varnix {

class PlatformSocket {
public:
    enum class Kind { Stream, Datagram };
    // Throws SocketError when the system refuses a socket.
    PlatformSocket(AddressFamily family, Kind kind);
    ~PlatformSocket();
    PlatformSocket(const PlatformSocket&) = delete;
    PlatformSocket& operator=(const PlatformSocket&) = delete;

    int fd() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    AddressFamily family() const { return m_Family; }
    void SetBlocking(bool blocking);
    bool Poll(SelectMode mode);
    void Close();

private:
    int m_Fd = -1;
    AddressFamily m_Family;
};

}  // namespace Varnix
