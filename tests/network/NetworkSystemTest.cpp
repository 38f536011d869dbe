/*
 * Runs NetworkSystem against LoopbackPeer servers over real loopback sockets. The network thread
 * does the socket work, while the test thread plays the main thread: it pumps frames so that state
 * messages reach the States listener, and takes received packets with Take. Tests therefore wait
 * with PumpUntil or TakeUntil rather than just sleeping. NetworkSystem is a singleton, so the
 * fixture starts it and empties its packet list before each test, then resets it afterwards.
 */
#include "network/NetworkSystem.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <tuple>

#include "LoopbackPeer.h"
#include "NetTestSupport.h"
#include "core/TestSupport.h"
#include "core/message/DefineEvent.h"

namespace Varnix {
namespace {

using NetTest::Heartbeat;
using NetTest::Packet;
using NetTest::PumpUntil;
using TestSupport::LoopbackPeer;

NetworkSystem* Net() { return NetworkSystem::VX_GetInstance(); }

// The state messages of one connection, as numbers, in order.
struct States {
    // Create States before adding a connection, since only messages delivered while it listens are
    // recorded. In the expected lists 2 is the start of a connect, 3 is OPENED, -1 is CLOSED and
    // -2 is TIMEOUT.
    Support::Listen listen{DefineEvent::E_NET_CONNECT_STATE};
    std::vector<int> Of(const std::string& host, int port) {
        std::vector<int> out;
        for (auto& args : listen.got)
            if (args.size() == 3 && args[0].AsString() == host && args[1].AsInt() == port)
                out.push_back(static_cast<int>(args[2].AsInt()));
        return out;
    }
    bool Reached(const std::string& host, int port, NETCONNECT_STATE s) {
        for (int v : Of(host, port))
            if (v == static_cast<int>(s)) return true;
        return false;
    }
};

struct Received {
    int32_t id;
    int16_t ret;
    int32_t cor;
    std::string body;
    bool operator==(const Received&) const = default;
};

// Takes what waits, as the script table does each frame, and gives the records back.
std::vector<Received> Take() {
    std::vector<ProtocalData*> list;
    Net()->VX_ReceiveProtocalDatas(&list);
    std::vector<Received> out;
    for (ProtocalData* p : list) {
        CBytesBuffer* b = p->BodyBuffer();
        // Peek gives the body in two parts, which must be joined in this order.
        auto parts = b->Peek(0, b->DataSize());
        std::string body(parts[0].begin(), parts[0].end());
        body.append(parts[1].begin(), parts[1].end());
        out.push_back({p->id, p->retCode, p->corCode, body});
        // Release comes last, after everything is copied out: the pool may hand the same record
        // out again, cleared.
        p->VX_Release();
    }
    return out;
}

// May return more than n records, when several arrive in one frame, or fewer once the time is up,
// so callers check the size before they index.
std::vector<Received> TakeUntil(size_t n, int ms = 5000) {
    std::vector<Received> got;
    PumpUntil(
        [&] {
            for (auto& r : Take()) got.push_back(r);
            return got.size() >= n;
        },
        ms);
    return got;
}

void SendBody(const std::string& host, int port, int id, int cor, const std::string& body) {
    Net()->VX_SendMessage(host, port, id, cor,
                          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()),
                          static_cast<int>(body.size()));
}

class NetworkSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Net()->VX_Start();
        // Drops packets an earlier test may have left in the singleton.
        Take();
    }
    void TearDown() override {
        Net()->VX_OnReset();
        // Delivers whatever is still queued or posted after the reset, so that it doesn't reach
        // the next test's listeners.
        NetTest::Pump();
    }
};

// (udp, ipv6)
class NetworkTransportTest : public NetworkSystemTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(NetworkTransportTest, LogsInHeartbeatFirstAndReceivesPacketsSplitOrJoined) {
    auto [udp, v6] = GetParam();
    LoopbackPeer server(udp, v6);
    States states;
    const std::string host = server.host();
    const int port = server.port();
    ASSERT_TRUE(Net()->VX_AddConnection(host, port, 3000, udp ? 1 : 0));
    ASSERT_TRUE(PumpUntil([&] { return states.Reached(host, port, NETCONNECT_STATE::OPENED); }));
    EXPECT_EQ(states.Of(host, port), (std::vector<int>{2, 3}));
    EXPECT_TRUE(Net()->VX_CheckNetConnected(host, port));

