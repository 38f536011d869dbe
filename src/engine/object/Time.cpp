#include "engine/object/Time.h"

#include <fmt/format.h>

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

int32_t Time::TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void Time::ResetForTests() {
    time = unscaledTime = fixedTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    frameCount = 0;
    inFixedStep = false;
    s_TimeScale = 1;
    s_FixedDeltaTime = 0.02f;
    s_TargetFrameRate = -1;
}

}  // namespace Pellor
