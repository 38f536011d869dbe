/*
 * Passes log messages to the installed handler, or to stderr when there is none.
 */
#include "engine/object/Log.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

namespace Pellor::Log {

namespace {
std::mutex g_Mutex;
LogHandler g_Handler;
}  // namespace

void SetHandler(LogHandler handler) {
    std::lock_guard lock(g_Mutex);
    g_Handler = std::move(handler);
}

void Write(LogKind kind, std::string_view message, std::string_view stack) {
    LogHandler h;
    {
        // Copied under the lock but called outside it, so a handler may itself log or call
        // SetHandler without a deadlock.
        std::lock_guard lock(g_Mutex);
        h = g_Handler;
    }
    if (h) {
        h(message, stack, kind);
        return;
    }
    // Indexed by LogKind, so the order must match the enum.
    static constexpr const char* names[] = {"Error", "Assert", "Warning", "Log", "Exception"};
    std::fprintf(stderr, "[%s] %.*s\n", names[static_cast<int>(kind)], static_cast<int>(message.size()),
                 message.data());
}

void Exception(std::string_view where) {
    std::string what = "unknown exception";
    try {
        // Rethrows the current exception to learn its type. Call this only while one is being
        // handled: a bare throw elsewhere terminates the process.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Write(LogKind::Exception, what, where);
}

}  // namespace Pellor::Log
