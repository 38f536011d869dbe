// The packet path's costs.
// - BM_SteadyPacketPath: a packet written by the send record, parsed into a pooled record,
//   handed over and released; "allocs/packet" must be 0 once the pool is warm.
// - BM_ParseWithBacklog: one parse with 10 or 10,000 packets buffered behind it; the time
//   per packet must be the same (a parse that copied the buffer would grow with it).
// - BM_HundredConnections: 100 TCP connections over loopback, 1,000 packets each, through
//   the network thread; counts what arrived, what was lost and what came out of order.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "core/message/MessageSystem.h"
#include "network/NetworkSystem.h"
#include "network/ProtocalData.h"

namespace {

using Varnix::CBytesBuffer;
using Varnix::ProtocalData;

void SteadyPacketPath(benchmark::State& state) {
    ProtocalData sendRecord;
    CBytesBuffer wire(256);
    std::vector<ProtocalData*> waiting, taken;
    // Both vectors need the capacity, because the swap in onePacket exchanges their storage; with
    // only one reserved, a push_back could allocate and spoil the count.
    waiting.reserve(16);
    taken.reserve(16);
    const uint8_t body[32] = {1, 2, 3};
    auto onePacket = [&] {
        sendRecord.VX_Reset();
        sendRecord.VX_SetID(42);
        sendRecord.VX_SetBodyBuffer(body, sizeof body);
        sendRecord.VX_Write(&wire);
        ProtocalData* p = ProtocalData::VX_Acquire();
        if (p->VX_Read(&wire)) waiting.push_back(p);
        // The handover swaps vectors instead of copying pointers. taken was cleared at the end of
        // the previous packet, so waiting comes out of the swap empty and ready for the next one.
        taken.swap(waiting);
        for (ProtocalData* r : taken) r->VX_Release();
        taken.clear();
    };
    for (int i = 0; i < 100; ++i) onePacket();  // warm the pool and the buffers
    size_t before = Bench::Allocations();
    for (auto _ : state) onePacket();
    // One iteration is one packet, so dividing by the iterations gives allocations per packet. The
    // warm-up packets are in neither number.
    state.counters["allocs/packet"] = benchmark::Counter(static_cast<double>(Bench::Allocations() - before) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(SteadyPacketPath);

// Each iteration takes one packet from the front of the buffer and appends an identical one, so
// the backlog has the same length at every parse. The time reported therefore covers one parse and
// one write.
void ParseWithBacklog(benchmark::State& state) {
    ProtocalData sendRecord;
    sendRecord.VX_SetID(7);
    const uint8_t body[40] = {9};
    sendRecord.VX_SetBodyBuffer(body, sizeof body);
    CBytesBuffer wire(256);
    for (int64_t i = 0; i < state.range(0); ++i) sendRecord.VX_Write(&wire);
    for (auto _ : state) {
        ProtocalData* p = ProtocalData::VX_Acquire();
        benchmark::DoNotOptimize(p->VX_Read(&wire));
        p->VX_Release();
        sendRecord.VX_Write(&wire);  // keeps the backlog where it was
    }
    state.counters["buffered"] = static_cast<double>(state.range(0));
}
BENCHMARK(ParseWithBacklog)->Arg(10)->Arg(10000);

// Builds the wire bytes of one packet whose body is seq as four bytes, highest first: 258 becomes
// 0, 0, 1, 2. The receiving loop of HundredConnections puts the number together in the same order,
// so the two must change together.
std::string WirePacket(uint32_t id, uint32_t cor, uint32_t seq) {
    CBytesBuffer body(8), out(64);
    ProtocalData p;
    p.id = static_cast<int32_t>(id);
    p.corCode = static_cast<int32_t>(cor);
    uint8_t b[4] = {uint8_t(seq >> 24), uint8_t(seq >> 16), uint8_t(seq >> 8), uint8_t(seq)};
    p.VX_SetBodyBuffer(b, 4);
    p.VX_Write(&out);
    // The storage can be larger than what was written, so only DataSize() bytes are copied. They
    // start at the beginning because nothing has been read from this new buffer.
    auto s = out.Buffer();
    return std::string(s.begin(), s.begin() + out.DataSize());
}

// A server thread plays all hundred remote ends while this thread acts as the game, polling the
// network system for records. Each packet carries its connection's index in corCode and its place
// in that connection's stream in the body, which is enough to tell loss and disorder apart without
// keeping the packets.
void HundredConnections(benchmark::State& state) {
    constexpr int kConnections = 100, kPerConnection = 1000;
    auto* net = Varnix::NetworkSystem::VX_GetInstance();
    net->VX_Start();
    for (auto _ : state) {
        std::vector<int> listeners;
        std::vector<int> ports;
        for (int i = 0; i < kConnections; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            // The address was bound with port 0, so the system picked a free port; getsockname
            // writes it back into the same struct, where ntohs reads it.
            socklen_t len = sizeof a;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
            ::listen(fd, 4);
            listeners.push_back(fd);
            ports.push_back(ntohs(a.sin_port));
        }
        // Each server side sends its 1,000 packets in runs of 50, interleaved with the others.
        std::thread server([&] {
            std::vector<int> clients;
            // accept blocks until a connection to that listener has been made, and the listeners
            // are taken in order, so clients[c] is the server end of connection c.
            for (int fd : listeners) clients.push_back(::accept(fd, nullptr, nullptr));
            for (int run = 0; run < kPerConnection / 50; ++run) {
                for (int c = 0; c < kConnections; ++c) {
                    std::string bytes;
                    // The sequence runs on across runs: run 3, k 7 is number 157, and the last of
                    // the 20 runs ends at 999.
                    for (int k = 0; k < 50; ++k) bytes += WirePacket(500, c, static_cast<uint32_t>(run * 50 + k));
                    size_t done = 0;
                    while (done < bytes.size()) {
                        // send may take only part of the bytes, so the loop goes on from done.
                        // MSG_NOSIGNAL turns a write to a closed connection into an error return,
                        // where SIGPIPE would end the process.
                        ssize_t n = ::send(clients[c], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                        if (n <= 0) break;
                        done += static_cast<size_t>(n);
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (int c : clients) ::close(c);
        });
        for (int i = 0; i < kConnections; ++i) net->VX_AddConnection("127.0.0.1", ports[i], 5000, 0);

        // For each connection, the sequence number expected next.
        std::vector<uint32_t> next(kConnections, 0);
        int64_t received = 0, reordered = 0;
        std::vector<ProtocalData*> list;
        auto start = std::chrono::steady_clock::now();
        // The deadline turns missing packets into a "lost" figure instead of an endless wait.
        auto until = start + std::chrono::seconds(20);
        while (received < int64_t{kConnections} * kPerConnection && std::chrono::steady_clock::now() < until) {
            Varnix::MessageSystem::VX_GetInstance()->VX_OnUpdate();
            list.clear();
            net->VX_ReceiveProtocalDatas(&list);
            for (ProtocalData* p : list) {
                auto parts = p->BodyBuffer()->Peek(0, 4);
                const uint8_t* b = parts[0].data();
                uint32_t seq = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
                // The range check guards the index into next; a record with another corCode is
                // released without being counted.
                if (p->corCode >= 0 && p->corCode < kConnections) {
                    // Counts breaks in the sequence, not packets out of place. If 5 is expected
                    // and 6, 5, 7 arrive, all three differ from what is expected and add 3; a
                    // single missing packet adds 1.
                    if (seq != next[p->corCode]) ++reordered;
                    next[p->corCode] = seq + 1;
                    ++received;
                }
                p->VX_Release();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Taken before the join, so the server thread's closing sleep does not add to the time.
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The thread uses listeners by reference and accepts on its sockets, so it must end before
        // they are closed and the vector goes out of scope.
        server.join();
        net->VX_CloseAllConnection(false);
        for (int fd : listeners) ::close(fd);
        state.counters["received"] = static_cast<double>(received);
        state.counters["lost"] = static_cast<double>(int64_t{kConnections} * kPerConnection - received);
        state.counters["reordered"] = static_cast<double>(reordered);
        state.counters["seconds"] = seconds;
    }
    net->VX_Stop();
}
// One iteration already moves 100,000 packets, and the counters are overwritten on each pass, so a
// single pass is fixed.
BENCHMARK(HundredConnections)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
