// ConsoleView: the debug console's window, owned by Debugger and drawn in the GUI pass while
// the console is on. Closed, it is a small draggable window with the frame rate and the log
// counts; open, three screen-high columns: the board buttons, the chosen board's tabs and
// the chosen tab's content. It also holds the few widget helpers the boards share, so that
// they read like their layout (heights and widths in pixels of a 450-wide screen).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/IDebugViewBoard.h"
#include "core/log/Debugger.h"
#include "engine/math/Vector.h"

namespace Varnix {

class ConsoleView final : public IConsoleView {
public:
    enum class ViewBoardTag : int32_t { NONE = 0, OUTPUT = 1, ASSET = 2, RECORD = 3, LUA = 4, NETWORK = 5, SYSTEM = 6 };

    void VX_OnStart() override;
    void VX_OnUpdate() {}
    void VX_OnDraw() override;

    ViewBoardTag viewBoardTag() const { return m_ViewBoardTag; }
    IDebugViewBoard* VX_GetBoard(ViewBoardTag tag) const;
    const Pellor::Rect& win() const { return m_Win; }
    // The three columns' rectangles on a screen of this size.
    Pellor::Rect TagArea(float w, float h) const { return {0, 0, m_WidthTag * w - m_WidthSpace, h}; }
    Pellor::Rect DetailArea(float w, float h) const { return {m_WidthTag * w, 0, m_WidhDetail * w - m_WidthSpace, h}; }
    Pellor::Rect InfoArea(float w, float h) const {
        return {(m_WidthTag + m_WidhDetail) * w, 0, m_WidthInfo * w - m_WidthSpace, h};
    }

    // ---- widgets shared by the boards (inside a GUI pass) ----
    // A button as wide as its area, h pixels high; true in the pass it was clicked.
    static bool VX_LayoutButton(std::string_view info, float h);
    // A button of a fixed size; w 0 is as wide as the area.
    static bool VX_Button(std::string_view info, float w, float h);
    static void VX_Space(float px);
    // Text with colour markup, in a framed box as wide as the area, or as a plain label.
    static void VX_Box(std::string_view text);
    static void VX_Label(std::string_view text);
    // A read-only, scrollable text area as wide as the area minus `trim` pixels.
    static void VX_TextArea(std::string_view id, const std::string& text, float trim = 0);
    // An editable one-line field; true when its text changed in this pass.
    static bool VX_TextField(std::string_view id, std::string& text);
    // The colour of widget texts until the next call (0xAABBGGRR).
    static void VX_SetTint(uint32_t abgr);
    static constexpr uint32_t kWhite = 0xFFFFFFFF, kYellow = 0xFF04EBFF, kRed = 0xFF0000FF, kGreen = 0xFF00FF00;

private:
    void VX_DrawAreaTag();
    void VX_DrawAreaDetial();
    void VX_DrawAreaInfo();
    void VX_DrawWinEnter(int id);

    ViewBoardTag m_ViewBoardTag = ViewBoardTag::NONE;
    IDebugViewBoard* m_CurDebugView = nullptr;
    Pellor::Vector2 m_ScrollAreaDetail;
    Pellor::Vector2 m_ScrollAreaInfo;
    float m_WidthTag = 0.15f;
    float m_WidhDetail = 0.15f;
    float m_WidthInfo = 0.7f;
    float m_WidthSpace = 10;
    Pellor::Rect m_Win;
    std::map<ViewBoardTag, std::unique_ptr<IDebugViewBoard>> m_DicDebugView;
};

}  // namespace Varnix
