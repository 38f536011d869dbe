// StaticServer: a real nginx serving one folder on a free loopback port, started by a
// test with a configuration of its own and stopped (by its process id) when the test ends.
// nginx answers byte ranges and 416 as any static server or CDN does.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace TestSupport {

inline int FreeLoopbackPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

class StaticServer {
public:
    static bool Available() { return std::filesystem::exists("/usr/sbin/nginx"); }

    // Serves `root`; `work` holds the configuration, logs and pid file. `bytesPerSecond`
    // above 0 slows every answer down to that rate.
    StaticServer(const std::filesystem::path& root, const std::filesystem::path& work, int64_t bytesPerSecond = 0)
        : m_Work(work) {
        std::filesystem::create_directories(work);
        // A port found free may be taken by another test's server before this one binds it,
        // and then a connection would reach that one: this server is up only once its own
        // process has written its pid file (nginx does so after binding) and is still running.
        for (int attempt = 0; attempt < 20 && m_Pid <= 0; ++attempt) Start(root, work, bytesPerSecond);
    }
    ~StaticServer() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    // The access log: one line per request, with its status.
    std::string log() const {
        std::ifstream in(m_Work / "access.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    void Start(const std::filesystem::path& root, const std::filesystem::path& work, int64_t bytesPerSecond) {
        m_Port = FreeLoopbackPort();
        std::filesystem::remove(work / "nginx.pid");
        std::ofstream(work / "nginx.conf")
            << "daemon off; master_process off; worker_processes 1;\n"
            << "pid " << (work / "nginx.pid").string() << ";\n"
            << "error_log " << (work / "error.log").string() << ";\n"
            << "events { worker_connections 64; }\n"
            // Each request with its status and the range headers it sent ("-" when none).
            << "http { log_format record '$remote_addr [$time_local] \"$request\" $status $body_bytes_sent "
               "range=\"$http_range\" if_range=\"$http_if_range\"';\n"
            << " access_log " << (work / "access.log").string() << " record;\n"
            << " client_body_temp_path " << work.string() << ";\n"
            << " proxy_temp_path " << work.string() << ";\n"
            << " fastcgi_temp_path " << work.string() << ";\n"
            << " uwsgi_temp_path " << work.string() << ";\n"
            << " scgi_temp_path " << work.string() << ";\n"
            << " server { listen 127.0.0.1:" << m_Port << "; root " << root.string() << ";"
            << (bytesPerSecond > 0 ? " limit_rate " + std::to_string(bytesPerSecond) + ";" : std::string()) << " } }\n";
        pid_t pid = fork();
        if (pid == 0) {
            execl("/usr/sbin/nginx", "nginx", "-c", (work / "nginx.conf").c_str(), "-p", work.c_str(), nullptr);
            _exit(127);
        }
        if (pid < 0) return;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;  // it could not start (the port was taken)
            std::ifstream in(work / "nginx.pid");
            long written = 0;
            if (in >> written && written == pid) {
                int s = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<uint16_t>(m_Port));
                bool up = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                close(s);
                if (up) {
                    m_Pid = pid;
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    std::filesystem::path m_Work;
    int m_Port = 0;
    pid_t m_Pid = -1;
};

}  // namespace TestSupport
