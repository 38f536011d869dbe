// GTime: the framework's clock. A static facade over the engine's time values, the logic
// step of the framework's simulation, the frame-rate target and a measured frame rate, a
// two-factor time scale, and the date and time-stamp conversions scripts use. The clock
// readings that need no engine (EnvTick, dates, stamps) may be used on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/object/Class.h"

namespace Varnix {

// A calendar date and time of day in ticks of 100 ns from 0001-01-01 00:00:00.
struct DateTime {
    PELLOR_RECORD(DateTime)  // scripts see it as a table of its two fields
    int64_t ticks = 0;
    bool isLocal = false;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    void Parts(int& year, int& month, int& day, int& hour, int& minute, int& second, int& millisecond) const;
    static DateTime NowLocal();
    static DateTime NowUtc();
    int DayOfWeek() const;  // 0 Sunday
};

class GTime {
    PELLOR_INTERFACE(GTime)
public:
    static float Time();
    static float TimeStamp() { return Time(); }
    static float FixedTime();
    static float DeltaTime();
    static float UnscaleDeltaTime();
    static int FrameCount();
    static int EnvTick();
    static float FPS() { return static_cast<float>(m_FPS); }
    static float RunDeltaTime() { return m_RunDeltaTime; }
    static void setRunDeltaTime(float v) { m_RunDeltaTime = v; }
    static int FrameRate();
    static void setFrameRate(int v);
    static float FixedTimeRate();
    static void setFixedTimeRate(float v);
    static bool ActiveSyncUpdate();
    static void setActiveSyncUpdate(bool v);
    static float TimeScale() { return m_TimeScale; }
    static void setTimeScale(float v);
    static float TimeScaleBase() { return m_TimeScaleBase; }
    static void setTimeScaleBase(float v);
    static std::string DateHMS();
    static std::string DateMS();

    // The frame-rate meter; the main behaviour calls it once per frame.
    static void Update();
    static double VX_GetSystemSeconds();
    static double VX_GetDateTimeSeconds();
    static double VX_GetSystemTimes();
    static double VX_GetTodayTotalMilliseconds();
    static std::string VX_GetLongTimeString();
    static std::string VX_FormatDateTime(std::string_view format);
    static std::string VX_FormatDateTime(int64_t time, std::string_view format);
    static DateTime VX_TimestampToDateTime(int64_t stamp, bool isNormal);
    static int64_t VX_DateTimeToTimestamp(DateTime temp);

    // The one date formatter of the system: y M d H h m s f t runs, quoted text, backslash.
    static std::string Format(const DateTime& t, std::string_view pattern);

private:
    static inline float m_TimeScale = 1;
    static inline float m_TimeScaleBase = 1;
    static inline int m_FPS = 0;
    static inline int m_LastEnvTime = 0;
    static inline float m_RunDeltaTime = 0;
};

}  // namespace Varnix
