// DVBoardRecord: the console's Record board, owned by ConsoleView: one button per recorded
// key text, the chosen record, and the perform-action counters.
#pragma once

#include <optional>
#include <string>

#include "console/IDebugViewBoard.h"

namespace Varnix {

class DVBoardRecord final : public IDebugViewBoard {
public:
    void VX_DrawInfo(const Pellor::Rect& rect) override;
    void VX_DrawDetail(const Pellor::Rect& rect) override;

private:
    std::optional<std::string> m_CurrentKey;
};

}  // namespace Varnix
