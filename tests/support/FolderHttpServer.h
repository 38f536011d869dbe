// FolderHttpServer: Python's http.server serving one folder on 127.0.0.1 and a free port,
// for tests of web downloads. It runs as a child process from construction until Stop()
// or destruction; port() is 0 when it could not start (python3 missing).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace TestSupport {

class FolderHttpServer {
public:
    explicit FolderHttpServer(const std::string& folder) {
        // Binds first, then reports the port it got, so the test never races the bind.
        const char* script =
            "import functools, http.server, sys\n"
            "class Quiet(http.server.SimpleHTTPRequestHandler):\n"
            "    def log_message(self, *a): pass\n"
            "h = functools.partial(Quiet, directory=sys.argv[1])\n"
            "srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), h)\n"
            "print(srv.server_port, flush=True)\n"
            "srv.serve_forever()\n";
        int out[2];
        if (pipe(out) != 0) return;
        m_Pid = fork();
        if (m_Pid == 0) {
            dup2(out[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            close(out[0]);
            execlp("python3", "python3", "-c", script, folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char buf[32] = {};
        ssize_t n = -1;
        do n = m_Pid > 0 ? read(out[0], buf, sizeof buf - 1) : 0;
        while (n < 0 && errno == EINTR);
        close(out[0]);
        m_Port = n > 0 ? std::atoi(buf) : 0;
        // Ready once it accepts a connection.
        for (int i = 0; m_Port > 0 && i < 250 && !Accepts(); ++i) usleep(20000);
        if (m_Port > 0 && !Accepts()) m_Port = 0;
    }
    ~FolderHttpServer() { Stop(); }
    FolderHttpServer(const FolderHttpServer&) = delete;
    FolderHttpServer& operator=(const FolderHttpServer&) = delete;

    int port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    void Stop() {
        if (m_Pid <= 0) return;
        kill(m_Pid, SIGTERM);
        waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
    }

private:
    bool Accepts() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(m_Port));
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }
    pid_t m_Pid = -1;
    int m_Port = 0;
};

}  // namespace TestSupport
