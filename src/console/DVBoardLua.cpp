#include "console/DVBoardLua.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "binding/Convert.h"
#include "binding/ScriptState.h"
#include "console/ConsoleView.h"
#include "core/log/Debugger.h"
#include "engine/object/Object.h"
#include "scripting/LuaFramework.h"

namespace Varnix {

namespace {
// The interpreter, when the script host is up and holds it (not lent to its loader).
lua_State* ReadyState() {
    LuaFramework* lua = LuaFramework::VX_GetInstance();
    if (!lua->isInited() || !lua->state() || lua->state()->lent()) return nullptr;
    return lua->state()->L();
}

std::string FullName(const Pellor::ClassInfo& c) {
    const std::string& module = c.scriptModule();
    return module.empty() ? c.name() : module + "." + c.name();
}
}  // namespace

std::string DVBoardLua::VX_GetLuaGInfo() {
    lua_State* L = ReadyState();
    if (!L) return "";
    int top = lua_gettop(L);
    std::string text;
    lua_getglobal(L, "TraceGlobal");
    if (lua_isfunction(L, -1)) {
        if (Pellor::Script::ScriptState::ProtectedCall(L, 0, 1) != 0) {
            Debugger::VX_Exception(fmt::format("TraceGlobal: {0}", Pellor::Script::ScriptState::ErrorText(L)), "");
        } else if (size_t n = 0; const char* s = lua_tolstring(L, -1, &n)) {
            text.assign(s, n);
        } else if (lua_isboolean(L, -1)) {
            text = lua_toboolean(L, -1) ? "true" : "false";
        }
    }
    lua_settop(L, top);
    return text;
}

std::string DVBoardLua::VX_GetLuaRefCSObject() {
    lua_State* L = ReadyState();
    if (!L) return "";
    std::map<std::string, int> counts;
    for (Pellor::Object* o : Pellor::Script::HeldObjects(L)) ++counts[FullName(o->GetClass())];
    std::vector<std::pair<std::string, int>> pairs(counts.begin(), counts.end());
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string out;
    for (const auto& [type, n] : pairs) out += fmt::format("{0} : {1}\n", type, n);
    return out;
}

std::string DVBoardLua::VX_GetLuaRefPellorObject() {
    lua_State* L = ReadyState();
    if (!L) return "";
    std::vector<std::pair<std::string, int>> counts;
    for (Pellor::Object* o : Pellor::Script::HeldObjects(L)) {
        if (o->IsDestroying()) continue;
        std::string key = fmt::format("{0}({1})", o->name(), FullName(o->GetClass()));
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == key; });
        if (it == counts.end())
            counts.emplace_back(std::move(key), 1);
        else
            ++it->second;
    }
    std::string out;
    for (const auto& [key, n] : counts) out += fmt::format("{0}   |   {1}\n", key, n);
    return out;
}

void DVBoardLua::VX_DebugEvent() {
    lua_State* L = ReadyState();
    if (!L) return;
    int top = lua_gettop(L);
    lua_getglobal(L, "Lua");
    bool found = lua_istable(L, -1);
    for (const char* field : {"global", "event", "debug_event"}) {
        if (!found) break;
        lua_getfield(L, -1, field);
        found = std::string_view(field) == "debug_event" ? lua_isfunction(L, -1) : lua_istable(L, -1);
    }
    if (found) {
        lua_pushboolean(L, 1);
        if (Pellor::Script::ScriptState::ProtectedCall(L, 1, 0) != 0) {
            Debugger::VX_Exception(fmt::format("debug_event: {0}", Pellor::Script::ScriptState::ErrorText(L)), "");
        }
    }
    lua_settop(L, top);
}

std::string DVBoardLua::VX_TrackMsgForeach(const std::string& info, int stamp) {
    if (stamp > 100) return fmt::format("<color=red>{0}   -> cost: {1}</color>", info, stamp);
    if (stamp >= 34) return fmt::format("<color=yellow>{0}   -> cost: {1}</color>", info, stamp);
    if (stamp >= 0) return fmt::format("{0} -> cost: {1}", info, stamp);
    return std::string(109, '-');
}

void DVBoardLua::VX_DrawDetail(const Pellor::Rect&) {
    ConsoleView::VX_Space(4);
    if (ConsoleView::VX_LayoutButton("Trace Global", 40)) {
        m_LogInfo = VX_GetLuaGInfo();
        m_CurrentTag = TAG_INFO;
    }
    ConsoleView::VX_Space(4);
    if (ConsoleView::VX_LayoutButton("Ref CS Object", 40)) {
        m_LogInfo = VX_GetLuaRefCSObject();
        m_CurrentTag = TAG_INFO;
    }
    ConsoleView::VX_Space(4);
    if (ConsoleView::VX_LayoutButton("Ref Pellor Object", 40)) {
        m_LogInfo = VX_GetLuaRefPellorObject();
        m_CurrentTag = TAG_INFO;
    }
    ConsoleView::VX_Space(4);
    if (ConsoleView::VX_LayoutButton("Lua Event Track", 40)) {
        m_CurrentTag = TAG_EVNET;
        VX_DebugEvent();
    }
    ConsoleView::VX_Space(4);
}

void DVBoardLua::VX_DrawInfo(const Pellor::Rect&) {
    if (m_CurrentTag == TAG_INFO) {
        ConsoleView::VX_Label(m_LogInfo);
    } else if (m_CurrentTag == TAG_EVNET) {
        std::optional<MsgTracker> track;
        {
            Debugger* d = Debugger::VX_GetInstance();
            std::lock_guard lock(d->trackerLock());
            auto it = d->MsgTrackers().find(Debugger::TRACK_LUA_EVENT);
            if (it != d->MsgTrackers().end()) track = it->second;
        }
        if (track) ConsoleView::VX_Label(track->VX_ForeachToString(&VX_TrackMsgForeach));
    }
}

}  // namespace Varnix
