// NetConnection: one client connection to a game server over TCP or UDP: its socket, its
// read and write buffers, its state machine with connect time-out, and its heartbeat.
// Named by the host text exactly as the script gave it (a "&&ipv6" suffix asks for IPv6)
// and its port. Owned by NetworkSystem and touched only under its connection-list lock;
// state changes are announced on the thread that makes them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codec/CBytesBuffer.h"
#include "network/ProtocalData.h"
#include "network/socket/ISocket.h"

namespace Varnix {

enum class NETCONNECT_STATE : int { NONE = 0, CLOSED = -1, TIMEOUT = -2, WAITING = 2, OPENED = 3 };
const char* ToString(NETCONNECT_STATE state);

enum class ConnectType : int { TCP = 0, UDP = 1 };

using DelegateConnectState = std::function<void(const std::string& ip, int port, NETCONNECT_STATE state)>;

// Milliseconds between two readings of the signed 32-bit tick, across its wrap.
int64_t TickDistance(int32_t a, int32_t b);

class NetConnection {
public:
    static constexpr int HeatInteral = 10000;
    static constexpr int32_t HeatProtocalID = 10001000;
    // One TCP receive takes at most this much; a datagram is always taken whole.
    static constexpr int kReceiveBytes = 4096;
    // The largest datagram the connection sends: whole packets up to this size.
    static constexpr int kMaxSendDatagram = 65507;

    NetConnection(std::string host, int port, int cType);
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Resolves the host and starts connecting; false when it failed at once (the state is
    // then CLOSED and was announced).
    bool VX_Connect(bool block);
    // One pass: the state check, then, while OPENED, one receive, one send and the heartbeat.
    void VX_Polling();
    NETCONNECT_STATE VX_CheckConnectState();
    bool VX_CheckCanReceive(int minPDSize) const { return m_ReadBuffer.DataSize() >= minPDSize; }
    // Appends the packet to the write buffer; false (and the connection closed) when the
    // buffer cannot take it.
    bool VX_Send(ProtocalData* packet);
    bool VX_Receive(ProtocalData* outData) { return outData && outData->VX_Read(&m_ReadBuffer); }
    void VX_Close(bool notifyState);
    // Closes the socket; a failure is logged and ignored.
    void VX_RawClose();
    void VX_ChangeConnectState(NETCONNECT_STATE state, bool notifyState);
    void Dispose();

    NETCONNECT_STATE connectState() const { return m_State; }
    const std::string& host() const { return m_Host; }
    int port() const { return m_Port; }
    const std::string& hostPort() const { return m_HostPort; }
    int readBufferSize() const { return m_ReadBuffer.DataSize(); }
    int writeBufferSize() const { return m_WriteBuffer.DataSize(); }
    int timeOut() const { return m_ConnectTimeOut; }
    void setTimeOut(int ms) { m_ConnectTimeOut = ms; }
    void setOnConnectStateChange(DelegateConnectState callback) { m_OnConnectState = std::move(callback); }
    bool isUdp() const { return m_IsUdp; }
    AddressFamily family() const { return m_Family; }

private:
    void VX_ParseIPType(int cType);
    bool VX_CheckIfConnectTimeOut() const;
    // True when the peer closed at once (the probe found the stream ended or failed).
    bool VX_CheckReceiveZero();
    void VX_ReceiveBuffer(CBytesBuffer& buffer);
    // Receives into the read buffer.
    void VX_PollReadBuffer();
    void VX_PollWriteBuffer();
    // Sends what the socket takes of the buffer and drops that from it.
    void VX_SendBuffer(CBytesBuffer& buffer);
    void VX_PollHeadBeat();
    // Bytes of the write buffer that the next datagram carries: whole packets only.
    int NextDatagramLength() const;
    void CloseOnSendError(const std::exception& e);

    std::unique_ptr<ISocket> m_Socket;
    CBytesBuffer m_ReadBuffer{256};
    CBytesBuffer m_WriteBuffer{256};
    NETCONNECT_STATE m_State = NETCONNECT_STATE::NONE;
    DelegateConnectState m_OnConnectState;
    int32_t m_LastExecTime = 0;
    int m_ConnectTimeOut = 5000;
    std::string m_Host;
    int m_Port = 0;
    std::string m_HostPort;
    std::string m_BareHost;
    AddressFamily m_Family = AddressFamily::InterNetwork;
    bool m_IsUdp = false;
    ProtocalData m_ProtocalDataHeard;
    int32_t m_HeadTimeStamp = 0;
    // The first heartbeat goes in the first open pass, whatever the tick reads then.
    bool m_HeadBeatSent = false;
    std::vector<uint8_t> m_ReceiveBytes;
    std::array<uint8_t, 1> m_TempCheckBuff{};
};

}  // namespace Varnix
