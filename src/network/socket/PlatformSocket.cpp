/*
 * One descriptor is opened in the constructor, polled, switched between blocking modes and closed
 * here. A negative m_Fd means closed: SetBlocking and Poll then throw EBADF, while Close does
 * nothing. System failures are raised as SocketError carrying errno, which callers can test for a
 * connect still under way.
 */
#include "network/socket/PlatformSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Varnix {

SocketError SocketError::FromErrno(int code) { return SocketError(code, std::strerror(code)); }
bool SocketError::IsWouldBlock() const { return m_Code == EWOULDBLOCK || m_Code == EAGAIN; }
bool SocketError::IsInProgress() const { return m_Code == EINPROGRESS || m_Code == EALREADY; }

PlatformSocket::PlatformSocket(AddressFamily family, Kind kind) : m_Family(family) {
    int domain = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
    // SOCK_CLOEXEC keeps the descriptor from leaking into a program started by exec.
    int type = (kind == Kind::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC;
    m_Fd = ::socket(domain, type, 0);
    if (m_Fd < 0) throw SocketError::FromErrno(errno);
}

PlatformSocket::~PlatformSocket() {
    try {
        Close();
    } catch (...) {
        // The descriptor is released whatever close reports; nothing is left to do.
    }
}

void PlatformSocket::SetBlocking(bool blocking) {
    if (m_Fd < 0) throw SocketError::FromErrno(EBADF);
    // The current flags are read first so that only O_NONBLOCK changes.
    int flags = ::fcntl(m_Fd, F_GETFL, 0);
    if (flags < 0) throw SocketError::FromErrno(errno);
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (::fcntl(m_Fd, F_SETFL, flags) < 0) throw SocketError::FromErrno(errno);
}

bool PlatformSocket::Poll(SelectMode mode) {
    if (m_Fd < 0) throw SocketError::FromErrno(EBADF);
    pollfd p{};
    p.fd = m_Fd;
    p.events = mode == SelectMode::SelectRead ? POLLIN : mode == SelectMode::SelectWrite ? POLLOUT : 0;
    timespec wait{0, 1000};  // 1 microsecond: a pass never blocks on a socket
    int n = ::ppoll(&p, 1, &wait, nullptr);
    if (n < 0) {
        // An interrupted wait counts as not ready, so the caller simply polls again.
        if (errno == EINTR) return false;
        throw SocketError::FromErrno(errno);
    }
    switch (mode) {
        case SelectMode::SelectRead:
            // As a select would: a closed or broken stream is readable, its read tells why.
            return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        case SelectMode::SelectWrite:
            return (p.revents & POLLOUT) != 0;
        case SelectMode::SelectError: {
            if (p.revents & POLLERR) return true;
            int err = 0;
            socklen_t len = sizeof err;
            // Reading SO_ERROR also clears it, so a pending error found here may not show up in
            // the next poll.
            if (::getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return true;
            return err != 0;
        }
    }
    return false;
}

void PlatformSocket::Close() {
    if (m_Fd < 0) return;
    int fd = m_Fd;
    // The field is cleared before the close, so a repeated Close cannot hit a descriptor number
    // the system has since reused.
    m_Fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw SocketError::FromErrno(errno);
}

}  // namespace Varnix
