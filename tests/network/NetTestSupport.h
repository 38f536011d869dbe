// Shared helpers of the network tests: packets as wire bytes, the main thread's frame
// work (queued calls and posted messages), and waiting on the network thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "core/frame/FrameHandle.h"
#include "core/message/MessageSystem.h"

namespace Varnix::NetTest {

inline void Put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

inline std::string Packet(uint32_t id, uint16_t ret, uint32_t cor, const std::string& body,
                          uint32_t magic = 0xC0074345u) {
    std::string s;
    Put32(s, magic);
    Put32(s, id);
    s += static_cast<char>(ret >> 8);
    s += static_cast<char>(ret & 0xFF);
    Put32(s, cor);
    Put32(s, static_cast<uint32_t>(body.size()));
    return s + body;
}

inline const std::string& Heartbeat() {
    static const std::string h = Packet(10001000, 0, 0, "");
    return h;
}

// One frame of the main thread's share: queued calls, then posted messages.
inline void Pump() {
    FrameHandle::VX_OnUpdate();
    MessageSystem::VX_GetInstance()->VX_OnUpdate();
}

inline bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Pump();
    return done();
}

inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

}  // namespace Varnix::NetTest
