// Debugger: the one logging facade of the system, and manager #1 of the registry.
// Lines go into the logger's per-tag buffers and to its outputs; ordinary lines, warnings,
// tracker samples and records only while the debug console is switched on (IsActive),
// errors and exceptions always. Owns the switch, the trackers and the records.
// Lock order: the tracker lock may be held while the logger's lock is taken, never after.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "core/log/MsgLoger.h"
#include "core/log/MsgTracker.h"

namespace Pellor {
struct Vector3;
}

namespace Varnix {

// The debug console as the logger sees it: made by the hook below (the console library sits
// above this one), started in the awake call and drawn in the GUI pass while IsActive is on.
class IConsoleView {
public:
    virtual ~IConsoleView() = default;
    virtual void VX_OnStart() = 0;
    virtual void VX_OnDraw() = 0;
};

class Debugger : public HandleSingleton<Debugger>,
                 public IOnAwake,
                 public IOnUpdate,
                 public IOnGUI,
                 public IOnApplicationQuit {
    PELLOR_CLASS(Debugger)
public:
    static constexpr const char* TAG_LOG = "Log";
    static constexpr const char* TAG_WARN = "Warn";
    static constexpr const char* TAG_ERROR = "Error";
    static constexpr const char* TAG_EXCEPTION = "Exception";
    static constexpr int MAX_LOGGER_RECORD = 15000;
    static constexpr int TRACK_LUA_EVENT = 10;
    static constexpr int TRACK_RES_LOAD = 20;
    static constexpr int TRACK_NET_PROTO = 30;

    // The debug console switch; also gates ordinary lines, warnings, samples and records.
    static inline std::atomic<bool> IsActive{false};

    static void VX_Log(std::string_view msg);
    static void VX_Warn(std::string_view warn);
    static void VX_Error(std::string_view error);
    static void VX_Exception(const std::exception& e);
    static void VX_Exception(std::string_view message, std::string_view stacktrace);
    // The exception being handled (inside a catch block).
    static void VX_Exception();
    static void VX_LogTag(std::string_view tag, std::string_view msg);
    static void VX_TrackMsg(int type, int stamp, std::string info);
    static void VX_TrackRes(std::string resName, int stamp);
    static void VX_TrackNetProtol(int protoCode, int size, int corCode, int state);
    static void VX_RecordMsg(std::string tag, std::string msg);

    // The single entry into the logger: the message under the tag, unconditionally.
    void VX_LogMessage(std::string_view tag, std::string_view msg);
    std::string VX_GetTagMessage(std::string_view tag);
    MsgLoger& logger() { return m_Loger; }
    // Hold trackerLock() while reading these two.
    const std::map<int, MsgTracker>& MsgTrackers() const { return m_MsgTrackers; }
    const std::map<std::string, std::string>& MsgRecords() const { return m_DicMsgRecord; }
    // The record keys in the order of their first recording.
    const std::vector<std::string>& RecordKeys() const { return m_ListRecordKeys; }
    std::recursive_mutex& trackerLock() { return m_TrackLock; }
    static std::string NowDataTime();
    // The engine's log messages (message text, engine stack text, kind).
    void VX_OnDebugLogCallBack(std::string_view message, std::string_view stack, int kind);

    // The current call stack, innermost first, one "\t{class}.{method}:{line}" line each.
    static std::string VX_StackTrace(int skip);

    // The console's unlock gesture: sixteen screen-quadrant codes, a build setting, and how
    // many of them the gesture has matched so far.
    int UnlockPassSqueue[16];
    int mPassIdx = 0;
    // One step of the unlock gesture, every frame while the console is off.
    void VX_UpdateUnLockDebugger();
    // The quadrant of a screen point (pixels, origin bottom left): 1 upper left, 2 upper
    // right, 3 lower left, 4 lower right, 0 on a centre line.
    static int VX_ClickSideType(const Pellor::Vector3& pos);

    // Makes the console (app/ fills it); without it the logger runs with no console.
    static inline std::function<std::unique_ptr<IConsoleView>()> s_MakeConsoleView;
    IConsoleView* consoleView() const { return m_ConsoleView.get(); }

    void VX_OnAwake() override;
    void VX_OnUpdate() override;
    void OnGUI() override;
    void OnApplicationQuit() override;

private:
    friend class HandleSingleton<Debugger>;
    Debugger();

    MsgLoger m_Loger;
    std::unique_ptr<IConsoleView> m_ConsoleView;
    std::recursive_mutex m_TrackLock;
    std::map<int, MsgTracker> m_MsgTrackers;
    std::map<std::string, std::string> m_DicMsgRecord;
    std::vector<std::string> m_ListRecordKeys;
};

}  // namespace Varnix
