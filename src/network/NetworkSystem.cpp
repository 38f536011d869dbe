/*
 * Serves game-server connections from a background thread while the main thread opens, closes and
 * feeds them, both sides meeting under m_ConnectionLock. A send fills one shared packet record and
 * hands it to the connection; received bytes are cut into pooled records that wait under
 * m_PacketLock until the main thread collects them. The thread repeats pause, connection pass and
 * HTTP step until the run flag drops. Removing a connection always goes with an update of the
 * atomic count, because a pass is skipped when that count is zero.
 */
#include "network/NetworkSystem.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "engine/device/Device.h"

namespace Varnix {

// The HTTP client exists before any thread can start, because VX_UpdateHttpLoop uses the pointer
// without a null check.
NetworkSystem::NetworkSystem() : m_WebRequest(std::make_unique<WebRequest>()) {}

// The caller must hold m_ConnectionLock and keep it while using the result: the network thread
// erases ended connections, which destroys the object behind the pointer.
NetConnection* NetworkSystem::VX_GetConnection(const std::string& host, int port) {
    for (auto& c : m_ListConnections)
        if (c->host() == host && c->port() == port) return c.get();
    return nullptr;
}

bool NetworkSystem::VX_AddConnection(const std::string& host, int port, int timeout, int connectType) {
    std::lock_guard lock(m_ConnectionLock);
    for (auto& c : m_ListConnections) {
        if (c->host() != host || c->port() != port) continue;
        switch (c->connectState()) {
            case NETCONNECT_STATE::WAITING:
                Debugger::VX_Error(fmt::format("Connection<{0}:{1}> is already waiting for connection!", host, port));
                return false;
            case NETCONNECT_STATE::OPENED:
                Debugger::VX_Error(fmt::format("Connection<{0}:{1}> has already connected!", host, port));
                return false;
            case NETCONNECT_STATE::CLOSED:
            case NETCONNECT_STATE::NONE:
                // The next pass removes it; a call after that makes a new one.
                c->Dispose();
                return false;
            case NETCONNECT_STATE::TIMEOUT:
                // This break leaves only the switch, so the scan goes on and a timed-out entry
                // does not block a new attempt to the same host and port. The old entry stays
                // until a serving pass erases it.
                break;
        }
    }
    auto connection = std::make_unique<NetConnection>(host, port, connectType);
    // The callback and the time-out must be in place before VX_Connect, which can fail at once and
    // announce that through the callback.
    connection->setOnConnectStateChange(&NetworkSystem::VX_OnConnectionStateChange);
    connection->setTimeOut(timeout);
    // Taken before the move empties the unique_ptr. It stays valid when the vector grows, since
    // only the owning pointers are relocated, and the lock keeps the network thread from erasing
    // it.
    NetConnection* c = connection.get();
    m_ListConnections.push_back(std::move(connection));
    m_ConnectionCount.store(static_cast<int>(m_ListConnections.size()));
    c->VX_Connect(false);
    return true;
}

void NetworkSystem::VX_CloseConnection(const std::string& host, int port, bool notifyState) {
    std::lock_guard lock(m_ConnectionLock);
    for (auto it = m_ListConnections.begin(); it != m_ListConnections.end(); ++it) {
        if ((*it)->host() != host || (*it)->port() != port) continue;
        (*it)->VX_Close(notifyState);
        (*it)->Dispose();
        m_ListConnections.erase(it);
        // The erase has invalidated the iterator, so the loop must end here; one call removes one
        // entry.
        break;
    }
    m_ConnectionCount.store(static_cast<int>(m_ListConnections.size()));
}

void NetworkSystem::VX_CloseAllConnection(bool notifyState) {
    std::lock_guard lock(m_ConnectionLock);
    for (auto& c : m_ListConnections) {
        c->VX_Close(notifyState);
        c->Dispose();
    }
    m_ListConnections.clear();
    m_ConnectionCount.store(0);
}

bool NetworkSystem::VX_CheckNetConnected(const std::string& host, int port) {
    std::lock_guard lock(m_ConnectionLock);
    NetConnection* c = VX_GetConnection(host, port);
    // False covers an unknown address as well as a connection that is still connecting or has
    // ended.
    return c && c->connectState() == NETCONNECT_STATE::OPENED;
}

void NetworkSystem::VX_SendMessage(const std::string& host, int port, int protocol, int corcode,
                                   std::span<const uint8_t> buffer, int size) {
    std::lock_guard lock(m_ConnectionLock);
    NetConnection* c = VX_GetConnection(host, port);
    if (!c) {
        Debugger::VX_Error(fmt::format("Send Net Message Error: connection<{0}:{1}> is not Exist | protocol<{2:x}>",
                                       host, port, static_cast<uint32_t>(protocol)));
        return;
    }
    if (c->connectState() != NETCONNECT_STATE::OPENED) {
        Debugger::VX_Error(fmt::format("Send Net Message Error: connection<{0}:{1}> is not connected | protocol<{2:x}>",
                                       host, port, static_cast<uint32_t>(protocol)));
        return;
    }
    // Keeps the length inside the span: with a 40-byte buffer, 100 becomes 40 and -5 becomes 0.
    size = std::clamp(size, 0, static_cast<int>(buffer.size()));
    // The one send record is reused for every message and guarded by m_ConnectionLock. The reset
    // also brings retCode back to 0, which nothing below sets.
    m_ProtoDataCache.VX_Reset();
    m_ProtoDataCache.VX_SetID(protocol);
    m_ProtoDataCache.VX_SetCorCode(corcode);
    // An empty span may have a null data(), which VX_SetBodyBuffer refuses. A real address with
    // length 0 is accepted and gives a packet with a header and no body.
    static const uint8_t kNone = 0;
    m_ProtoDataCache.VX_SetBodyBuffer(buffer.empty() ? &kNone : buffer.data(), size);
    if (c->VX_Send(&m_ProtoDataCache))
        Debugger::VX_TrackNetProtol(m_ProtoDataCache.id, m_ProtoDataCache.size, m_ProtoDataCache.corCode, 0);
}

void NetworkSystem::VX_ReceiveProtocalDatas(std::vector<ProtocalData*>* inList) {
    if (!inList) return;
    std::lock_guard lock(m_PacketLock);
    // With nothing waiting, the list is left as the caller passed it, because the clear comes
    // later; old entries in it are not new packets.
    if (m_ListProtocalDatas.empty()) return;
    inList->clear();
    inList->insert(inList->end(), m_ListProtocalDatas.begin(), m_ListProtocalDatas.end());
    m_ListProtocalDatas.clear();
}

int NetworkSystem::connectCount() { return m_ConnectionCount.load(); }

int NetworkSystem::protocalDataCount() {
    std::lock_guard lock(m_PacketLock);
    return static_cast<int>(m_ListProtocalDatas.size());
}

// Runs on the thread that changed the state, often with m_ConnectionLock held. That mutex is not
// recursive, so nothing here may call back into a method that takes it.
void NetworkSystem::VX_OnConnectionStateChange(const std::string& ip, int port, NETCONNECT_STATE state) {
    MessageSystem::VX_GetInstance()->VX_Post(DefineEvent::E_NET_CONNECT_STATE,
                                             Pellor::ValueList{ip, port, static_cast<int>(state)});
}

void NetworkSystem::VX_ParsePackets(NetConnection& connection) {
    // Each success removes at least the 18 header bytes, so the loop ends. With 50 bytes holding a
    // packet with a 12-byte body and the start of one with a 10-byte body, the first takes 30; the
    // remaining 20 pass this test but fall short of 28, so they stay for a later pass.
    while (connection.VX_CheckCanReceive(ProtocalData::HEAD_SIZE)) {
        ProtocalData* record = ProtocalData::VX_Acquire();
        if (!connection.VX_Receive(record)) {
            // A failed read may already have filled in header fields; the release resets them
            // before the record is pooled again.
            record->VX_Release();
            return;
        }
        // Taken after VX_Acquire has let go of the pool's lock, so the two are not nested.
        std::lock_guard packets(m_PacketLock);
        m_ListProtocalDatas.push_back(record);
        // Still under m_PacketLock: once it is free, the main thread may take the record and
        // release it, and these fields could no longer be read.
        Debugger::VX_TrackNetProtol(record->id, record->size, record->corCode, 1);
    }
}

void NetworkSystem::VX_ServeConnections() {
    if (m_ConnectionCount.load() == 0) return;
    // Held for the whole pass, so main-thread calls on connections wait for it and the reference c
    // cannot be destroyed from outside.
    std::lock_guard lock(m_ConnectionLock);
    for (size_t i = 0; i < m_ListConnections.size();) {
        NetConnection& c = *m_ListConnections[i];
        // One connection's failure ends that connection, never the pass for the others.
        try {
            c.VX_Polling();
        } catch (const std::exception& e) {
            Debugger::VX_Exception(e);
            c.VX_Close(true);
        }
        try {
            // Whole packets that came before a close are still delivered.
            VX_ParsePackets(c);
        } catch (const std::exception& e) {
            Debugger::VX_Exception(e);
        }
        NETCONNECT_STATE s = c.connectState();
        if (s == NETCONNECT_STATE::CLOSED || s == NETCONNECT_STATE::TIMEOUT) {
            c.Dispose();
            m_ListConnections.erase(m_ListConnections.begin() + static_cast<std::ptrdiff_t>(i));
            m_ConnectionCount.store(static_cast<int>(m_ListConnections.size()));
            // The index stays put because the erase moved the next entry into this slot: after
            // removing entry 1 of three, the former entry 2 is served next at index 1.
            continue;
        }
        ++i;
    }
}

void NetworkSystem::VX_ThreadUpdateLoop() {
    while (m_RunFlag.load()) {
        {
            std::unique_lock lock(m_PauseMutex);
            // The predicate ignores spurious wake-ups and catches a stop made before the wait. The
            // interval is a pause after the work, not a fixed period, and a stop during it still
            // lets one more pass run before the loop ends.
            m_Pause.wait_for(lock, std::chrono::milliseconds(ThreadSleepRate), [this] { return !m_RunFlag.load(); });
        }
        m_TickCount.fetch_add(1);
        // An exception leaving a thread function terminates the process, so both steps catch
        // everything; separate blocks let the HTTP step run even when the connection pass fails.
        try {
            VX_ServeConnections();
        } catch (...) {
            Debugger::VX_Exception();
        }
        try {
            VX_UpdateHttpLoop();
        } catch (...) {
            Debugger::VX_Exception();
        }
    }
}

void NetworkSystem::VX_Start() {
    if (m_NetThread.joinable()) return;
    // Set before the thread exists, or its loop could see false and end at once.
    m_RunFlag.store(true);
    m_NetThread = std::thread([this] { VX_ThreadUpdateLoop(); });
}

void NetworkSystem::VX_Stop() {
    {
        // Changing the flag under the pause mutex keeps the notification from falling between the
        // thread's predicate check and its sleep, where it would be lost.
        std::lock_guard lock(m_PauseMutex);
        m_RunFlag.store(false);
    }
    m_Pause.notify_all();
    if (m_NetThread.joinable() && m_NetThread.get_id() != std::this_thread::get_id()) m_NetThread.join();
    m_NetThread = std::thread();
    {
        // Taken only after the join: the thread needs this lock for its pass, and waiting for it
        // while holding the lock would deadlock.
        std::lock_guard lock(m_ConnectionLock);
        for (auto& c : m_ListConnections) c->Dispose();
        m_ListConnections.clear();
        m_ConnectionCount.store(0);
    }
    m_WebRequest->VX_Clear();
}

void NetworkSystem::OnApplicationQuit() {
    VX_Stop();
    m_WebRequest->VX_Clear();
}

void NetworkSystem::VX_OnReset() {
    {
        // The network thread keeps running through a reset. Connections go first, so no later pass
        // can parse packets from them after the packet list is emptied below.
        std::lock_guard lock(m_ConnectionLock);
        for (auto& c : m_ListConnections) {
            c->VX_RawClose();
            c->VX_ChangeConnectState(NETCONNECT_STATE::CLOSED, false);
            c->Dispose();
        }
        m_ListConnections.clear();
        m_ConnectionCount.store(0);
    }
    m_WebRequest->VX_Clear();
    std::vector<ProtocalData*> dropped;
    {
        std::lock_guard lock(m_PacketLock);
        // The swap keeps m_PacketLock short and lets the records be released outside it, away from
        // the pool's own lock.
        dropped.swap(m_ListProtocalDatas);
    }
    for (ProtocalData* p : dropped) p->VX_Release();
}

void NetworkSystem::VX_HttpGetRequest(const std::string& url, const std::string& headinfo, int timeOut,
                                      DelegateResponse callback) {
    if (m_WebRequest) m_WebRequest->VX_AsynGetRequest(url, headinfo, timeOut, std::move(callback));
}

void NetworkSystem::VX_HttpPostRequest(const std::string& url, const std::string& postData, const std::string& headinfo,
                                       int timeOut, DelegateResponse callback) {
    if (m_WebRequest) m_WebRequest->VX_AsynPostRequest(url, postData, headinfo, timeOut, std::move(callback));
}

void NetworkSystem::VX_HttpUploadFile(const std::string& url, const std::string& filePath, const std::string& headinfo,
                                      int timeOut, DelegateResponse callback) {
    if (m_WebRequest) m_WebRequest->VX_UploadFile(url, filePath, headinfo, timeOut, std::move(callback));
}

// Gives the first IPv4 address in the order the system lists them, or an empty string when there
// is none or the listing fails.
std::string NetworkSystem::VX_GetHostIP() {
    std::string found;
    ifaddrs* list = nullptr;
    try {
        if (getifaddrs(&list) != 0) throw std::runtime_error("the network interfaces cannot be listed");
        for (ifaddrs* a = list; a; a = a->ifa_next) {
            // An interface may have no address at all, so the null test must come before the
            // family is read.
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text)) {
                found = text;
                break;
            }
        }
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
        found.clear();
    }
    if (list) freeifaddrs(list);
    return found;
}

