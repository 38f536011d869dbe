// UIDragCloseView: a panel that follows a drag and closes when dragged far enough. While it
// is dragged, its effect elements are set to the drag's progress (distance along the chosen
// axis over `scaleSpeed`); at the end it snaps back, and at full progress it sends its close
// message and invokes its authored event. Authored only; views own it through their templates.
#pragma once

#include <string>
#include <vector>

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/UIBehaviour.h"

namespace Pellor {
class RectTransform;
}

namespace Varnix {

class EffectBase;

class UIDragCloseView : public Pellor::UIBehaviour,
                        public Pellor::IBeginDragHandler,
                        public Pellor::IDragHandler,
                        public Pellor::IEndDragHandler {
    PELLOR_CLASS(UIDragCloseView)
public:
    // Which axis counts; either sign of the move counts alike.
    enum class DragDirectionType { VerticalUp = 1, VerticalDown = 2, HorizontalLeft = 3, HorizontalRight = 4 };

    UIDragCloseView() = default;

    float scaleSpeed = 2;
    DragDirectionType dir = DragDirectionType::VerticalUp;
    std::string eventName = "E_CLICK_CLOSE";
    std::vector<std::string> eParams;
    Pellor::AuthoredEvent invoke;
    std::vector<Pellor::Ref<EffectBase>> effects;

    float progress() const { return m_progress; }

    void Start() override;
    void OnBeginDrag(Pellor::PointerEventData& eventData) override;
    void OnDrag(Pellor::PointerEventData& eventData) override;
    void OnEndDrag(Pellor::PointerEventData& eventData) override;

private:
    // The event's screen point on the panel's plane, seen by its press camera.
    bool PointerWorld(const Pellor::PointerEventData& eventData, Pellor::Vector3& world) const;
    void ApplyProgress(float progress);

    Pellor::Ref<Pellor::RectTransform> m_RectTransform;
    Pellor::Vector3 m_sourcePosition;
    Pellor::Vector3 m_pointerSourcePosition;
    float m_progress = 0;
    bool m_Dragging = false;
};

const Pellor::EnumInfo& DescribeEnum(UIDragCloseView::DragDirectionType*);

}  // namespace Varnix
