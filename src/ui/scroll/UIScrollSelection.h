// UIScrollSelection: a picker. Its entries are the lines of one label inside the scroll
// content (one text mesh however many entries there are), padded by empty lines above and
// below. When the user lets go and the content has slowed down, the content is eased so that
// the nearest entry sits in the selection place, and a change of the selected entry is
// reported as a UI operation message. Views own it through their templates; scripts fill it,
// read the selection and jump to an entry.
#pragma once

#include <string>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/object/Object.h"
#include "ui/scroll/UIScrollView.h"

namespace Varnix {

class UILabel;

class UIScrollSelection : public UIScrollView, public IOnReset {
    PELLOR_CLASS(UIScrollSelection)
public:
    // One entry: its line text, and the content's anchored y at which it is selected.
    struct ContentUnitData {
        std::string data;
        float pos = 0;
    };

    UIScrollSelection() = default;

    Pellor::Ref<UILabel> labelContent;
    int32_t startSpaceCount = 2;
    int32_t endSpaceCount = 2;
    // Snapping waits until the vertical scroll speed is below this.
    float velocityZoom = 150;
    float recoverSpeed = 20;
    std::string eValueChange;
    std::string eParam;

    int32_t SelectedIndex() const { return m_SelectIndex; }
    int32_t SelectionCount() const { return static_cast<int32_t>(mListContentUnitData.size()); }

    // The entries anew from the label's own text, one per line, keeping the selection.
    void VX_Init();
    // The label's text from the entries, and the content back at the top.
    void VX_Refresh();
    void VX_AddContent(const std::string& info) { VX_AddContent(info, false); }
    void VX_AddContent(const std::string& info, bool needRefresh);
    void VX_SetToIndex(int32_t index);
    void VX_SetToTop();
    void VX_SetToBottom();
    void VX_OnReset() override;

    void OnBeginDrag(Pellor::PointerEventData& eventData) override;
    void OnEndDrag(Pellor::PointerEventData& eventData) override;
    void LateUpdate() override;
    void Start() override;

    const std::vector<ContentUnitData>& entries() const { return mListContentUnitData; }
    float insParam() const { return m_InsParam; }
    float fixParam() const { return m_FixParam; }

private:
    void SendSelection();
    void StartScrollTo(Pellor::Vector2 target);

    // A drag by the primary pointer is under way: no snapping meanwhile.
    bool m_PrimaryDragging = false;
    float m_CachePosY = 0;
    int32_t m_SelectIndex = 0;
    // Distance between two lines, and the one-line height beyond it.
    float m_InsParam = 0;
    float m_FixParam = 0;
    float m_LastSelectIndex = 0;
    bool m_IfInited = false;
    std::vector<ContentUnitData> mListContentUnitData;
    std::string mStringTemp;
};

}  // namespace Varnix
