// The messages of the generic containers and pools. They are templates that live in
// headers; the formatting and the logger stay here so their headers need neither.
#pragma once

#include <string>
#include <string_view>

namespace Varnix::ContainerLog {

// Whether warnings are recorded now (the debug console is on); lets callers skip
// building a message nobody will see.
bool WarningsShown();

void StackFull(std::string_view typeName, int maxCount);
void StackRemoveAtOutOfRange(int index, int count);
void StackRemoveAtZero();
void StackSetTopAtOutOfRange(int index, int count);
void StackCursorOutOfRange();
void OrderTableExhausted(std::string_view typeName);
void ReleasedTwice();
std::string PoolHandleInformation(std::string_view typeName, int count);

}  // namespace Varnix::ContainerLog
