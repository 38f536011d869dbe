// DVBoardAsset: the console's Asset board, owned by ConsoleView: entities, the view stack,
// resource-load timings, loaded packages, the object cache, sounds, shaders and the asset table.
#pragma once

#include <string>

#include "console/IDebugViewBoard.h"

namespace Varnix {

class DVBoardAsset final : public IDebugViewBoard {
public:
    static constexpr int TAG_INFO_ENTITY = 0;
    static constexpr int TAG_INFO_PACKAGE = 2;
    static constexpr int TAG_LOAD_TRACK = 3;
    static constexpr int TAG_UI = 4;
    static constexpr int TAG_RefObject = 5;
    static constexpr int TAG_AUDIO = 6;
    static constexpr int TAG_SHADER = 7;
    static constexpr int TAG_ASSETDB = 8;

    void VX_DrawInfo(const Pellor::Rect& rect) override;
    void VX_DrawDetail(const Pellor::Rect& rect) override;
    // One line of the resource-load track: the name and its milliseconds, coloured by cost.
    static std::string VX_TrackMsgForeach(const std::string& info, int usedTick);

private:
    int m_CurrentTag = 0;
};

}  // namespace Varnix
