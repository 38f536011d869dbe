// UIRecycleGrid: a long data list shown with a small, fixed number of live elements. The
// script announces the entries one by one; only the first `maxShowCount` get an element.
// The grid sits as the content of a scroll view, which moves the grid's own rectangle; each
// frame, when a whole line of elements has scrolled out at one end, those elements move to
// the other end, point at new data indices, and the script is called back once per element
// to refill them. Positions and the content size come from the data index, so every element
// takes one cell. Views own it through their templates; its elements are pooled items.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/util/Delegates.h"
#include "ui/layout/UIGrid.h"

namespace Varnix {

class UIRecycleGrid : public UIGrid {
    PELLOR_CLASS(UIRecycleGrid)
public:
    struct UIIndexChanged {
        int32_t curIndex = 0;   // the data index the element shows now
        int32_t lastIndex = 0;  // the one it showed before its last move
    };

    UIRecycleGrid() = default;

    int32_t layoutAxis() const { return m_LayoutAxis; }
    void setLayoutAxis(int32_t v);
    int32_t maxShowCount() const { return m_MaxShowCount; }
    void setMaxShowCount(int32_t v) { m_MaxShowCount = v; }
    int32_t totalCount() const { return m_TotalCount; }
    int32_t reposIndex() const { return m_ReposIndex; }

    void VX_RegisterUIRespositon(DelegateUIResposition method) { m_MethodUIRespositon = std::move(method); }
    using UIGrid::VX_GenUI;
    // Announces one data entry: an element while the window is not full, else null.
    IUIUpdate* VX_GenUI(const std::string& spUpdateKey, bool firstSibling) override;
    using UIGrid::VX_AddUI;
    void VX_AddUI(IUIUpdate* ui, bool firstSibling) override;
    // Refused: entries go by data index.
    void VX_RemoveUI(const std::string& key) override;
    void VX_RemoveUIBaseIndex(int32_t index);
    void VX_Clear() override;
    void VX_OnReset() override;

    // The anchored position of data index `index` under the grid's top-left corner.
    Pellor::Vector2 VX_GetPositionBaseIndex(int32_t axis, int32_t index) const;
    // The size the content takes for the entries announced so far.
    Pellor::Vector2 VX_GetLayoutSizeDelta(int32_t axis);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void OnRebuildLoyout() override;

private:
    using TransMap = std::unordered_map<uint64_t, UIMapEntry>;
    using ChangedList = std::vector<std::pair<UIMapEntry, UIIndexChanged>>;

    TransMap& MapTransToUI();
    // The element of the n-th mapped child; children that are not (or no longer) elements
    // are not counted.
    IUIUpdate* VX_GetUIAtChildIndex(int32_t index);
    IUIUpdate* VX_GetUIAtLast();
    IUIUpdate* MappedUI(Pellor::Transform* child);
    void VX_AddIdxChangedBuffer(IUIUpdate* ui, int32_t curIndex, int32_t lastIndex);
    void VX_UpdateVertical();
    void VX_UpdateHorizontal();
    // Moves whole lines from one end of the window to the other along one axis; `sign` is +1
    // where later entries come with a growing position, -1 where with a falling one.
    void Recycle(float p, float cell, float space, int sign);
    void VX_UpdateChangeDirty();
    // Moves the window start back by `count` entries; the source position follows by one
    // line step for every line the start crosses.
    void LowerReposIndex(int32_t count);
    void Unmap(IUIUpdate* ui);
    void CallBack(IUIUpdate* ui, int32_t curIndex, int32_t lastIndex);
    int32_t Constraint() const { return m_Constraint < 1 ? 1 : m_Constraint; }
    int32_t MaxShow() const { return m_MaxShowCount < 1 ? 1 : m_MaxShowCount; }

    int32_t m_MaxShowCount = 20;
    int32_t m_LayoutAxis = 0;
    int32_t m_TotalCount = 0;
    int32_t m_ReposIndex = 0;
    float m_CurPosVal = 0;
    float m_SourcePosVal = 0;
    Pellor::Vector2 m_SourceAnchoredPosition{0, 0};
    TransMap* m_MapTransToUI = nullptr;
    ChangedList* m_MapIndexChangedBuffer = nullptr;
    DelegateUIResposition m_MethodUIRespositon;
};

}  // namespace Varnix
