// UIClock: drives a label as a countdown timer, a wall clock or a stopwatch. It counts whole
// seconds of the system's millisecond ticks (real time), of frame time, of the fixed step or
// of the framework's logic step, and writes the time through a date pattern (or as a plain
// number of seconds). A countdown that reaches 0 stops and calls its end callback once.
// Views own clocks through their templates; scripts set the mode.
#pragma once

#include <cstdint>
#include <string>

#include "core/frame/Lifecycle.h"
#include "core/time/GTime.h"
#include "core/util/Delegates.h"
#include "engine/object/AuthoredEvent.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UILabel;

class UIClock : public UIObject, public IOnReset {
    PELLOR_CLASS(UIClock)
public:
    enum class ClockRunType { RealTime = 0, RunTime = 1, FixedTime = 2, SyncTime = 3 };

    UIClock() = default;

    Pellor::Ref<UILabel> target;
    int64_t clockTimestamp = 0;
    std::string format;
    bool useRichText = false;

    // A non-nil value must be a whole number of seconds; it becomes the shown time at the
    // next counted second. Anything else is a script error and changes nothing.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_SetAsTimer(int64_t timestamp, std::string format, DelegateVoid callback);
    void VX_SetAsClock(int64_t timestamp, std::string format);
    void VX_SetAsClock(std::string format);
    void VX_SetAsNormalClock(int64_t timestamp, std::string format);
    void VX_Pause() { m_IsPause = true; }
    void VX_Continue() { m_IsPause = false; }
    // Drops the end callback and the millisecond carry; the time and the mode stay.
    void VX_OnReset() override;

    bool isOver() const { return m_IsOver; }
    bool isPause() const { return m_IsPause; }
    ClockRunType runType() const { return m_RunType; }
    void setRunType(ClockRunType t) { m_RunType = t; }

    // The script forms take plain numbers: a stamp that is no whole number is refused.
    void ScriptSetAsTimer(double timestamp, std::string format, DelegateVoid callback);
    void ScriptSetAsClock(double timestamp, std::string format);
    void ScriptSetAsNormalClock(double timestamp, std::string format);
    static int64_t WholeStamp(double stamp);
    int64_t getClockTimestamp() const { return clockTimestamp; }
    void setClockTimestamp(double stamp) { clockTimestamp = WholeStamp(stamp); }
    // The millisecond tick the real-time mode counts, 64-bit so it never wraps.
    static inline int64_t (*s_TickSource)() = nullptr;

    void Update() override;
    void FixedUpdate() override;

private:
    void Begin(int64_t timestamp, std::string fmt, int64_t side, bool isNormal, DelegateVoid callback);
    void RealTimeStep();
    void RunTimeStep(float dt);
    void EndTest();
    void RebuildAndShow();
    static int64_t NowTick();

    ClockRunType m_RunType = ClockRunType::RealTime;
    Pellor::AuthoredEvent m_EventTick;
    DelegateVoid m_EventClockOver;
    int64_t m_TickBuffer = 0;
    float m_RunBuffer = 0;
    bool m_IsOver = true;
    bool m_IsPause = false;
    bool m_IsNormal = false;
    DateTime m_DateTime;
    int64_t m_ISide = 1;
    int64_t m_TickOverflow = 0;
};

const Pellor::EnumInfo& DescribeEnum(UIClock::ClockRunType*);

}  // namespace Varnix
