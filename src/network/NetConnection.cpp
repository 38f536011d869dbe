#include "network/NetConnection.h"

#include <fmt/format.h>

#include <cstdlib>

#include "core/log/Debugger.h"
#include "core/util/Text.h"
#include "engine/object/Time.h"
#include "network/socket/TcpSocket.h"
#include "network/socket/UdpSocket.h"

namespace Varnix {

const char* ToString(NETCONNECT_STATE state) {
    switch (state) {
        case NETCONNECT_STATE::NONE:
            return "NONE";
        case NETCONNECT_STATE::CLOSED:
            return "CLOSED";
        case NETCONNECT_STATE::TIMEOUT:
            return "TIMEOUT";
        case NETCONNECT_STATE::WAITING:
            return "WAITING";
        case NETCONNECT_STATE::OPENED:
            return "OPENED";
    }
    return "NONE";
}

int64_t TickDistance(int32_t a, int32_t b) {
    auto d = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    return std::llabs(static_cast<int64_t>(d));
}

namespace {

std::vector<std::string> SplitAll(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + sep.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The address of the bare host, or none with the failure's text.
std::optional<IPEndPoint> VX_WrapIPAddress(const std::string& host, int port, AddressFamily family,
                                           std::string& error) {
    try {
        return IPEndPoint::Resolve(host, port, family);
    } catch (const std::exception& e) {
        error = e.what();
        Debugger::VX_Error(std::string("WrapIPAddress error :") + e.what());
        return std::nullopt;
    }
}

}  // namespace

NetConnection::NetConnection(std::string host, int port, int cType) : m_Host(std::move(host)), m_Port(port) {
    m_ProtocalDataHeard.id = HeatProtocalID;
    m_IsUdp = cType != 0;
    m_ReceiveBytes.resize(m_IsUdp ? UdpSocket::kMaxDatagram : kReceiveBytes);
    VX_ParseIPType(cType);
}

NetConnection::~NetConnection() { Dispose(); }

void NetConnection::VX_ParseIPType(int cType) {
    auto makeSocket = [&](AddressFamily f) -> std::unique_ptr<ISocket> {
        if (m_IsUdp) return std::make_unique<UdpSocket>(f);
        return std::make_unique<TcpSocket>(f);
    };
    try {
        std::vector<std::string> parts = SplitAll(m_Host + "&&ipv4", "&&");
        if (parts.size() >= 2 && parts[1] == "ipv6") {
            m_Family = AddressFamily::InterNetworkV6;
            m_BareHost = Text::Trim(parts[0]);
        } else {
            m_Family = AddressFamily::InterNetwork;
            m_BareHost = m_Host;
        }
        m_HostPort = fmt::format("{0}:{1}", m_BareHost, m_Port);
        m_Socket = makeSocket(m_Family);
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        m_Family = AddressFamily::InterNetwork;
        m_BareHost = m_Host;
        m_HostPort = fmt::format("{0}:{1}", m_BareHost, m_Port);
        try {
            m_Socket = makeSocket(m_Family);
        } catch (const std::exception& again) {
            Debugger::VX_Exception(again);  // no socket: the connect fails and closes
        }
    }
}

bool NetConnection::VX_Connect(bool block) {
    std::string error;
    std::optional<IPEndPoint> address;
    if (m_Port < 0 || m_Port > 65535)
        error = fmt::format("port {0} is out of range", m_Port);
    else if (!m_Socket)
        error = "no socket";
    else
        address = VX_WrapIPAddress(m_BareHost, m_Port, m_Family, error);
    if (!address) {
        Debugger::VX_Error(fmt::format("IPAddress Invalid:  IP <{0}>  port<{1}>  | error: {2}", m_Host, m_Port, error));
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        return false;
    }
    m_LastExecTime = Pellor::Time::TickCount();
    VX_ChangeConnectState(NETCONNECT_STATE::WAITING, true);
    try {
        m_Socket->VX_Connect(*address, block);
        return true;
    } catch (const SocketError& e) {
        if (e.IsWouldBlock() || e.IsInProgress()) return true;  // under way
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        Debugger::VX_Error(fmt::format("Connect Failed : IP<{0}>  Port<{1}>", m_Host, m_Port));
        Debugger::VX_Exception(e);
        return false;
    } catch (const std::exception& e) {
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        Debugger::VX_Error(fmt::format("Connect Failed : IP<{0}>  Port<{1}>", m_Host, m_Port));
        Debugger::VX_Exception(e);
        return false;
    }
}

void NetConnection::VX_ChangeConnectState(NETCONNECT_STATE state, bool notifyState) {
    if (state == m_State) return;
    Debugger::VX_Log(fmt::format("NetConnect State Change: {0} -> {1}", ToString(m_State), ToString(state)));
    m_State = state;
    if (notifyState && m_OnConnectState) {
        DelegateConnectState callback = m_OnConnectState;
        callback(m_Host, m_Port, state);
    }
}

bool NetConnection::VX_CheckIfConnectTimeOut() const {
    return TickDistance(Pellor::Time::TickCount(), m_LastExecTime) > m_ConnectTimeOut;
}

bool NetConnection::VX_CheckReceiveZero() {
    try {
        // A peek: the byte stays first in the stream for the packet reader.
        return m_Socket->VX_Peek(m_TempCheckBuff) == 0;
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        return true;
    }
}

NETCONNECT_STATE NetConnection::VX_CheckConnectState() {
    if (!m_Socket) {
        // Disposed, or never given a socket: nothing more can happen to it.
        if (m_State != NETCONNECT_STATE::CLOSED && m_State != NETCONNECT_STATE::TIMEOUT)
            VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        return m_State;
    }
    if (m_State == NETCONNECT_STATE::OPENED) {
        if (!m_Socket->VX_Poll(SelectMode::SelectWrite) && m_Socket->VX_Poll(SelectMode::SelectError))
            VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
    } else if (m_State == NETCONNECT_STATE::WAITING) {
        if (VX_CheckIfConnectTimeOut()) {
            VX_ChangeConnectState(NETCONNECT_STATE::TIMEOUT, true);
        } else if (m_Socket->VX_Poll(SelectMode::SelectError)) {
            VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        } else if (m_Socket->VX_Poll(SelectMode::SelectWrite)) {
            if (!m_Socket->VX_Poll(SelectMode::SelectRead))
                VX_ChangeConnectState(NETCONNECT_STATE::OPENED, true);
            else
                VX_ChangeConnectState(VX_CheckReceiveZero() ? NETCONNECT_STATE::CLOSED : NETCONNECT_STATE::OPENED,
                                      true);
        }
    }
    return m_State;
}

void NetConnection::VX_Polling() {
    if (VX_CheckConnectState() != NETCONNECT_STATE::OPENED) return;
    VX_PollReadBuffer();
    VX_PollWriteBuffer();
    VX_PollHeadBeat();
}

void NetConnection::VX_ReceiveBuffer(CBytesBuffer& buffer) {
    if (m_State != NETCONNECT_STATE::OPENED || !m_Socket->VX_Poll(SelectMode::SelectRead)) return;
    int n;
    try {
        n = m_Socket->VX_Receive(m_ReceiveBytes);
    } catch (const std::exception& e) {
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        Debugger::VX_Error(fmt::format("SocketException At HostPort:  {0}", m_HostPort));
        Debugger::VX_Exception(e);
        return;
    }
    if (n < 0) return;  // nothing to take, or a datagram that is not ours
    if (n == 0) {
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        Debugger::VX_Error(fmt::format("Socket readable size is zero,check if socket is break| {0}", m_HostPort));
        return;
    }
    try {
        buffer.VX_write(std::string_view(reinterpret_cast<const char*>(m_ReceiveBytes.data()), static_cast<size_t>(n)));
    } catch (const std::exception& e) {
        // A peer that never completes a packet cannot make the buffer grow without end.
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        Debugger::VX_Error(fmt::format("Socket read buffer cannot grow| {0}", m_HostPort));
        Debugger::VX_Exception(e);
    }
}

int NetConnection::NextDatagramLength() const {
    int held = m_WriteBuffer.DataSize();
    int length = 0;
    while (held - length >= ProtocalData::HEAD_SIZE) {
        uint8_t sizeField[4];
        uint8_t* out = sizeField;
        for (std::span<const uint8_t> part : m_WriteBuffer.Peek(length + 14, 4))
            for (uint8_t b : part) *out++ = b;
        uint32_t body = (uint32_t{sizeField[0]} << 24) | (uint32_t{sizeField[1]} << 16) |
                        (uint32_t{sizeField[2]} << 8) | uint32_t{sizeField[3]};
        int64_t packet = ProtocalData::HEAD_SIZE + static_cast<int64_t>(body);
        if (length > 0 && length + packet > kMaxSendDatagram) break;
        if (length + packet > held) break;
        length += static_cast<int>(packet);
    }
    // What this client wrote is always whole packets; anything else goes as it is.
    return length > 0 ? length : held;
}

void NetConnection::CloseOnSendError(const std::exception& e) {
    VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
    Debugger::VX_Error(fmt::format("Socket send failed,check if socket is break| {0}", m_HostPort));
    Debugger::VX_Exception(e);
}

void NetConnection::VX_PollWriteBuffer() {
    if (m_WriteBuffer.DataSize() == 0) return;
    if (m_State != NETCONNECT_STATE::OPENED) {
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        Debugger::VX_Error(fmt::format("Socket writable failed,check if socket is break| {0}", m_HostPort));
        return;
    }
    if (!m_Socket->VX_Poll(SelectMode::SelectWrite)) {
        // A full send queue is only a wait; a broken socket is the end.
        if (m_Socket->VX_Poll(SelectMode::SelectError)) {
            VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
            Debugger::VX_Error(fmt::format("Socket writable failed,check if socket is break| {0}", m_HostPort));
        }
        return;
    }
    VX_SendBuffer(m_WriteBuffer);
}

void NetConnection::VX_SendBuffer(CBytesBuffer& buffer) {
    // A datagram connection sends one whole packet per datagram.
    int length = m_IsUdp && &buffer == &m_WriteBuffer ? NextDatagramLength() : buffer.DataSize();
    try {
        std::span<const uint8_t> bytes = buffer.Buffer();
        int sent = m_Socket->VX_Send(bytes.data(), length);
        if (sent > 0) buffer.VX_popBytes(sent);
    } catch (const std::exception& e) {
        CloseOnSendError(e);
    }
}

void NetConnection::VX_PollReadBuffer() { VX_ReceiveBuffer(m_ReadBuffer); }

void NetConnection::VX_PollHeadBeat() {
    int32_t now = Pellor::Time::TickCount();
    if (m_HeadBeatSent && TickDistance(now, m_HeadTimeStamp) <= HeatInteral) return;
    m_HeadBeatSent = true;
    m_HeadTimeStamp = now;
    VX_Send(&m_ProtocalDataHeard);
}

bool NetConnection::VX_Send(ProtocalData* packet) {
    if (!packet) return false;
    try {
        return packet->VX_Write(&m_WriteBuffer);
    } catch (const std::exception& e) {
        VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, true);
        Debugger::VX_Error(fmt::format("Socket write buffer cannot grow| {0}", m_HostPort));
        Debugger::VX_Exception(e);
        return false;
    }
}

void NetConnection::VX_Close(bool notifyState) {
    VX_RawClose();
    VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, notifyState);
}

void NetConnection::VX_RawClose() {
    if (!m_Socket) return;
    try {
        m_Socket->VX_Close();
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
}

void NetConnection::Dispose() {
    VX_RawClose();
    m_OnConnectState = nullptr;
    m_Socket.reset();
}

}  // namespace Varnix
