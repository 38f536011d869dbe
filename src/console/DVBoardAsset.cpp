#include "console/DVBoardAsset.h"

#include <fmt/format.h>
#include <imgui.h>

#include <mutex>
#include <optional>

#include "console/ConsoleView.h"
#include "core/log/Debugger.h"
#include "resources/AssetDataBases.h"
#include "resources/AssetSystem.h"
#include "resources/CEntitySystem.h"
#include "resources/RefObjectManager.h"
#include "resources/ShaderManager.h"
#include "scene/AudioManager.h"
#include "ui/root/UIManager.h"

namespace Varnix {

namespace {
// A copy of a tracker, taken under the lock, so that formatting runs without it.
std::optional<MsgTracker> CopyTracker(int id) {
    Debugger* d = Debugger::VX_GetInstance();
    std::lock_guard lock(d->trackerLock());
    auto it = d->MsgTrackers().find(id);
    if (it == d->MsgTrackers().end()) return std::nullopt;
    return it->second;
}
}  // namespace

std::string DVBoardAsset::VX_TrackMsgForeach(const std::string& info, int usedTick) {
    const char* color = usedTick <= 10 ? "white" : usedTick < 30 ? "#80FF80FF" : usedTick <= 100 ? "yellow" : "red";
    return fmt::format("{0} | <color={1}>{2}</color>", info, color, usedTick);
}

void DVBoardAsset::VX_DrawDetail(const Pellor::Rect&) {
    struct Tab {
        const char* caption;
        int id;
    };
    static const Tab kTabs[] = {{"Entity Info", TAG_INFO_ENTITY}, {"View Stack", TAG_UI},
                                {"Res Track", TAG_LOAD_TRACK},    {"Packages", TAG_INFO_PACKAGE},
                                {"RefObjects", TAG_RefObject},    {"Audios", TAG_AUDIO},
                                {"Shaders", TAG_SHADER},          {"AssetDB", TAG_ASSETDB}};
    for (const Tab& t : kTabs)
        if (ConsoleView::VX_LayoutButton(t.caption, 40)) m_CurrentTag = t.id;
}

void DVBoardAsset::VX_DrawInfo(const Pellor::Rect& rect) {
    switch (m_CurrentTag) {
        case TAG_INFO_ENTITY: {
            CEntitySystem* es = CEntitySystem::VX_GetInstance();
            float half = ImGui::GetContentRegionAvail().x / 2;
            ImGui::BeginChild("##active", ImVec2(half, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
            ConsoleView::VX_SetTint(ConsoleView::kGreen);
            ConsoleView::VX_Label(
                fmt::format("== Active Count: {0} ==\n\n{1}\n", es->ActiveCount(), es->VX_GetActiveEntityInfo()));
            ImGui::EndChild();
            ImGui::SameLine();
            ImGui::BeginChild("##pool", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
            ConsoleView::VX_SetTint(ConsoleView::kWhite);
            ConsoleView::VX_Label(
                fmt::format("== Pool Count: {0} ==\n\n{1}\n", es->PoolCount(), es->VX_GetPoolEntityInfo()));
            ImGui::EndChild();
            break;
        }
        case TAG_INFO_PACKAGE: {
            AssetSystem* as = AssetSystem::VX_GetInstance();
            ConsoleView::VX_Label(fmt::format("Total Count: {0}", as->count()));
            ConsoleView::VX_Box(as->ToString());
            break;
        }
        case TAG_LOAD_TRACK:
            if (auto t = CopyTracker(Debugger::TRACK_RES_LOAD))
                ConsoleView::VX_Box(t->VX_ForeachToString(&VX_TrackMsgForeach));
            break;
        case TAG_UI:
            ConsoleView::VX_Box(UIManager::VX_GetInstance()->ToString());
            break;
        case TAG_RefObject:
            ConsoleView::VX_Box(RefObjectManager::VX_GetInstance()->ToString());
            break;
        case TAG_AUDIO:
            ConsoleView::VX_Box(AudioManager::VX_GetInstance()->ToString());
            break;
        case TAG_SHADER:
            ConsoleView::VX_Box(ShaderManager::VX_GetInstance()->VX_GetShadersInfo());
            break;
        case TAG_ASSETDB:
            ConsoleView::VX_Box(fmt::format("Bundle-> {0}", AssetDataBases::VX_GetAssetInfoCount(1)));
            ConsoleView::VX_Box(fmt::format("Runtime-> {0}", AssetDataBases::VX_GetAssetInfoCount(2)));
            ConsoleView::VX_Box(fmt::format("Rebundle-> {0}", AssetDataBases::VX_GetAssetInfoCount(4)));
            ConsoleView::VX_Box(fmt::format("None-> {0}", AssetDataBases::VX_GetAssetInfoCount(0)));
            break;
        default:
            break;
    }
    (void)rect;
}

}  // namespace Varnix
