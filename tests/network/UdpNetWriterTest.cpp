/*
 * Checks UdpNetWriter against a real datagram socket on the loopback address. Receiver binds a
 * free port and returns one datagram per call to Next, so the tests can tell what each write sent.
 * The first test goes through the logger and then writes directly; the second uses addresses that
 * must be refused.
 */
#include "network/UdpNetWriter.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/TestSupport.h"
#include "core/log/Debugger.h"

namespace Varnix {
namespace {

// A loopback datagram receiver on a free port.
struct Receiver {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int port = 0;
    Receiver() {
        // The port is left at 0, so bind chooses one and getsockname reports it.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Receiver() { close(fd); }
    // The next datagram, or "<none>" after a short wait.
    std::string Next() {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1) return "<none>";
        std::string buf(70000, '\0');
        ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buf;
    }
};

TEST(UdpNetWriter, EachLogLineIsOneDatagramAndLongLinesAreCutWhole) {
    Receiver r;
    UdpNetWriter w("127.0.0.1", r.port);
    ASSERT_TRUE(w.isConnected());
    MsgLoger& logger = Debugger::VX_GetInstance()->logger();
    logger.VX_AddWriter(&w);
    logger.VX_Log("Log", "hello \xE4\xB8\x96");
    // The logger is shared and w is a local, so it must be removed before w goes out of scope.
    logger.VX_RemoveWriter(&w);
    std::string got = r.Next();
    EXPECT_NE(got.find("[Log]:hello \xE4\xB8\x96\n"), std::string::npos) << got;
    w.VX_Write("");
    // Longer than a datagram can carry: cut before a character, and the writer stays.
    std::string big(65506, 'a');
    big += "\xE4\xB8\x96tail";
    w.VX_Write(big);
    got = r.Next();
    EXPECT_EQ(got.size(), 65506u) << "cut before the three-byte character, the empty line sent nothing";
    EXPECT_TRUE(w.isConnected());
    w.VX_Write("after");
    EXPECT_EQ(r.Next(), "after");
    w.VX_Close();
    EXPECT_FALSE(w.isConnected());
    w.VX_Write("closed");
    EXPECT_EQ(r.Next(), "<none>");
}

TEST(UdpNetWriter, BadAddressesAreReportedAndLeaveNoSocket) {
    // Host names aren't looked up and IPv6 isn't accepted: only dotted IPv4 with each part up to
    // 255 will do.
    for (const char* ip : {"", "localhost", "::1", "300.1.1.1"}) {
        UdpNetWriter w(ip, 9000);
        EXPECT_FALSE(w.isConnected()) << ip;
        // Writing without a socket must simply do nothing.
        w.VX_Write("nothing");
    }
    UdpNetWriter port("127.0.0.1", 70000);
    EXPECT_FALSE(port.isConnected());
    EXPECT_NE(Support::TagText("Error").find("not an IPv4 address"), std::string::npos);
}

}  // namespace
}  // namespace Varnix