    SendBody(host, port, 0x0102, 77, "login:me");
    // The server must see the heartbeat's 18 header bytes first, then 26 bytes of login: 18 of
    // header and 8 of body.
    const std::string login = Packet(0x0102, 0, 77, "login:me");
    ASSERT_TRUE(server.WaitForBytes(Heartbeat().size() + login.size()));
    EXPECT_EQ(server.Received(), Heartbeat() + login);

    // Two packets in one send, then one cut in three pieces that arrive apart.
    const std::string a = Packet(1, 0, 1, "first"), b = Packet(2, 3, 2, ""), c = Packet(3, 0, 3, std::string(600, 'z'));
    server.Send(a + b);
    // c is 618 bytes long. The first cut, after 7 bytes, falls inside the id field of the header;
    // the second, after 307, falls inside the body. Over UDP each piece is a datagram of its own,
    // and the packet must still be put together.
    server.Send(c.substr(0, 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    server.Send(c.substr(7, 300));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    server.Send(c.substr(307));
    std::vector<Received> got = TakeUntil(3);
    EXPECT_EQ(got, (std::vector<Received>{{1, 0, 1, "first"}, {2, 3, 2, ""}, {3, 0, 3, std::string(600, 'z')}}));

    Net()->VX_CloseConnection(host, port, true);
    // The result isn't asserted here, because the exact list on the next line shows more when it
    // fails.
    PumpUntil([&] { return states.Reached(host, port, NETCONNECT_STATE::CLOSED); }, 1000);
    // Passing true to VX_CloseConnection asks for the final -1; a later test passes false and
    // expects none.
    EXPECT_EQ(states.Of(host, port), (std::vector<int>{2, 3, -1}));
    EXPECT_EQ(Net()->connectCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, NetworkTransportTest,
                         ::testing::Values(std::make_tuple(false, false), std::make_tuple(false, true),
                                           std::make_tuple(true, false), std::make_tuple(true, true)),
                         [](const auto& info) {
                             // Gives names such as TcpV4 and UdpV6, so a failure shows which
                             // transport it belongs to.
                             return std::string(std::get<0>(info.param) ? "Udp" : "Tcp") +
                                    (std::get<1>(info.param) ? "V6" : "V4");
                         });

TEST_F(NetworkSystemTest, FailedConnectsCloseOrTimeOutAndAreRemoved) {
    States states;
    // A refused connect polls as writable; the pending error must still close it.
    int refusedPort;
    {
        // The peer is destroyed at the end of this block, which leaves a port number that was just
        // free and has no listener, so the connect is refused.
        LoopbackPeer gone(false, false);
        refusedPort = gone.port();
    }
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", refusedPort, 3000, 0));
    ASSERT_TRUE(PumpUntil([&] { return states.Reached("127.0.0.1", refusedPort, NETCONNECT_STATE::CLOSED); }));
    EXPECT_EQ(states.Of("127.0.0.1", refusedPort), (std::vector<int>{2, -1}));

    // A time-out of 0 is tested before anything else, even when the connect is done.
    LoopbackPeer server(false, false);
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", server.port(), 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return states.Reached("127.0.0.1", server.port(), NETCONNECT_STATE::TIMEOUT); }));
    EXPECT_EQ(states.Of("127.0.0.1", server.port()), (std::vector<int>{2, -2}));

    // Ports outside 0..65535 and addresses of the other family fail at once; the closed
    // entry refuses a second add until the next pass has removed it.
    for (auto [host, port] : {std::pair<std::string, int>{"127.0.0.1", 70000}, {"127.0.0.1", -1}, {"::1", 80}}) {
        Net()->VX_Stop();  // no pass may remove the entry between the two adds
        Net()->VX_Start();
        EXPECT_TRUE(Net()->VX_AddConnection(host, port, 3000, 0)) << host << " " << port;
        EXPECT_FALSE(Net()->VX_CheckNetConnected(host, port));
        // The address can be added again only after its failed entry is gone, so the test waits
        // for an empty list.
        PumpUntil([&] { return Net()->connectCount() == 0; }, 2000);
        EXPECT_TRUE(Net()->VX_AddConnection(host, port, 3000, 0));
        PumpUntil([&] { return Net()->connectCount() == 0; }, 2000);
        // One -1 for each of the two adds and no 2 before it: these addresses fail before a
        // connect is under way.
        EXPECT_EQ(states.Of(host, port), (std::vector<int>{-1, -1}));
    }
    EXPECT_NE(Support::TagText("Error").find("IPAddress Invalid:  IP <127.0.0.1>  port<70000>  | error: "),
              std::string::npos);
    EXPECT_EQ(Net()->connectCount(), 0);
}

TEST_F(NetworkSystemTest, AddRefusesAWaitingOrOpenConnectionAndSendNeedsAnOpenOne) {
    LoopbackPeer server(false, false);
    States states;
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 0));
    // Both refusals return false, so the two log messages below tell them apart: one for an entry
    // still waiting, one for an entry already open.
    EXPECT_FALSE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 0));
    ASSERT_TRUE(PumpUntil([&] { return Net()->VX_CheckNetConnected("127.0.0.1", server.port()); }));
    EXPECT_FALSE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 0));
    std::string errors = Support::TagText("Error");
    EXPECT_NE(errors.find(fmt::format("Connection<127.0.0.1:{0}> is already waiting for connection!", server.port())),
              std::string::npos);
    EXPECT_NE(errors.find(fmt::format("Connection<127.0.0.1:{0}> has already connected!", server.port())),
              std::string::npos);

    SendBody("localhost", server.port(), 0xABC, 0, "x");
    EXPECT_NE(Support::TagText("Error").find(fmt::format(
                  "Send Net Message Error: connection<localhost:{0}> is not Exist | protocol<abc>", server.port())),
              std::string::npos);

    // Closing without notice says nothing to the scripts.
    Net()->VX_CloseConnection("127.0.0.1", server.port(), false);
    // Pumping for 50 ms gives an unwanted -1 time to arrive before the list is compared.
    NetTest::PumpFor(50);
    EXPECT_EQ(states.Of("127.0.0.1", server.port()), (std::vector<int>{2, 3}));
    EXPECT_EQ(Net()->connectCount(), 0);
}

