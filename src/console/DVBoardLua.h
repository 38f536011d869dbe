// DVBoardLua: the console's Lua board, owned by ConsoleView: the scripts' own trace of their
// globals, the counts of host objects that scripts hold, and the script event timings. It
// touches the interpreter only once the script host is up, and only in protected calls.
#pragma once

#include <string>

#include "console/IDebugViewBoard.h"

namespace Varnix {

class DVBoardLua final : public IDebugViewBoard {
public:
    static constexpr int TAG_INFO = 0;
    static constexpr int TAG_EVNET = 1;

    void VX_DrawInfo(const Pellor::Rect& rect) override;
    void VX_DrawDetail(const Pellor::Rect& rect) override;

    // The text "TraceGlobal" returns; "" without the function, on its failure, or for nil.
    static std::string VX_GetLuaGInfo();
    // "Type : count" lines of the held host objects, most held first.
    static std::string VX_GetLuaRefCSObject();
    // "name(Type)   |   count" lines of the held live engine objects, in order of first sight.
    static std::string VX_GetLuaRefPellorObject();
    // Calls the scripts' Lua.global.event.debug_event(true), when it exists.
    static void VX_DebugEvent();
    static std::string VX_TrackMsgForeach(const std::string& info, int stamp);
    const std::string& logInfo() const { return m_LogInfo; }

private:
    std::string m_LogInfo;
    int m_CurrentTag = 0;
};

}  // namespace Varnix
