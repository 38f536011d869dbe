// UIFixedGrid: a grid with a cap on its items. Past the cap it hands out its oldest item
// again, reset, re-keyed and moved to the end (or the start), instead of making another:
// a scrolling log or a feed that shows only the latest entries. The grid owns the queue;
// the items stay pooled entities.
#pragma once

#include <cstdint>
#include <queue>

#include "ui/layout/UIGrid.h"

namespace Varnix {

class UIFixedGrid : public UIGrid {
    PELLOR_CLASS(UIFixedGrid)
public:
    UIFixedGrid() = default;

    int32_t m_FixedCount = 20;

    int32_t fixedCount() const { return m_FixedCount; }
    void setFixedCount(int32_t v);
    int32_t queueCount() const { return m_QueueUI ? static_cast<int32_t>(m_QueueUI->size()) : 0; }

    IUIUpdate* VX_GenUI(const std::string& spUpdateKey, bool firstSibling) override;
    using UIGrid::VX_AddUI;
    void VX_AddUI(IUIUpdate* ui, bool firstSibling) override;
    void VX_Clear() override;
    void VX_OnReset() override;

    void Awake() override;
    void OnDestroy() override;

private:
    std::queue<UIMapEntry>& QueueUI();
    // An item that was released or taken out of the grid since it was queued is not ours
    // to hand out again.
    bool StillOurs(const UIMapEntry& entry);

    std::queue<UIMapEntry>* m_QueueUI = nullptr;
};

}  // namespace Varnix
