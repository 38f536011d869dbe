/*
 * Moves a byte stream over one system socket, turning errno results into return values or thrown
 * SocketErrors. VX_Connect must come first, since sending checks the flag it sets; receiving and
 * peeking share Recv, which checks only that the descriptor is open. Would-block and interrupted
 * calls give 0 when sending but -1 when receiving, because a receive of 0 means the peer has
 * closed its side.
 */
#include "network/socket/TcpSocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "core/log/Debugger.h"

namespace Varnix {

TcpSocket::TcpSocket(AddressFamily family) : m_Socket(family, PlatformSocket::Kind::Stream) {
    // Small packets are the protocol's whole traffic; they should not wait for each other.
    int one = 1;
    ::setsockopt(m_Socket.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void TcpSocket::VX_Connect(const IPEndPoint& remoteEP, bool blocking) {
    m_Socket.SetBlocking(blocking);
    int rc = ::connect(m_Socket.fd(), static_cast<const sockaddr*>(remoteEP.Raw()), remoteEP.RawLength());
    if (rc == 0) {
        m_Connected = true;
        return;
    }
    SocketError e = SocketError::FromErrno(errno);
    // A non-blocking connect usually ends here: the attempt is under way, so sending is allowed,
    // yet the error is still thrown and the caller must tell it from a refusal.
    if (e.IsInProgress() || e.IsWouldBlock()) m_Connected = true;
    throw e;
}

bool TcpSocket::VX_Poll(SelectMode mode) { return m_Socket.Poll(mode); }

int TcpSocket::VX_Send(const uint8_t* buffer, int size) {
    if (!m_Connected || !m_Socket.IsOpen()) {
        Debugger::VX_Error("TCP Socket Need To Connect Before Send Bytes");
        return 0;
    }
    if (!buffer || size <= 0) return 0;
    // A peer that has gone must give an error here, not a signal that ends the process.
    ssize_t n = ::send(m_Socket.fd(), buffer, static_cast<size_t>(size), MSG_NOSIGNAL);
    // May be less than size; the caller has to send the rest again.
    if (n >= 0) return static_cast<int>(n);
    SocketError e = SocketError::FromErrno(errno);
    if (e.IsWouldBlock() || e.code() == EINTR) return 0;
    throw e;
}

int TcpSocket::Recv(std::span<uint8_t> buffer, int flags) {
    if (!m_Socket.IsOpen()) throw SocketError::FromErrno(EBADF);
    // A zero-length recv could return 0, which would read as the end of the stream.
    if (buffer.empty()) return -1;
    ssize_t n = ::recv(m_Socket.fd(), buffer.data(), buffer.size(), flags);
    if (n >= 0) return static_cast<int>(n);
    SocketError e = SocketError::FromErrno(errno);
    if (e.IsWouldBlock() || e.code() == EINTR) return -1;
    throw e;
}

int TcpSocket::VX_Receive(std::span<uint8_t> buffer) { return Recv(buffer, 0); }
int TcpSocket::VX_Peek(std::span<uint8_t> buffer) { return Recv(buffer, MSG_PEEK); }

void TcpSocket::VX_Close() {
    m_Connected = false;
    m_Socket.Close();
}

}  // namespace Varnix
