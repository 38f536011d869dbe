// ISocket: the transport under one connection, TCP or UDP, with the socket error it
// raises. Owned by its NetConnection (or by the console's UDP log writer); used by one
// thread at a time, under the connection-list lock.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "network/socket/IPEndPoint.h"

namespace Varnix {

enum class SelectMode { SelectRead = 0, SelectWrite = 1, SelectError = 2 };

// A failure of the socket layer, with the system's error number (or the resolver's code).
class SocketError : public std::runtime_error {
public:
    SocketError(int code, const std::string& message) : std::runtime_error(message), m_Code(code) {}
    // From errno, with its text.
    static SocketError FromErrno(int code);
    int code() const { return m_Code; }
    // A non-blocking call that could not finish at once: the connect is under way.
    bool IsWouldBlock() const;
    bool IsInProgress() const;

private:
    int m_Code;
};

class ISocket {
public:
    virtual ~ISocket() = default;
    // Sets the blocking mode, then connects (TCP) or records the end point (UDP).
    // A non-blocking TCP connect that is under way throws a would-block or in-progress error.
    virtual void VX_Connect(const IPEndPoint& remoteEP, bool blocking) = 0;
    // Readiness, waiting 1 microsecond. The error mode also asks the socket's pending error,
    // since a refused connect polls as writable.
    virtual bool VX_Poll(SelectMode mode) = 0;
    // Bytes taken; 0 when the socket would block (try again later). Throws for other errors.
    virtual int VX_Send(const uint8_t* buffer, int size) = 0;
    // Bytes received (at most the span's length); 0 when the peer has closed the stream;
    // -1 when nothing was there to take (or a datagram was ignored). Throws for errors.
    virtual int VX_Receive(std::span<uint8_t> buffer) = 0;
    virtual void VX_Close() = 0;
    // Looks at received bytes without taking them: the connect probe. As VX_Receive.
    virtual int VX_Peek(std::span<uint8_t> buffer) = 0;
};

}  // namespace Varnix
