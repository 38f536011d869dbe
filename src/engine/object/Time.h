// The engine's clock, advanced by the frame loop. Game time is scaled; each fixed step
// is `fixedDeltaTime` of scaled time. Main thread.
#pragma once

#include <cstdint>

namespace Pellor {

struct Time {
    static inline double time = 0;          // scaled, since start
    static inline double unscaledTime = 0;  // real game time, since start
    static inline double fixedTime = 0;     // scaled time of the current fixed step
    static inline float deltaTime = 0;      // inside a fixed step: the step length
    static inline float unscaledDeltaTime = 0;
    static inline int frameCount = 0;
    static inline bool inFixedStep = false;

    static float timeScale() { return s_TimeScale; }
    static float fixedDeltaTime() { return s_FixedDeltaTime; }
    static int targetFrameRate() { return s_TargetFrameRate; }
    // Negative or non-finite values are refused (logged, and nothing changes).
    static bool SetTimeScale(float scale);
    static bool SetFixedDeltaTime(float step);
    static void SetTargetFrameRate(int rate) { s_TargetFrameRate = rate; }
    // At most this many fixed steps run in one frame; the rest of the time is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // Milliseconds since the machine started, wrapping at 32 bits. In the stepped player
    // (game ticks on), milliseconds of unscaled game time instead, as of this frame:
    // what waits on ticks (a double tap, a request's time-out, the frame-rate meter) then
    // waits the same frames in every run. Any thread.
    static int32_t TickCount();
    static void SetGameTicks(bool on);
    // The frame loop's word that unscaled time has moved on.
    static void AdvanceGameTicks();
    static void ResetForTests();

private:
    static inline float s_TimeScale = 1;
    static inline float s_FixedDeltaTime = 0.02f;
    static inline int s_TargetFrameRate = -1;
};

}  // namespace Pellor
