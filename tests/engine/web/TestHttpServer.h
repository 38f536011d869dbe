// TestHttpServer: a tiny HTTP/1.1 server on 127.0.0.1 and a free port, for the web
// tests only; it never reaches any other address. One thread per connection, one request
// per connection. Routes:
//   /hello             200 "hello"
//   /missing           404
//   /redirect          302 to /hello
//   /loop              302 to itself
//   /to-file           302 to a file:// URL (which must not be followed)
//   /slow              waits up to 5 s (or until the server stops), then 200
//   /echo              200, the request's method, Range and X-Test headers and body
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// Accepts loopback connections on one thread and hands each socket to a worker, which reads a
// request, picks a canned reply by path and closes the socket. The constructor returns with the
// port known and the socket listening, so a URL can be used at once. Destruction raises the stop
// flag, which also cuts a waiting reply short, then joins the acceptor before the workers. The
// request counter and the stop flag are atomics shared by these threads.
class TestHttpServer {
public:
    TestHttpServer() {
        m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_Listen < 0) throw std::runtime_error("socket");
        int one = 1;
        ::setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; the bound address is read back below to learn
        // which.
        addr.sin_port = 0;
        if (::bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
        socklen_t len = sizeof addr;
        ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_Port = ntohs(addr.sin_port);
        ::listen(m_Listen, 64);
        // Started last, because the loop uses the listening socket at once.
        m_Acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~TestHttpServer() {
        // Set before the socket is shut down, so that when accept fails the loop sees the flag and
        // returns instead of retrying.
        m_Stop = true;
        ::shutdown(m_Listen, SHUT_RDWR);
        ::close(m_Listen);
        // Only the acceptor adds workers, so once it has ended the list can no longer grow while
        // it is being joined.
        m_Acceptor.join();
        std::lock_guard lock(m_Mutex);
        for (auto& t : m_Workers) t.join();
    }

    int port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int requestCount() const { return m_Requests.load(); }

private:
    void AcceptLoop() {
        while (!m_Stop) {
            int fd = ::accept(m_Listen, nullptr, nullptr);
            if (fd < 0) {
                if (m_Stop) return;
                continue;
            }
            std::lock_guard lock(m_Mutex);
            m_Workers.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    // The name must be given in lower case. The search runs on a lowered copy, but the value is
    // cut from the original head, so its case survives. A missing header gives an empty string.
    static std::string Header(const std::string& head, const std::string& name) {
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string key = "\r\n" + name + ":";
        size_t at = lower.find(key);
        if (at == std::string::npos) return {};
        size_t start = at + key.size();
        size_t end = head.find("\r\n", start);
        // The last header has no line break after it, so end is npos and substr clips the length
        // to what remains.
        std::string v = head.substr(start, end - start);
        while (!v.empty() && v.front() == ' ') v.erase(v.begin());
        return v;
    }

    void Serve(int fd) {
        std::string data;
        char buf[4096];
        size_t headEnd;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            data.append(buf, static_cast<size_t>(n));
        }
        // Counted once the whole head has arrived and before any reply, so a client holding its
        // response finds itself counted.
        ++m_Requests;
        std::string head = data.substr(0, headEnd);
        std::string body = data.substr(headEnd + 4);
        // Without the header this is atoi of an empty string, 0, and no body is awaited.
        size_t want = static_cast<size_t>(std::atoi(Header(head, "content-length").c_str()));
        while (body.size() < want) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            body.append(buf, static_cast<size_t>(n));
        }
        // For "GET /hello HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters
        // from 4.
        size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        std::string method = head.substr(0, sp1);
        std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);

        if (path == "/hello") return Reply(fd, 200, "hello");
        if (path == "/redirect") return Reply(fd, 302, "", "Location: /hello\r\n");
        if (path == "/loop") return Reply(fd, 302, "", "Location: /loop\r\n");
        if (path == "/to-file") return Reply(fd, 302, "", "Location: file:///etc/hostname\r\n");
        if (path == "/slow") {
            // Short sleeps let the destructor's join return soon after the stop flag is set.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!m_Stop && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return Reply(fd, 200, "late");
        }
        if (path == "/echo")
            return Reply(
                fd, 200,
                method + "\nrange:" + Header(head, "range") + "\nx-test:" + Header(head, "x-test") + "\nbody:" + body);
        Reply(fd, 404, "not here");
    }

    // Each line in extra must end with its own CRLF, since the blank line that closes the head
    // follows directly.
    static void Reply(int fd, int status, const std::string& body, const std::string& extra = "") {
        std::string out = "HTTP/1.1 " + std::to_string(status) +
                          " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra +
                          "\r\n" + body;
        size_t done = 0;
        while (done < out.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error return rather than a SIGPIPE that would end the test
            // process.
            ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Requests{0};
    std::thread m_Acceptor;
    std::mutex m_Mutex;
    // Guarded by m_Mutex; finished threads stay here until the destructor joins them.
    std::vector<std::thread> m_Workers;
};

}  // namespace TestSupport
