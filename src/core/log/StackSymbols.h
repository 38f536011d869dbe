// StackSymbols: the error log's call stacks, one "\t{class}.{method}:{line}" line a frame,
// innermost first, up to main. The walk itself is taken in the calling process from the
// unwind tables, which costs little. The names and lines are read from the program's debug
// information in a child process forked for the purpose, which exits when it has answered:
// reading them builds tables worth tens of megabytes, which would otherwise stay in the
// game's memory for good and grow with every part of the program an error passes through.
// What the child found is kept per address (a bounded table), so a stack met again costs no
// child. Any thread; lookups are serialised.
#pragma once

#include <string>

namespace Varnix::StackSymbols {

// The stack of the caller of Describe, without its `skip` innermost frames.
std::string Describe(int skip);

// How many times a child was asked for names (for tests and benchmarks).
int ChildLookups();

}  // namespace Varnix::StackSymbols
