// UIView: an item that the view manager stacks. Its show type says how it covers what lies
// below; its view order and its place in the stack give its canvas's sorting order; it
// fires authored events when shown and closed and may wait a while after closing before
// it goes back to the pool. The entity system owns it, the view manager's stack refers
// to it while it is open.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object/AuthoredEvent.h"
#include "ui/sorting/ISortingOrder.h"
#include "ui/view/UIItem.h"

namespace Pellor {
class Canvas;
}

namespace Varnix {

class UIView : public UIItem, public ISortingRoot {
    PELLOR_CLASS(UIView)
public:
    enum class ShowType : int32_t { FULL = 1, WINDOWS = 2, ALWAYS = 3, CONTENT = 4 };
    static const char* ShowTypeName(ShowType type);

    UIView() = default;

    int viewOrder() const { return m_viewOrder; }
    void setViewOrder(int value);
    int stackOrder() const { return m_StackOrder; }
    void setStackOrder(int value);
    int sortingOrder() const override { return m_Order; }
    // Refused: the order follows the view order and the stack.
    void setSortingOrder(int value) override;
    bool isSortingValidate() const override { return viewType != ShowType::CONTENT; }
    bool isActiveAndEnabled() const override { return Pellor::Behaviour::isActiveAndEnabled(); }

    int VX_GetViewType() const { return static_cast<int>(viewType); }
    void VX_SetViewType(int type) { viewType = static_cast<ShowType>(type); }
    void VX_SetViewToTop();
    void VX_SetViewToBottom();
    // true shows the view, false hides it.
    void VX_Hide(bool value) { VX_SetActive(value); }
    void PlaySound(const std::string& wavName);

    const Pellor::AuthoredEvent& eventOnShow() const { return m_EventOnShow; }
    const Pellor::AuthoredEvent& eventOnClose() const { return m_EventOnClose; }
    Pellor::AuthoredEvent& eventOnShow() { return m_EventOnShow; }
    Pellor::AuthoredEvent& eventOnClose() { return m_EventOnClose; }
    void VX_InvokeShowEvent();
    void VX_InvokeCloseEvent();

    // Every show through the manager: a pending release is cancelled, the view comes up.
    void VX_OnShow();
    // Every close through the manager: the close event, then back to the pool now or
    // after the release delay.
    void VX_OnClose();
    void VX_OnReset() override;

    int32_t handleClosing() const { return m_HandleClosing; }
    Pellor::Canvas* internalCanvas() const;
    // The delayed release has come due.
    void VX_ClosingDone();

    void Awake() override;

    ShowType viewType = ShowType::FULL;
    float releaseDelay = 0;

    // Where the audio layer plays the views' sounds by asset name.
    static inline std::function<void(const std::string&)> s_PlaySound;

private:
    void VX_InitInternalCanvas();
    void VX_ApplyCanvasSortingOrder();

    Pellor::AuthoredEvent m_EventOnShow;
    Pellor::AuthoredEvent m_EventOnClose;
    int32_t m_viewOrder = 0;
    int32_t m_StackOrder = 0;
    int32_t m_Order = 0;
    int32_t m_HandleClosing = 0;
    Pellor::Ref<Pellor::Canvas> m_InternalCanvas;
};

const Pellor::EnumInfo& DescribeEnum(UIView::ShowType*);

}  // namespace Varnix
