// LoopbackPeer: the server side of the connection tests, on 127.0.0.1 or ::1 and a free
// port, TCP or UDP; it never reaches any other address. It records every byte it receives
// (from its one accepted client, or from whoever sends it datagrams) and sends what the
// test asks for.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// The constructor starts one thread, which accepts and receives in Run, while the test calls the
// public methods. m_Mutex guards the client list, the received bytes and the peer address. m_Stop,
// m_Datagrams and m_PeerLen are atomic because they are also read without the lock.
class LoopbackPeer {
public:
    LoopbackPeer(bool udp, bool ipv6) : m_Udp(udp), m_V6(ipv6) {
        m_Fd = ::socket(ipv6 ? AF_INET6 : AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
        if (m_Fd < 0) throw std::runtime_error("socket");
        int one = 1;
        ::setsockopt(m_Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Zeroed, so the port is 0 and bind picks a free one; getsockname then reads it back into
        // this same storage.
        sockaddr_storage ss{};
        socklen_t len;
        if (ipv6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof(sockaddr_in6);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&ss);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof(sockaddr_in);
        }
        if (::bind(m_Fd, reinterpret_cast<sockaddr*>(&ss), len) != 0) throw std::runtime_error("bind");
        ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&ss), &len);
        m_Port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                            : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
        // Listening starts before the thread does, so a client can connect as soon as the
        // constructor returns; the connection waits in the backlog until Run accepts it.
        if (!udp) ::listen(m_Fd, 128);
        m_Thread = std::thread([this] { Run(); });
    }

    ~LoopbackPeer() {
        m_Stop = true;
        // Join before closing anything, so that Run can't poll or read a closed descriptor. It
        // sees m_Stop after at most one 5 ms poll and the pass that follows.
        m_Thread.join();
        std::lock_guard lock(m_Mutex);
        for (int c : m_Clients) ::close(c);
        ::close(m_Fd);
    }

    int port() const { return m_Port; }
    // The tests hand this text to VX_AddConnection unchanged. The suffix matters:
    // NetworkSystemTest expects a bare "::1" to fail.
    std::string host() const { return m_V6 ? "::1&&ipv6" : "127.0.0.1"; }

    std::string Received() {
        std::lock_guard lock(m_Mutex);
        return m_Received;
    }
    size_t clientCount() {
        std::lock_guard lock(m_Mutex);
        return m_Clients.size();
    }
    int datagramCount() const { return m_Datagrams.load(); }

    // To the first accepted client (TCP), or as one datagram to the last sender (UDP).
    void Send(const std::string& bytes) {
        std::lock_guard lock(m_Mutex);
        if (m_Udp) {
            ::sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&m_Peer), m_PeerLen);
            return;
        }
        if (m_Clients.empty()) return;
        size_t done = 0;
        // One send may take only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL
        // turns a write to a closed client into an error return; SIGPIPE would end the whole test
        // process.
        while (done < bytes.size()) {
            ssize_t n = ::send(m_Clients[0], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    // One datagram to the last sender, from a socket other than the server's.
    void SendFromStranger(const std::string& bytes) {
        std::lock_guard lock(m_Mutex);
        // A fresh unbound socket gets its own port, so the datagram differs from the server's only
        // in its source port.
        int fd = ::socket(m_V6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&m_Peer), m_PeerLen);
        ::close(fd);
    }
    // Ends the TCP client's stream; with reset, aborts it (the client's sends then fail).
    void CloseClient(bool reset = false) {
        std::lock_guard lock(m_Mutex);
        if (m_Clients.empty()) return;
        if (reset) {
            // Linger on with a time of zero makes close send a reset instead of a normal end of
            // stream.
            linger l{1, 0};
            ::setsockopt(m_Clients[0], SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(m_Clients[0]);
        // Erased as well as closed, so that Run leaves the descriptor alone and Send never writes
        // to it.
        m_Clients.erase(m_Clients.begin());
    }
    // For UDP, a client is there once its first datagram has arrived. The wait is ms / 5 checks,
    // 600 for the default.
    bool WaitForClient(int ms = 3000) {
        for (int i = 0; i < ms / 5; ++i) {
            if (clientCount() > 0 || (m_Udp && m_PeerLen != 0)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Counts from construction, not from the last wait: a test with earlier traffic must add the
    // bytes already received to n.
    bool WaitForBytes(size_t n, int ms = 5000) {
        for (int i = 0; i < ms / 5; ++i) {
            if (Received().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    void Run() {
        // Larger than the biggest UDP payload, so no datagram is truncated.
        char buf[70000];
        while (!m_Stop) {
            std::vector<pollfd> fds;
            {
                // The descriptors are copied under the lock, and poll then waits without it, so
                // Send and the getters aren't held up by an idle server.
                std::lock_guard lock(m_Mutex);
                fds.push_back({m_Fd, POLLIN, 0});
                for (int c : m_Clients) fds.push_back({c, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 5) <= 0) continue;
            std::lock_guard lock(m_Mutex);
            if (fds[0].revents & POLLIN) {
                if (m_Udp) {
                    sockaddr_storage from{};
                    socklen_t len = sizeof from;
                    ssize_t n = ::recvfrom(m_Fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
                    // An empty datagram gives 0 and still counts: it sets the peer and raises
                    // m_Datagrams, but adds no bytes.
                    if (n >= 0) {
                        m_Received.append(buf, static_cast<size_t>(n));
                        m_Peer = from;
                        m_PeerLen = len;
                        ++m_Datagrams;
                    }
                } else {
                    int c = ::accept(m_Fd, nullptr, nullptr);
                    if (c >= 0) m_Clients.push_back(c);
                }
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                // CloseClient may have closed this descriptor between the copy and this lock, so
                // only those still listed are read.
                if (std::find(m_Clients.begin(), m_Clients.end(), fds[i].fd) == m_Clients.end()) continue;
                // MSG_DONTWAIT keeps recv from blocking while the mutex is held.
                ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0) {
                    m_Received.append(buf, static_cast<size_t>(n));
                } else if (n == 0) {
                    ::close(fds[i].fd);
                    m_Clients.erase(std::find(m_Clients.begin(), m_Clients.end(), fds[i].fd));
                }
            }
        }
    }

    bool m_Udp, m_V6;
    int m_Fd = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Datagrams{0};
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<int> m_Clients;
    std::string m_Received;
    sockaddr_storage m_Peer{};
    // Zero until the first datagram arrives.
    std::atomic<socklen_t> m_PeerLen{0};
};

}  // namespace TestSupport
