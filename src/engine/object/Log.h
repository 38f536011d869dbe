// The engine's log callback. The engine reports its own messages here; whoever owns the
// process (the framework's logger) installs a handler. Without one, lines go to stderr.
#pragma once

#include <functional>
#include <string_view>

namespace Pellor {

enum class LogKind { Error, Assert, Warning, Log, Exception };

using LogHandler = std::function<void(std::string_view message, std::string_view stack, LogKind kind)>;

namespace Log {
void SetHandler(LogHandler handler);
void Write(LogKind kind, std::string_view message, std::string_view stack = {});
inline void Error(std::string_view m) { Write(LogKind::Error, m); }
inline void Warning(std::string_view m) { Write(LogKind::Warning, m); }
inline void Info(std::string_view m) { Write(LogKind::Log, m); }
// An exception caught at an engine entry point (a behaviour's hook, a routine).
void Exception(std::string_view where);
// Above this thread's current native frames lies compiled script code, while this is above
// 0: native stack walks must not cross it, and nothing may call into the scripts.
inline thread_local int t_CompiledScriptCalls = 0;
}  // namespace Log

}  // namespace Pellor
