/*
 * Draws the debug console with ImGui, rebuilt from scratch on each drawn frame. VX_OnStart must
 * fill the board map first; VX_OnDraw then picks between two modes by m_ViewBoardTag: a small
 * floating window when it is NONE, a full-screen view otherwise. In the full-screen view the tag
 * column runs first, because it opens the backdrop window and looks up m_CurDebugView, which the
 * detail and info columns then draw through. The widget helpers at the end share one text tint.
 */
#include "console/ConsoleView.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>

#include "console/DVBoardAsset.h"
#include "console/DVBoardLua.h"
#include "console/DVBoardNetwork.h"
#include "console/DVBoardOutput.h"
#include "console/DVBoardRecord.h"
#include "console/DVBoardSystem.h"
#include "core/message/DefineEvent.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "engine/device/Device.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/object/Value.h"
#include "scene/VideoManager.h"

namespace Varnix {

namespace {
// Shared by the widget helpers and reset to white when a frame starts, so a tint left set by a
// board reaches the columns drawn after it but not the next frame.
uint32_t s_Tint = ConsoleView::kWhite;
float Px(float v) { return v * Pellor::ImmediateGui::Scale(); }
}  // namespace

void ConsoleView::VX_OnStart() {
    // Clearing destroys the old boards, so pointers obtained from VX_GetBoard end here. NONE gets
    // no entry, which is why looking it up gives null.
    m_DicDebugView.clear();
    m_DicDebugView[ViewBoardTag::OUTPUT] = std::make_unique<DVBoardOutput>();
    m_DicDebugView[ViewBoardTag::ASSET] = std::make_unique<DVBoardAsset>();
    m_DicDebugView[ViewBoardTag::NETWORK] = std::make_unique<DVBoardNetwork>();
    m_DicDebugView[ViewBoardTag::LUA] = std::make_unique<DVBoardLua>();
    m_DicDebugView[ViewBoardTag::RECORD] = std::make_unique<DVBoardRecord>();
    m_DicDebugView[ViewBoardTag::SYSTEM] = std::make_unique<DVBoardSystem>();
}

IDebugViewBoard* ConsoleView::VX_GetBoard(ViewBoardTag tag) const {
    auto it = m_DicDebugView.find(tag);
    return it == m_DicDebugView.end() ? nullptr : it->second.get();
}

void ConsoleView::VX_OnDraw() {
    // When no frame was begun, nothing is drawn and EndFrame is not called either.
    if (!Pellor::ImmediateGui::BeginFrame()) return;
    s_Tint = kWhite;
    if (m_ViewBoardTag == ViewBoardTag::NONE) {
        // The position is applied only when the window appears, so it can be dragged freely;
        // m_Win, read back below, reopens it where it was last.
        ImGui::SetNextWindowPos(ImVec2(m_Win.x, m_Win.y), ImGuiCond_Appearing);
        // ImGui takes the window's identity from the part after "###". "FPS: 60###win1" and "FPS:
        // 59###win1" are therefore the same window, and the changing title does not reset it.
        std::string title = fmt::format("FPS: {0}###win{1}", Pellor::ToText(Pellor::Value(GTime::FPS())), 1);
        if (ImGui::Begin(
                title.c_str(), nullptr,
                ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
            VX_DrawWinEnter(1);
        }
        ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
        m_Win = Pellor::Rect(p.x, p.y, sz.x, sz.y);
        // ImGui needs End even when Begin returned false, so it stays outside the if.
        ImGui::End();
    } else {
        VX_DrawAreaTag();
        VX_DrawAreaDetial();
        VX_DrawAreaInfo();
        ImGui::End();  // the backdrop the tag column opened
    }
    Pellor::ImmediateGui::EndFrame();
}

void ConsoleView::VX_DrawWinEnter(int id) {
    MsgLoger& log = Debugger::VX_GetInstance()->logger();
    Pellor::ImmediateGui::RichText(
        fmt::format("<color=white>L:{0}</color>  <color=yellow>W:{1}</color>  <color=red>E:{2}</color>",
                    log.VX_GetTagCount(Debugger::TAG_LOG), log.VX_GetTagCount(Debugger::TAG_WARN),
                    log.VX_GetTagCount(Debugger::TAG_ERROR)));
    if (VX_Button("Console", 100, 80)) m_ViewBoardTag = ViewBoardTag::OUTPUT;
}

void ConsoleView::VX_DrawAreaTag() {
    auto w = static_cast<float>(Pellor::Device::ScreenWidth());
    auto h = static_cast<float>(Pellor::Device::ScreenHeight());
    // The backdrop that covers the game behind the columns.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    ImGui::SetNextWindowBgAlpha(0.92f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##console", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    // Begin has already taken the zero padding for the backdrop; popping it here keeps it from
    // later windows.
    ImGui::PopStyleVar();
    Pellor::Rect area = TagArea(w, h);
    ImGui::SetCursorPos(ImVec2(area.x, area.y));
    ImGui::BeginChild("##tags", ImVec2(area.width, area.height), false, ImGuiWindowFlags_NoScrollbar);
    struct Row {
        const char* caption;
        float height;
        ViewBoardTag tag;
    };
    // Close and GM both carry NONE, so either one leaves the full-screen view. GM is told apart by
    // its caption below, so the two strings must change together.
    static const Row kRows[] = {{"Close", 80, ViewBoardTag::NONE},      {"Output", 40, ViewBoardTag::OUTPUT},
                                {"GM", 40, ViewBoardTag::NONE},         {"Asset", 40, ViewBoardTag::ASSET},
                                {"Record", 40, ViewBoardTag::RECORD},   {"Lua", 40, ViewBoardTag::LUA},
                                {"Network", 40, ViewBoardTag::NETWORK}, {"System", 40, ViewBoardTag::SYSTEM}};
    for (const Row& r : kRows) {
        if (!VX_LayoutButton(r.caption, r.height)) continue;
        m_ViewBoardTag = r.tag;
        if (std::string_view(r.caption) == "GM") {
            MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_LUA,
                                                     Pellor::ValueList{Pellor::Value("E_DEBUG_GM")});
        }
    }
    if (VX_LayoutButton("PlayVideo", 40))
        VideoManager::VX_GetInstance()->Play(2, Pellor::Vector4(0.1f, 0.1f, 0.8f, 0.8f), "video_first_recharge");
    if (VX_LayoutButton("StopVideo", 40)) VideoManager::VX_GetInstance()->Stop();
    ImGui::EndChild();
    // Looked up after the buttons, so a click changes the columns in this same frame. After Close
    // it is null: both columns skip themselves, and the small window appears on the next frame.
    m_CurDebugView = VX_GetBoard(m_ViewBoardTag);
}

void ConsoleView::VX_DrawAreaDetial() {
    if (!m_CurDebugView) return;
    auto w = static_cast<float>(Pellor::Device::ScreenWidth());
    auto h = static_cast<float>(Pellor::Device::ScreenHeight());
    Pellor::Rect area = DetailArea(w, h);
    ImGui::SetCursorPos(ImVec2(area.x, area.y));
    ImGui::BeginChild("##detail", ImVec2(area.width, area.height), false, ImGuiWindowFlags_HorizontalScrollbar);
    m_CurDebugView->VX_DrawDetail(area);
    // Scroll values belong to the current window, so they are read before EndChild.
    m_ScrollAreaDetail = Pellor::Vector2(ImGui::GetScrollX(), ImGui::GetScrollY());
    ImGui::EndChild();
}

void ConsoleView::VX_DrawAreaInfo() {
    if (!m_CurDebugView) return;
    auto w = static_cast<float>(Pellor::Device::ScreenWidth());
    auto h = static_cast<float>(Pellor::Device::ScreenHeight());
    Pellor::Rect area = InfoArea(w, h);
    ImGui::SetCursorPos(ImVec2(area.x, area.y));
    ImGui::BeginChild("##info", ImVec2(area.width, area.height), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Board contents read a little smaller than the buttons around them.
    ImGui::SetWindowFontScale(14.0f / 15.0f);
    m_CurDebugView->VX_DrawInfo(area);
    // The font scale is stored in the child window, so it is put back before that window ends.
    ImGui::SetWindowFontScale(1.0f);
    m_ScrollAreaInfo = Pellor::Vector2(ImGui::GetScrollX(), ImGui::GetScrollY());
    ImGui::EndChild();
}

// ---- widgets -------------------------------------------------------------------------------------

bool ConsoleView::VX_LayoutButton(std::string_view info, float h) { return VX_Button(info, 0, h); }

bool ConsoleView::VX_Button(std::string_view info, float w, float h) {
    std::string label(info);
    Pellor::ImmediateGui::Cover(label);
    ImGui::PushStyleColor(ImGuiCol_Text, s_Tint);
    // A width of 0 becomes -FLT_MIN, which ImGui takes as "up to the right edge". At a scale of 2,
    // a 100 by 80 button measures 200 by 160.
    bool clicked = ImGui::Button(label.c_str(), ImVec2(w > 0 ? Px(w) : -FLT_MIN, Px(h)));
    ImGui::PopStyleColor();
    return clicked;
}

void ConsoleView::VX_Space(float px) { ImGui::Dummy(ImVec2(1, Px(px))); }

void ConsoleView::VX_Box(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, s_Tint);
    // The group turns the text into a single item, so the rectangle read after EndGroup encloses
    // all of it.
    ImGui::BeginGroup();
    Pellor::ImmediateGui::RichText(text);
    ImGui::EndGroup();
    ImGui::PopStyleColor();
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    // The frame reaches at least the right edge of the content: with a.x 10 and 300 available,
    // text ending at 120 is framed to 310, while text ending at 400 keeps 400.
    b.x = std::max(b.x, a.x + ImGui::GetContentRegionAvail().x);
    ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x, b.y + 2),
                                        ImGui::GetColorU32(ImGuiCol_Border));
    // Keeps the next item clear of the border, which sticks out 2 pixels below the text.
    VX_Space(4);
}