bool NetworkSystem::VX_CheckNetworkReachable() {
    return Pellor::Device::InternetReachability() != Pellor::Reachability::NotReachable;
}

std::string NetworkSystem::ToString() {
    std::string* sb = StrBuilderCache::Acquire(512);
    std::string out;
    {
        std::lock_guard lock(m_ConnectionLock);
        *sb += fmt::format("tickCount={0} \n connectCount={1}", m_TickCount.load(), m_ListConnections.size());
        *sb += "connectInfo:\n";
        // The qualified Varnix::ToString is needed because the plain name would find this member
        // function, which takes no state.
        for (auto& c : m_ListConnections)
            *sb += fmt::format("\tIP:{0} | Port:{1} | State:{2} | R:{3} | W:{4}\n", c->host(), c->port(),
                               Varnix::ToString(c->connectState()), c->readBufferSize(), c->writeBufferSize());
        // Copied out before the builder goes back to the cache, after which its content is no
        // longer ours to read.
        out = *sb;
    }
    StrBuilderCache::Release(sb);
    return out;
}

void NetworkSystem::Describe(Pellor::Class<NetworkSystem>& c) {
    // Scripts reach the network through their network table, not through this class.
    c.Module("Varnix").Implements<IOnAwake, IOnStart, IOnApplicationPause, IOnApplicationQuit, IOnReset>().Hidden();
}
PELLOR_DEFINE_CLASS(NetworkSystem)

}  // namespace Varnix
