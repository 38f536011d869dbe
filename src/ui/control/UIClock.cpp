/*
 * Counts a timestamp of whole seconds up or down and writes it to a label. Begin sets up a run,
 * Update or FixedUpdate drives it according to the run type, and the two step methods turn elapsed
 * time into whole seconds and keep the remainder. When the second changes and there is a label,
 * RebuildAndShow formats the text and raises the tick event. EndTest then ends a countdown that
 * stands at 0 and calls its callback once.
 */
#include "ui/control/UIClock.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "core/util/GHelper.h"
#include "ui/label/UILabel.h"

namespace Varnix {

const Pellor::EnumInfo& DescribeEnum(UIClock::ClockRunType*) {
    static const Pellor::EnumInfo e("ClockRunType",
                                    {{"RealTime", 0}, {"RunTime", 1}, {"FixedTime", 2}, {"SyncTime", 3}});
    return e;
}

// Milliseconds from a clock that never runs backwards, unless a tick source is set. Only
// differences between two readings have a meaning.
int64_t UIClock::NowTick() {
    if (s_TickSource) return s_TickSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Accepts 90.0 and throws on 12.5, NaN or infinity. The range tests have to come before the cast,
// because converting a double outside the 64-bit range is undefined.
int64_t UIClock::WholeStamp(double stamp) {
    if (!std::isfinite(stamp) || std::trunc(stamp) != stamp)
        throw Pellor::ScriptError(fmt::format("UIClock takes whole seconds, not {0}", Pellor::ToText(stamp)));
    // Beyond the 64-bit range a stamp saturates; the date it shows is clamped anyway.
    if (stamp >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (stamp <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(stamp);
}

// Integers are taken directly, as a double holds whole numbers exactly only up to 2^53. Only the
// timestamp changes here; the label follows when the next second is counted.
void UIClock::VX_SetValue(const Pellor::Value& value) {
    if (value.isNil()) return;
    if (value.kind() == Pellor::Value::Kind::Int) {
        clockTimestamp = value.AsInt();
        return;
    }
    if (!value.isNumber()) throw Pellor::ScriptError("UIClock.SetValue takes a whole number of seconds");
    clockTimestamp = WholeStamp(value.AsNumber());
}

// Every start goes through here. `side` is the step per second, -1 down or 1 up. All state is set
// before RebuildAndShow, because its tick event can run other code that reads this clock or starts
// it again.
void UIClock::Begin(int64_t timestamp, std::string fmt, int64_t side, bool isNormal, DelegateVoid callback) {
    m_IsOver = false;
    m_IsPause = false;
    m_ISide = side;
    m_IsNormal = isNormal;
    clockTimestamp = timestamp;
    format = std::move(fmt);
    m_TickBuffer = NowTick();
    m_RunBuffer = 0;
    m_TickOverflow = 0;
    m_EventClockOver = std::move(callback);
    RebuildAndShow();
}

void UIClock::VX_SetAsTimer(int64_t timestamp, std::string fmt, DelegateVoid callback) {
    Begin(timestamp, std::move(fmt), -1, true, std::move(callback));
}

void UIClock::VX_SetAsClock(int64_t timestamp, std::string fmt) { Begin(timestamp, std::move(fmt), 1, false, nullptr); }

void UIClock::VX_SetAsClock(std::string fmt) {
    // The fraction is cut off, since the clock counts whole seconds.
    VX_SetAsClock(static_cast<int64_t>(std::trunc(GTime::VX_GetSystemSeconds())), std::move(fmt));
}

void UIClock::VX_SetAsNormalClock(int64_t timestamp, std::string fmt) {
    Begin(timestamp, std::move(fmt), 1, true, nullptr);
}

void UIClock::ScriptSetAsTimer(double timestamp, std::string fmt, DelegateVoid callback) {
    VX_SetAsTimer(WholeStamp(timestamp), std::move(fmt), std::move(callback));
}
void UIClock::ScriptSetAsClock(double timestamp, std::string fmt) {
    VX_SetAsClock(WholeStamp(timestamp), std::move(fmt));
}
void UIClock::ScriptSetAsNormalClock(double timestamp, std::string fmt) {
    VX_SetAsNormalClock(WholeStamp(timestamp), std::move(fmt));
}

// Drops the callback, so a countdown that ends later calls nothing. The timestamp and the run
// itself are left alone.
void UIClock::VX_OnReset() {
    m_EventClockOver = nullptr;
    m_TickOverflow = 0;
}

// An empty format shows the bare number, so 90 appears as "90". The date is rebuilt even without a
// label, and the tick event is raised only if the clock outlived setting the text.
void UIClock::RebuildAndShow() {
    m_DateTime = GTime::VX_TimestampToDateTime(clockTimestamp, m_IsNormal);
    Pellor::Ref<UIClock> keep(this);
    if (UILabel* label = target.Get()) {
        std::string text = format.empty() ? std::to_string(clockTimestamp) : GTime::Format(m_DateTime, format);
        if (useRichText) text = GHelper::VX_ParseTextArithmetic(text);
        label->setText(std::move(text));
    }
    if (keep) m_EventTick.Invoke();
}

namespace {
// Adds without passing the 64-bit ends, and never below 0.
int64_t Advance(int64_t stamp, int64_t by) {
    int64_t r;
    if (__builtin_add_overflow(stamp, by, &r)) r = by > 0 ? std::numeric_limits<int64_t>::max() : 0;
    return r < 0 ? 0 : r;
}
}  // namespace

// Measures against the tick of the last counted second, so a long gap is caught up in one step.
// With the buffer at 10000 and the tick at 12350, 2 seconds are counted and 350 ms kept; at 13000
// the 650 ms since then plus 350 make the next full second.
void UIClock::RealTimeStep() {
    if (m_IsOver || m_IsPause) return;
    int64_t t = NowTick();
    int64_t d = t + m_TickOverflow - m_TickBuffer;
    int64_t ms = d < 0 ? -d : d;
    if (ms >= 1000) {
        m_TickOverflow = ms % 1000;
        m_TickBuffer = t;
        clockTimestamp = Advance(clockTimestamp, m_ISide * (ms / 1000));
        // Without a label the count goes on, but no text is built and no tick event raised.
        if (target) RebuildAndShow();
    }
    EndTest();
}

// Counts at most one second per call: 0.9 + 0.3 gives one second and leaves 0.2. After a frame of
// 3.5 s the surplus is worked off one second at a time in the following calls.
void UIClock::RunTimeStep(float dt) {
    if (m_IsOver || m_IsPause) return;
    // A NaN or infinite step would stay in the buffer for good, so it is skipped.
    if (std::isfinite(dt)) m_RunBuffer += dt;
    if (m_RunBuffer > 1) {
        m_RunBuffer -= 1;
        clockTimestamp = Advance(clockTimestamp, m_ISide);
        if (target) RebuildAndShow();
    }
    EndTest();
}

// Testing for exactly 0 is enough because Advance never goes below it: 1 second left and a step of
// -3 gives 0. A countdown started at 0 ends on its first step.
void UIClock::EndTest() {
    if (m_IsOver || clockTimestamp != 0 || m_ISide >= 0) return;
    // The flag is set and the callback copied before the call, so a callback may start this clock
    // again: Begin then replaces the member and clears the flag without disturbing the running
    // call.
    m_IsOver = true;
    DelegateVoid over = m_EventClockOver;
    if (over) GHelper::VX_SafeCallDelegate(over);
}

void UIClock::Update() {
    if (m_RunType == ClockRunType::RealTime)
        RealTimeStep();
    else if (m_RunType == ClockRunType::RunTime)
        RunTimeStep(GTime::DeltaTime());
}

// SyncTime moves on only while GTime reports an active sync update; otherwise the clock stands
// still.
void UIClock::FixedUpdate() {
    if (m_RunType == ClockRunType::FixedTime)
        RunTimeStep(GTime::FixedTimeRate());
    else if (m_RunType == ClockRunType::SyncTime && GTime::ActiveSyncUpdate())
        RunTimeStep(GTime::RunDeltaTime());
}

// The timestamp methods are bound in their Script forms, which take a double and reject fractions.
// The cast picks the overload of VX_SetAsClock that takes only a format and starts from the system
// time.
void UIClock::Describe(Pellor::Class<UIClock>& c) {
    using K = UIClock;
    c.Base<UIObject>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Field("target", &K::target)
        .Property<&K::getClockTimestamp, &K::setClockTimestamp>("clockTimestamp")
        .ScriptField("format", &K::format)
        .Field("useRichText", &K::useRichText)
        .Authored("m_RunType", &K::m_RunType)
        .Authored("m_EventTick", &K::m_EventTick)
        .Property<&K::isOver>("isOver")
        .Method<&K::VX_SetValue>("SetValue")
        .Method<&K::ScriptSetAsTimer>("SetAsTimer")
        .Method<&K::ScriptSetAsClock>("SetAsClock")
        .Method<static_cast<void (K::*)(std::string)>(&K::VX_SetAsClock)>("SetAsClock")
        .Method<&K::ScriptSetAsNormalClock>("SetAsNormalClock")
        .Method<&K::VX_Pause>("Pause")
        .Method<&K::VX_Continue>("Continue")
        .Method<&K::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UIClock)

}  // namespace Varnix
