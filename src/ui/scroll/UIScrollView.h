// UIScrollView: the toolkit's scroll view as a key-addressed UI element, so that scripts find
// it in a view by its update key, with two ways to move its content to a position: at once,
// or smoothly over a duration as a tracked routine. Targets are kept inside the content's
// scroll range. Views own it through their templates.
#pragma once

#include <string>

#include "engine/toolkit/ScrollView.h"
#include "ui/base/IUIUpdate.h"

namespace Varnix {

class UIScrollView : public Pellor::ScrollView, public virtual IUIUpdate {
    PELLOR_CLASS(UIScrollView)
public:
    UIScrollView() = default;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override;
    void VX_SetActive(bool active) override;
    // A scroll view takes no value.
    void VX_SetValue(const Pellor::Value& value) override;

    void VX_SetToPos(Pellor::Vector2 pos);
    // The handle of the tracked routine; 0 when there is no content or the move is done at
    // once (a duration of 0 or less).
    int32_t VX_SmoothToPos(Pellor::Vector2 pos, float duration);

protected:
    // `pos` kept between the content's two ends on each axis that scrolls; on an axis that
    // does not, the content's current coordinate.
    Pellor::Vector2 VX_FixVailPos(Pellor::Vector2 pos);

    std::string m_UpdateKey;
};

}  // namespace Varnix
