// NetworkSystem: manager #4, the owner of every server connection, of the network thread
// that serves them, of the received packets waiting for the main thread, and of the HTTP
// client. Every 10 ms the network thread runs one pass over the connections (state,
// receive, send, heartbeat, packet parsing) and one HTTP step. Public operations are the
// main thread's; connection state changes arrive as message 4 on the bus.
// Lock order: connection list, then packets; the packet pool's lock is taken alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "network/NetConnection.h"
#include "network/ProtocalData.h"
#include "network/WebRequest.h"

namespace Varnix {

class NetworkSystem : public HandleSingleton<NetworkSystem>,
                      public IOnAwake,
                      public IOnStart,
                      public IOnApplicationPause,
                      public IOnApplicationQuit,
                      public IOnReset {
    PELLOR_CLASS(NetworkSystem)
public:
    static constexpr int ThreadSleepRate = 10;

    // True when a new connection was made, also when its connect failed at once (that
    // failure arrives as the state message CLOSED).
    bool VX_AddConnection(const std::string& host, int port, int timeout, int connectType);
    void VX_CloseConnection(const std::string& host, int port, bool notifyState);
    void VX_CloseAllConnection(bool notifyState);
    bool VX_CheckNetConnected(const std::string& host, int port);
    // Queues one packet with the first size bytes of the body on an open connection.
    void VX_SendMessage(const std::string& host, int port, int protocol, int corcode, std::span<const uint8_t> buffer,
                        int size);
    // Moves the waiting received packets into the list; the caller then owns them and
    // gives each back with VX_Release.
    void VX_ReceiveProtocalDatas(std::vector<ProtocalData*>* inList);
    static std::string VX_GetHostIP();
    static bool VX_CheckNetworkReachable();
    void VX_HttpGetRequest(const std::string& url, const std::string& headinfo, int timeOut, DelegateResponse callback);
    void VX_HttpPostRequest(const std::string& url, const std::string& postData, const std::string& headinfo,
                            int timeOut, DelegateResponse callback);
    void VX_HttpUploadFile(const std::string& url, const std::string& filePath, const std::string& headinfo,
                           int timeOut, DelegateResponse callback);
    void VX_Start();
    // Stops the network thread and waits for it, then drops every connection silently.
    void VX_Stop();
    std::string ToString();

    void VX_OnAwake() override { VX_Start(); }
    void VX_OnStart() override {}
    void OnApplicationPause(bool state) override {}
    void OnApplicationQuit() override;
    void VX_OnReset() override;

    int64_t tickCount() const { return m_TickCount.load(); }
    int connectCount();
    int protocalDataCount();
    bool isRunning() const { return m_RunFlag.load(); }
    WebRequest* webRequest() { return m_WebRequest.get(); }

private:
    friend class HandleSingleton<NetworkSystem>;
    NetworkSystem();

    NetConnection* VX_GetConnection(const std::string& host, int port);
    void VX_ThreadUpdateLoop();
    void VX_ServeConnections();
    // Cuts every whole packet out of the connection's read buffer into the packet list.
    void VX_ParsePackets(NetConnection& connection);
    static void VX_OnConnectionStateChange(const std::string& ip, int port, NETCONNECT_STATE state);
    void VX_UpdateHttpLoop() { m_WebRequest->VX_Update(); }

    std::mutex m_ConnectionLock;
    std::vector<std::unique_ptr<NetConnection>> m_ListConnections;
    std::atomic<int> m_ConnectionCount{0};  // read by the thread without the lock
    std::mutex m_PacketLock;
    std::vector<ProtocalData*> m_ListProtocalDatas;
    ProtocalData m_ProtoDataCache;
    std::thread m_NetThread;
    std::atomic<bool> m_RunFlag{false};
    // The thread's pause between passes, which a stop cuts short.
    std::mutex m_PauseMutex;
    std::condition_variable m_Pause;
    std::unique_ptr<WebRequest> m_WebRequest;
    std::atomic<int64_t> m_TickCount{0};
};

}  // namespace Varnix
