// DVBoardOutput: the console's Output board, owned by ConsoleView: one button per log tag
// with its line count, and the chosen tag's buffered lines.
#pragma once

#include <string>

#include "console/IDebugViewBoard.h"

namespace Varnix {

class DVBoardOutput final : public IDebugViewBoard {
public:
    void VX_DrawInfo(const Pellor::Rect& rect) override;
    void VX_DrawDetail(const Pellor::Rect& rect) override;
    const std::string& currentTag() const { return m_CurrentTag; }
    // The tint of a tag's button and text.
    static uint32_t TagTint(const std::string& tag);

private:
    std::string m_CurrentTag = "Log";
};

}  // namespace Varnix
