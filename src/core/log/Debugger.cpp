/*
 * Gathers log lines, errors with stack traces, engine messages and tracked records in one manager,
 * and feeds the on-screen console. The static calls go through the singleton to VX_LogMessage and
 * on to the logger. IsActive gates plain logs, warnings, tracking and the console's drawing, but
 * errors, exceptions and tagged lines are written regardless. Trackers and records share
 * m_TrackLock. While IsActive is false, each update also watches for a sequence of taps that
 * switches it on.
 */
#include "core/log/Debugger.h"

#include <fmt/format.h>

#include <cstdlib>
#include <memory>

#include "core/collections/Caches.h"
#include "core/input/DeviceInput.h"
#include "core/log/StackSymbols.h"
#include "core/time/GTime.h"
#include "engine/device/Device.h"
#include "engine/object/Log.h"

namespace Varnix {

Debugger::Debugger() : m_Loger(MAX_LOGGER_RECORD) {
    // An error raised every frame is one line a second, with its count.
    m_Loger.VX_FoldRepeats(TAG_ERROR);
    // The codes are compared with the results of VX_ClickSideType. The length is checked at
    // compile time because the copy below and the tap counter both rely on sixteen entries.
    static constexpr int kSequence[] = {VARNIX_UNLOCK_SEQUENCE};
    static_assert(sizeof(kSequence) / sizeof(kSequence[0]) == 16, "the unlock sequence has sixteen codes");
    for (int i = 0; i < 16; ++i) UnlockPassSqueue[i] = kSequence[i];
}

void Debugger::VX_Log(std::string_view msg) {
    if (IsActive) VX_GetInstance()->VX_LogMessage(TAG_LOG, msg);
}

void Debugger::VX_Warn(std::string_view warn) {
    if (IsActive) VX_GetInstance()->VX_LogMessage(TAG_WARN, warn);
}

void Debugger::VX_Error(std::string_view error) {
    std::string* sb = StrBuilderCache::Acquire(512);
    sb->append(error);
    sb->append("\nStack:\n");
    sb->append(VX_StackTrace(0));
    VX_GetInstance()->VX_LogMessage(TAG_ERROR, *sb);
    // Released only after logging, since the logger is handed a view into this builder's text.
    StrBuilderCache::Release(sb);
}

void Debugger::VX_Exception(std::string_view message, std::string_view stacktrace) {
    VX_GetInstance()->VX_LogMessage(TAG_ERROR, fmt::format("{0}\n{1}", message, stacktrace));
}

// The trace shows where the exception is reported, not where it was thrown: by the time a handler
// runs, the throwing frames have been unwound.
void Debugger::VX_Exception(const std::exception& e) { VX_Exception(e.what(), VX_StackTrace(0)); }

void Debugger::VX_Exception() {
    try {
        // Rethrows the exception being handled to learn its type, so this overload may be called
        // only from within a catch block; with no current exception, the bare throw ends the
        // process.
        throw;
    } catch (const std::exception& e) {
        VX_Exception(e);
    } catch (...) {
        VX_Exception("unknown exception", VX_StackTrace(0));
    }
}

void Debugger::VX_LogTag(std::string_view tag, std::string_view msg) { VX_GetInstance()->VX_LogMessage(tag, msg); }

void Debugger::VX_TrackMsg(int type, int stamp, std::string info) {
    if (!IsActive) return;
    Debugger* d = VX_GetInstance();
    std::lock_guard lock(d->m_TrackLock);
    auto it = d->m_MsgTrackers.find(type);
    // A type's tracker is made when its first message arrives. The lookup and the insertion happen
    // under one lock, so two threads cannot both create it.
    if (it == d->m_MsgTrackers.end()) it = d->m_MsgTrackers.emplace(type, MsgTracker(80)).first;
    it->second.VX_Add(std::move(info), stamp);
}

void Debugger::VX_TrackRes(std::string resName, int stamp) { VX_TrackMsg(TRACK_RES_LOAD, stamp, std::move(resName)); }

void Debugger::VX_TrackNetProtol(int protoCode, int size, int corCode, int state) {
    // VX_TrackMsg tests this too, but leaving here spares the time lookups and the formatting.
    if (!IsActive) return;
    int stamp = static_cast<int>(GTime::VX_GetSystemSeconds());
    // A state of 0 means sent; every other value is shown as received.
    std::string info = state == 0 ? fmt::format("[{0}] <color=yellow>Send-> {1} | size: {2} | corcode:{3}</color>",
                                                GTime::VX_GetLongTimeString(), protoCode, size, corCode)
                                  : fmt::format("[{0}] <color=cyan>Receive-> {1} | size: {2} | corcode:{3}</color>",
                                                GTime::VX_GetLongTimeString(), protoCode, size, corCode);
    VX_TrackMsg(TRACK_NET_PROTO, stamp, std::move(info));
}

void Debugger::VX_RecordMsg(std::string tag, std::string msg) {
    if (!IsActive) return;
    Debugger* d = VX_GetInstance();
    std::lock_guard lock(d->m_TrackLock);
    auto [it, added] = d->m_DicMsgRecord.insert_or_assign(std::move(tag), std::move(msg));
    // Keys are listed in the order they first appear. Recording "a", "b" and "a" again leaves the
    // list at a, b, with the newer message under "a". The key is read from the map because tag has
    // been moved from.
    if (added) d->m_ListRecordKeys.push_back(it->first);
}

void Debugger::VX_LogMessage(std::string_view tag, std::string_view msg) { m_Loger.VX_Log(tag, msg); }

std::string Debugger::VX_GetTagMessage(std::string_view tag) { return m_Loger.VX_GetTagMessage(tag); }

std::string Debugger::NowDataTime() { return GTime::DateHMS(); }

void Debugger::VX_OnDebugLogCallBack(std::string_view message, std::string_view stack, int kind) {
    // Only the Exception kind uses the engine's stack text. Errors and asserts get a trace taken
    // here by VX_Error, and a kind not listed is dropped.
    switch (static_cast<Pellor::LogKind>(kind)) {
        case Pellor::LogKind::Error:
        case Pellor::LogKind::Assert:
            VX_Error(message);
            break;
        case Pellor::LogKind::Warning:
            VX_Warn(message);
            break;
        case Pellor::LogKind::Log:
            VX_Log(message);
            break;
        case Pellor::LogKind::Exception:
            VX_Exception(message, stack);
            break;
    }
}

void Debugger::VX_OnAwake() {
    // The engine's messages first, then the banner, then the console's boards: whatever
    // the console logs as it starts comes after the banner.
    Pellor::Log::SetHandler([this](std::string_view m, std::string_view s, Pellor::LogKind k) {
        VX_OnDebugLogCallBack(m, s, static_cast<int>(k));
    });
    VX_LogMessage(TAG_LOG,
                  fmt::format("\n\n\n------------------New Console Log At :[{0}]------------------\n", NowDataTime()));
    // The view is made once and kept if this runs again. With no maker set, or one that returns
    // null, logging still works and OnGUI draws nothing.
    if (!m_ConsoleView && s_MakeConsoleView) {
        m_ConsoleView = s_MakeConsoleView();
        if (m_ConsoleView) m_ConsoleView->VX_OnStart();
    }
}

void Debugger::OnApplicationQuit() { m_Loger.Dispose(); }

void Debugger::VX_OnUpdate() {
    // Belongs to the folding of repeated errors set up in the constructor, and runs whether or not
    // the console is active.
    m_Loger.VX_FlushRepeats();
    VX_UpdateUnLockDebugger();
}

void Debugger::OnGUI() {
    // With the console off the GUI pass does nothing at all.
    if (!IsActive || !m_ConsoleView) return;
    m_ConsoleView->VX_OnDraw();
}

void Debugger::VX_UpdateUnLockDebugger() {
    // Only the first touch counts, and only in the frame it begins, so holding a finger down is
    // one tap.
    if (IsActive || !DeviceInput::VX_Down(0)) return;
    // Each right tap moves the index on by one, so the sixteenth leaves it at 16. The next tap,
    // wherever it lands, skips this block and turns the console on. The bound also keeps the array
    // read below in range.
    if (mPassIdx < 16) {
        int side = VX_ClickSideType(DeviceInput::VX_DownPosition(0));
        // A miss starts the sequence over; the missed tap is not its first tap.
        mPassIdx = side == UnlockPassSqueue[mPassIdx] ? mPassIdx + 1 : 0;
        return;
    }
    IsActive = true;
    mPassIdx = 0;
}

int Debugger::VX_ClickSideType(const Pellor::Vector3& pos) {
    // On a 1920 x 1080 screen a tap at (100, 900) gives dx = 100 - 960 = -860 and dy = 900 - 540 =
    // 360, so the result is 1. A tap exactly on either centre line matches no quarter and gives 0.
    int dx = Pellor::Mathf::ToInt(pos.x) - Pellor::Device::ScreenWidth() / 2;
    int dy = Pellor::Mathf::ToInt(pos.y) - Pellor::Device::ScreenHeight() / 2;
    if (dx < 0 && dy > 0) return 1;
    if (dx > 0 && dy > 0) return 2;
    if (dx < 0 && dy < 0) return 3;
    if (dx > 0 && dy < 0) return 4;
    return 0;
}

// ---- stack traces ----------------------------------------------------------------------

std::string Debugger::VX_StackTrace(int skip) {
    // Frames of compiled script code carry no unwind tables: the walk stops at our own.
    if (Pellor::Log::t_CompiledScriptCalls > 0) return "(called from compiled script code)\n";
    // The extra one leaves out this function's own frame, so a skip of 0 starts the trace at the
    // caller.
    std::string out = StackSymbols::Describe(skip + 1);
    // Keeps this frame on the stack (no tail call): the skip above counts it.
    asm volatile("" ::: "memory");
    return out;
}

// ---- description -------------------------------------------------------------------------

void Debugger::Describe(Pellor::Class<Debugger>& c) {
    // The cast picks the one-argument VX_Log. The exception calls, VX_TrackRes and
    // VX_TrackNetProtol are not described, so they are reachable from C++ only.
    c.Module("Varnix")
        .Implements<IOnAwake, IOnUpdate, IOnGUI, IOnApplicationQuit>()
        .Method<static_cast<void (*)(std::string_view)>(&Debugger::VX_Log)>("Log")
        .Method<&Debugger::VX_Warn>("Warn")
        .Method<&Debugger::VX_Error>("Error")
        .Method<&Debugger::VX_LogTag>("LogTag")
        .Method<&Debugger::VX_TrackMsg>("TrackMsg")
        .Method<&Debugger::VX_RecordMsg>("RecordMsg")
        .Method<&Debugger::VX_GetTagMessage>("GetTagMessage");
}
PELLOR_DEFINE_CLASS(Debugger)

}  // namespace Varnix
