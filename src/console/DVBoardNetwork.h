// DVBoardNetwork: the console's Network board, owned by ConsoleView: the connections, the
// packet track, and "BreakAll", which cuts every connection.
#pragma once

#include <string>

#include "console/IDebugViewBoard.h"

namespace Varnix {

class DVBoardNetwork final : public IDebugViewBoard {
public:
    static constexpr int TAG_INFO = 0;
    static constexpr int TAG_PROTOCAL = 1;
    static constexpr int TAG_HACK = 2;

    void VX_DrawInfo(const Pellor::Rect& rect) override;
    void VX_DrawDetail(const Pellor::Rect& rect) override;
    // The packet track's lines are stored ready: they show as they are.
    static std::string VX_TrackMsgForeach(const std::string& info, int stamp) { return info; }

private:
    void VX_DrawTagInfo();
    void VX_DrawTagProtocal();
    void VX_DrawTagHack() {}

    int m_CurrentTag = 0;
};

}  // namespace Varnix