void ConsoleView::VX_Label(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, s_Tint);
    Pellor::ImmediateGui::RichText(text);
    ImGui::PopStyleColor();
}

void ConsoleView::VX_TextArea(std::string_view id, const std::string& text, float trim) {
    std::string copy = text;  // edits are not kept
    std::string label = fmt::format("##{0}", id);
    Pellor::ImmediateGui::Cover(copy);
    // Two lines more than the newlines, at most 40: 5 newlines give 7 lines, and from 38 on the
    // height stays at 40 and the text scrolls.
    float lines = std::min(40.0f, 2.0f + static_cast<float>(std::count(copy.begin(), copy.end(), '\n')));
    ImGui::PushStyleColor(ImGuiCol_Text, s_Tint);
    ImGui::InputTextMultiline(label.c_str(), &copy,
                              ImVec2(-FLT_MIN - Px(trim), lines * ImGui::GetTextLineHeightWithSpacing()),
                              ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleColor();
}

// Edits the caller's string in place and returns true in frames where the user changed it. The id
// is hidden behind "##" but must be unique within its window.
bool ConsoleView::VX_TextField(std::string_view id, std::string& text) {
    std::string label = fmt::format("##{0}", id);
    Pellor::ImmediateGui::Cover(text);
    ImGui::SetNextItemWidth(-FLT_MIN);
    return ImGui::InputText(label.c_str(), &text);
}

// Holds until the next call or the next frame, so a caller tinting one item sets white again
// afterwards.
void ConsoleView::VX_SetTint(uint32_t abgr) { s_Tint = abgr; }

}  // namespace Varnix
