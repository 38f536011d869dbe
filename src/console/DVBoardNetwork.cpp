#include "console/DVBoardNetwork.h"

#include <mutex>
#include <optional>

#include "console/ConsoleView.h"
#include "core/log/Debugger.h"
#include "network/NetworkSystem.h"

namespace Varnix {

void DVBoardNetwork::VX_DrawDetail(const Pellor::Rect&) {
    if (ConsoleView::VX_LayoutButton("Info", 40)) m_CurrentTag = TAG_INFO;
    if (ConsoleView::VX_LayoutButton("Protocal", 40)) m_CurrentTag = TAG_PROTOCAL;
    if (ConsoleView::VX_LayoutButton("Hack", 40)) m_CurrentTag = TAG_HACK;
    ConsoleView::VX_Space(40);
    ConsoleView::VX_SetTint(ConsoleView::kRed);
    bool breakAll = ConsoleView::VX_LayoutButton("BreakAll", 40);
    ConsoleView::VX_SetTint(ConsoleView::kWhite);
    if (breakAll) NetworkSystem::VX_GetInstance()->VX_CloseAllConnection(true);
}

void DVBoardNetwork::VX_DrawInfo(const Pellor::Rect&) {
    switch (m_CurrentTag) {
        case TAG_INFO:
            VX_DrawTagInfo();
            break;
        case TAG_PROTOCAL:
            VX_DrawTagProtocal();
            break;
        case TAG_HACK:
            VX_DrawTagHack();
            break;
        default:
            break;
    }
}

void DVBoardNetwork::VX_DrawTagInfo() {
    ConsoleView::VX_Space(4);
    ConsoleView::VX_Box(NetworkSystem::VX_GetInstance()->ToString());
    ConsoleView::VX_Space(4);
}

void DVBoardNetwork::VX_DrawTagProtocal() {
    std::optional<MsgTracker> track;
    {
        // The network thread adds to this tracker: copy it under the lock.
        Debugger* d = Debugger::VX_GetInstance();
        std::lock_guard lock(d->trackerLock());
        auto it = d->MsgTrackers().find(Debugger::TRACK_NET_PROTO);
        if (it != d->MsgTrackers().end()) track = it->second;
    }
    if (track) ConsoleView::VX_Box(track->VX_ForeachToString(&VX_TrackMsgForeach));
}

}  // namespace Varnix
