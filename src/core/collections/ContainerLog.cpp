/*
 * Formats the messages of the containers and pools and hands them to Debugger; the three warnings
 * that carry numbers return before formatting while Debugger::IsActive is false.
 */
#include "core/collections/ContainerLog.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"

namespace Varnix::ContainerLog {

bool WarningsShown() { return Debugger::IsActive; }

void StackFull(std::string_view typeName, int maxCount) {
    if (!Debugger::IsActive) return;
    Debugger::VX_Warn(fmt::format("TStack<{0}> is Full[{1}]", typeName, maxCount));
}

// The index arrives as the caller gave it, so it may be negative: -4 on three elements ends here,
// since 4 > 3.
void StackRemoveAtOutOfRange(int index, int count) {
    if (!Debugger::IsActive) return;
    Debugger::VX_Warn(fmt::format("TStack.RemoveAt({0}) out of range,TotalCount[{1}]", index, count));
}

// Reached even on an empty stack, because 0 > 0 fails TStack's range test.
void StackRemoveAtZero() { Debugger::VX_Warn("TStack.RemoveAt(0) is Invalid"); }

void StackSetTopAtOutOfRange(int index, int count) {
    if (!Debugger::IsActive) return;
    Debugger::VX_Warn(fmt::format("TStack.SetTopAt({0}) out of range, TotalCount[{1}]", index, count));
}

void StackCursorOutOfRange() { Debugger::VX_Error("StackIdxPrr is out of Index"); }

// Logged on each new value once id 4294967295 is out; VX_Add then returns 0.
void OrderTableExhausted(std::string_view typeName) {
    Debugger::VX_Error(fmt::format("OrderTable<{0}> has handed out every id", typeName));
}

void ReleasedTwice() { Debugger::VX_Error("Object released to its pool twice."); }

std::string PoolHandleInformation(std::string_view typeName, int count) {
    return fmt::format("RichTextHandle[{0}] PoolCount:{1}", typeName, count);
}

}  // namespace Varnix::ContainerLog