TEST_F(NetworkSystemTest, WholePacketsBeforeThePeersCloseAreDelivered) {
    LoopbackPeer server(false, false);
    States states;
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 0));
    // Waits without pumping, so the main thread has handled no state message when the server sends
    // and closes.
    ASSERT_TRUE(server.WaitForClient());
    // Sent and closed before the client has even seen the connection open.
    server.Send(Packet(1, 0, 0, "one") + Packet(2, 0, 0, std::string(9000, 'b')) + Packet(3, 0, 0, "cut"));
    server.CloseClient();  // an end of stream, or a reset when the heartbeat was still unread
    // The stream is 21 + 9018 + 21 = 9060 bytes, and all of it must come through although the peer
    // has already closed.
    std::vector<Received> got = TakeUntil(3, 2000);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].body, "one");
    EXPECT_EQ(got[1].body, std::string(9000, 'b'));
    EXPECT_EQ(got[2].body, "cut");
    // The close must still be reported, but it may not cost any of the packets that came before
    // it.
    ASSERT_TRUE(PumpUntil([&] { return states.Reached("127.0.0.1", server.port(), NETCONNECT_STATE::CLOSED); }));
}

TEST_F(NetworkSystemTest, DatagramsAreTakenWholeAndOnlyFromThePeer) {
    LoopbackPeer server(true, false);
    States states;
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 1));
    ASSERT_TRUE(PumpUntil([&] { return states.Reached("127.0.0.1", server.port(), NETCONNECT_STATE::OPENED); }));
    ASSERT_TRUE(server.WaitForBytes(Heartbeat().size()));  // the server learns the client's address

    server.Send("");  // an empty datagram is nothing, not a close
    server.SendFromStranger(Packet(6, 0, 0, "not from the server"));
    server.Send(Packet(5, 0, 0, std::string(10000, 'q')));
    std::vector<Received> got = TakeUntil(1);
    // The stranger's packet was sent first, so it would normally be here by now; the extra 30 ms
    // and the second Take would also show a late one. Exactly one record, with id 5, may remain.
    NetTest::PumpFor(30);
    for (auto& r : Take()) got.push_back(r);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 5);
    EXPECT_EQ(got[0].body.size(), 10000u);
    EXPECT_TRUE(Net()->VX_CheckNetConnected("127.0.0.1", server.port()));

    // A backlog larger than one datagram leaves in datagrams cut at packet boundaries.
    size_t before = server.Received().size();
    int datagrams = server.datagramCount();
    std::string big(30000, 'w');
    // Each packet is 18 + 30000 = 30018 bytes. Two make 60036 and fit into one datagram, but three
    // make 90054, above the UDP limit of 65507, so the four can't leave in fewer than two.
    for (int i = 0; i < 4; ++i) SendBody("127.0.0.1", server.port(), 100 + i, i, big);
    ASSERT_TRUE(server.WaitForBytes(before + 4 * (18 + big.size())));
    EXPECT_GE(server.datagramCount() - datagrams, 2);
    std::string tail = server.Received().substr(before);
    // However the backlog is divided, the joined bytes must be the four packets in the order they
    // were sent.
    EXPECT_EQ(tail, Packet(100, 0, 0, big) + Packet(101, 0, 1, big) + Packet(102, 0, 2, big) + Packet(103, 0, 3, big));
}

