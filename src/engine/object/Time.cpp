/*
 * Checks new clock settings before storing them, and answers tick queries from one of two sources:
 * the machine's monotonic clock, or a millisecond count published from unscaled game time. The two
 * atomics make that choice and that count readable from other threads. AdvanceGameTicks has to run
 * after unscaledTime changes, or TickCount keeps returning the previous count while game ticks are
 * on.
 */
#include "engine/object/Time.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <ctime>

#include "engine/object/Log.h"

namespace Pellor {

bool Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error(fmt::format("time scale {} refused: it must be finite and not negative", scale));
        return false;
    }
    s_TimeScale = scale;
    return true;
}

bool Time::SetFixedDeltaTime(float step) {
    if (!std::isfinite(step) || step <= 0) {
        Log::Error(fmt::format("fixed step {} refused: it must be finite and above 0", step));
        return false;
    }
    s_FixedDeltaTime = step;
    return true;
}

namespace {
std::atomic<bool> g_GameTicks{false};
std::atomic<int32_t> g_GameTick{0};
}  // namespace

void Time::SetGameTicks(bool on) { g_GameTicks.store(on, std::memory_order_relaxed); }

void Time::AdvanceGameTicks() {
    // Whole milliseconds of the clock, which wraps at 32 bits as the machine's does.
    double ms = std::floor(unscaledTime * 1000.0);
    // Narrowing by way of unsigned types wraps the count, where a direct cast from an out-of-range
    // double is undefined: 2147483648 ms comes out as -2147483648.
    g_GameTick.store(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms))), std::memory_order_relaxed);
}

int32_t Time::TickCount() {
    if (g_GameTicks.load(std::memory_order_relaxed)) return g_GameTick.load(std::memory_order_relaxed);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void Time::ResetForTests() {
    time = unscaledTime = fixedTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    frameCount = 0;
    // The tick source chosen by SetGameTicks stays as it was.
    g_GameTick.store(0, std::memory_order_relaxed);
    inFixedStep = false;
    s_TimeScale = 1;
    s_FixedDeltaTime = 0.02f;
    s_TargetFrameRate = -1;
}

}  // namespace Pellor
