#include "console/DVBoardRecord.h"

#include <fmt/format.h>

#include <mutex>
#include <vector>

#include "console/ConsoleView.h"
#include "core/log/Debugger.h"

namespace Varnix {

void DVBoardRecord::VX_DrawDetail(const Pellor::Rect&) {
    Debugger* d = Debugger::VX_GetInstance();
    std::vector<std::string> keys;
    {
        // Copied under the lock: other threads record while the board draws.
        std::lock_guard lock(d->trackerLock());
        keys = d->RecordKeys();
    }
    for (const std::string& key : keys)
        if (ConsoleView::VX_LayoutButton(fmt::format("{0}###rec_{0}", key), 40)) m_CurrentKey = key;
}

void DVBoardRecord::VX_DrawInfo(const Pellor::Rect&) {
    Debugger* d = Debugger::VX_GetInstance();
    if (m_CurrentKey) {
        std::string text;
        {
            std::lock_guard lock(d->trackerLock());
            auto it = d->MsgRecords().find(*m_CurrentKey);
            if (it != d->MsgRecords().end()) text = it->second;
        }
        ConsoleView::VX_Box(text);
    }
    // The perform actions have no manager yet: their counters read 0.
    ConsoleView::VX_Box(fmt::format("Perform Action: \n Count: {0} \n Tick: {1}", 0, 0));
}

}  // namespace Varnix