TEST_F(NetworkSystemTest, ABrokenPeerClosesItsConnectionOnlyAndNeverSignals) {
    LoopbackPeer broken(false, false), healthy(false, false);
    States states;
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", broken.port(), 3000, 0));
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", healthy.port(), 3000, 0));
    ASSERT_TRUE(PumpUntil([&] {
        return Net()->VX_CheckNetConnected("127.0.0.1", broken.port()) &&
               Net()->VX_CheckNetConnected("127.0.0.1", healthy.port());
    }));
    broken.CloseClient(true);  // reset: the client's sends fail from now on
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Sends again on every frame, so that writes hit the reset socket until the close is
            // noticed. A write there raises SIGPIPE by default, which would end the test process,
            // so merely getting past this wait is part of the check.
            SendBody("127.0.0.1", broken.port(), 1, 0, std::string(2000, 'r'));
            return states.Reached("127.0.0.1", broken.port(), NETCONNECT_STATE::CLOSED);
        },
        3000));
    healthy.Send(Packet(7, 0, 0, "still here"));
    std::vector<Received> got = TakeUntil(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "still here");
    // The failure of one connection must leave the other open and still delivering.
    EXPECT_TRUE(Net()->VX_CheckNetConnected("127.0.0.1", healthy.port()));
}

TEST_F(NetworkSystemTest, ToStringListsTheConnections) {
    LoopbackPeer server(false, false);
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 0));
    std::string info = Net()->ToString();
    // The port differs from run to run, so the text is checked in two pieces around it.
    EXPECT_NE(info.find(" \n connectCount=1connectInfo:\n\tIP:127.0.0.1 | Port:"), std::string::npos) << info;
    EXPECT_NE(info.find(" | R:0 | W:0\n"), std::string::npos) << info;
}

// Traffic runs on the network thread while the main thread reboots (reset) and then
// quits (stop): nothing waiting survives, and the thread sanitizer sees no race.
TEST_F(NetworkSystemTest, ThreadedResetAndQuitUnderTrafficAreClean) {
    LoopbackPeer server(false, false);
    std::atomic<bool> flood{true};
    ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 0));
    ASSERT_TRUE(PumpUntil([&] { return Net()->VX_CheckNetConnected("127.0.0.1", server.port()); }));
    // Sends about once a millisecond during the resets and the quit. While the peer has no client,
    // Send returns at once and the loop simply goes on.
    std::thread sender([&] {
        while (flood) {
            server.Send(Packet(9, 0, 0, "tick"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Each round has packets arriving, a message sent and an HTTP request started before the
    // reset, then connects again to show that the singleton still works afterwards.
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(TakeUntil(1).empty());
        SendBody("127.0.0.1", server.port(), 1, 0, "ping");
        Net()->VX_HttpGetRequest("http://127.0.0.1:1/none", "", 1000, nullptr);
        NetTest::PumpFor(20);
        Net()->VX_OnReset();
        // Checked straight after the reset, without pumping: the lists must already be empty when
        // VX_OnReset returns, although the peer is still sending.
        EXPECT_EQ(Net()->protocalDataCount(), 0);
        EXPECT_EQ(Net()->connectCount(), 0);
        ASSERT_TRUE(Net()->VX_AddConnection("127.0.0.1", server.port(), 3000, 0));
        ASSERT_TRUE(PumpUntil([&] { return Net()->VX_CheckNetConnected("127.0.0.1", server.port()); }));
    }
    NetTest::PumpFor(30);
    Net()->OnApplicationQuit();
    EXPECT_FALSE(Net()->isRunning());
    EXPECT_EQ(Net()->connectCount(), 0);
    // With the thread gone the count must stand still; 40 ms is long enough for a running one to
    // move it.
    int64_t ticks = Net()->tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(Net()->tickCount(), ticks);  // the thread has ended
    // The flood stops only after the checks, so the quit too happens under traffic.
    flood = false;
    sender.join();
    Take();
}

}  // namespace
}  // namespace Varnix
