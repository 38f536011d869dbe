#include "console/DVBoardOutput.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "console/ConsoleView.h"
#include "core/log/Debugger.h"

namespace Varnix {

uint32_t DVBoardOutput::TagTint(const std::string& tag) {
    if (tag == Debugger::TAG_WARN) return ConsoleView::kYellow;
    if (tag == Debugger::TAG_ERROR || tag == Debugger::TAG_EXCEPTION) return ConsoleView::kRed;
    return ConsoleView::kWhite;
}

void DVBoardOutput::VX_DrawDetail(const Pellor::Rect&) {
    MsgLoger& log = Debugger::VX_GetInstance()->logger();
    std::vector<std::string> tags = {Debugger::TAG_LOG, Debugger::TAG_WARN, Debugger::TAG_ERROR,
                                     Debugger::TAG_EXCEPTION};
    for (const std::string& t : log.Tags())
        if (std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
    for (const std::string& tag : tags) {
        ConsoleView::VX_SetTint(TagTint(tag));
        // The id stays the tag's while its count changes under a press.
        if (ConsoleView::VX_LayoutButton(fmt::format("{0} ({1})###{0}", tag, log.VX_GetTagCount(tag)), 40))
            m_CurrentTag = tag;
        ConsoleView::VX_Space(10);
    }
    ConsoleView::VX_SetTint(ConsoleView::kWhite);
    if (ConsoleView::VX_LayoutButton("Clear", 40)) log.VX_ClearMessage();
}

void DVBoardOutput::VX_DrawInfo(const Pellor::Rect&) {
    ConsoleView::VX_SetTint(TagTint(m_CurrentTag));
    ConsoleView::VX_TextArea("output", Debugger::VX_GetInstance()->logger().VX_GetTagMessage(m_CurrentTag), 3);
    ConsoleView::VX_SetTint(ConsoleView::kWhite);
}

}  // namespace Varnix
