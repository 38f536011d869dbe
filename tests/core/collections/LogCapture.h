// Switches the debug console on for one test, so that warnings are recorded, and reads
// back what the containers logged since the test began.
#pragma once

#include <string>

#include "core/log/Debugger.h"

namespace Varnix::Testing {

class LogCapture {
public:
    LogCapture() : m_WasActive(Debugger::IsActive) {
        Debugger::IsActive = true;
        Clear();
    }
    ~LogCapture() { Debugger::IsActive = m_WasActive; }

    void Clear() {
        Debugger::VX_GetInstance()->logger().VX_ClearTagMessage(Debugger::TAG_WARN);
        Debugger::VX_GetInstance()->logger().VX_ClearTagMessage(Debugger::TAG_ERROR);
    }
    std::string Warnings() { return Debugger::VX_GetInstance()->logger().VX_GetTagMessage(Debugger::TAG_WARN); }
    std::string Errors() { return Debugger::VX_GetInstance()->logger().VX_GetTagMessage(Debugger::TAG_ERROR); }
    int WarningCount() { return Debugger::VX_GetInstance()->logger().VX_GetTagCount(Debugger::TAG_WARN); }
    int ErrorCount() { return Debugger::VX_GetInstance()->logger().VX_GetTagCount(Debugger::TAG_ERROR); }

private:
    bool m_WasActive;
};

}  // namespace Varnix::Testing
