// FolderHttpServer: a small HTTP server in the test process, serving the files of one folder
// on 127.0.0.1 and a free port, for tests of web downloads. It answers GET with the file (or
// 404) and closes each connection; its thread runs from construction until Stop() or
// destruction. Listening before the constructor returns, it never races the test.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace TestSupport {

class FolderHttpServer {
public:
    explicit FolderHttpServer(const std::string& folder) : m_Folder(folder) {
        m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_Listen < 0) return;
        int on = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_Listen, 64) != 0 ||
            getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(m_Listen);
            m_Listen = -1;
            return;
        }
        m_Port = ntohs(addr.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~FolderHttpServer() { Stop(); }
    FolderHttpServer(const FolderHttpServer&) = delete;
    FolderHttpServer& operator=(const FolderHttpServer&) = delete;

    int port() const { return m_Port; }
    // Holds each answer this long once its request is read, as a slow server does.
    void SetDelay(std::chrono::milliseconds delay) { m_DelayMs = static_cast<int>(delay.count()); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    // Closes the port: later requests are refused, as by a server that is down.
    void Stop() {
        m_Stop = true;
        if (m_Thread.joinable()) m_Thread.join();
        if (m_Listen >= 0) ::close(m_Listen);
        m_Listen = -1;
    }

private:
    void Serve() {
        while (!m_Stop) {
            pollfd p{m_Listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(m_Listen, nullptr, nullptr);
            if (c < 0) continue;
            Answer(c);
            ::close(c);
        }
    }
    void Answer(int c) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        if (int ms = m_DelayMs.load(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::istringstream line(request.substr(0, request.find("\r\n")));
        std::string method, target;
        line >> method >> target;
        target = target.substr(0, target.find('?'));
        std::string body, status = "404 Not Found";
        std::filesystem::path file = std::filesystem::path(m_Folder) / target.substr(target.empty() ? 0 : 1);
        if (method == "GET" && target.find("..") == std::string::npos && std::filesystem::is_regular_file(file)) {
            std::ifstream in(file, std::ios::binary);
            body.assign(std::istreambuf_iterator<char>(in), {});
            status = "200 OK";
        }
        std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n";
        std::string all = head + body;
        for (size_t done = 0; done < all.size();) {
            ssize_t n = ::send(c, all.data() + done, all.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    std::string m_Folder;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_DelayMs{0};
    std::thread m_Thread;
};

}  // namespace TestSupport
