// UIItem: a pooled UI entity: any UI template the entity system makes by asset name (a
// grid cell, a floating tip, a panel). A key group that is also an entity: users give it
// back by marking it released, and the entity system resets and pools it on its next
// walk. It may release itself a set time after each activation. The entity system owns
// it; its scene object is the scene's.
#pragma once

#include <cstdint>
#include <string>

#include "core/frame/Lifecycle.h"
#include "resources/IEntityHnadle.h"
#include "ui/base/UIUpdateGroup.h"

namespace Varnix {

class UIItem : public UIUpdateGroup, public IEntityHnadle, public IReleasable, public IOnStart {
    PELLOR_CLASS(UIItem)
public:
    UIItem() = default;

    const std::string& entityName() const override { return componentName(); }
    void setEntityName(std::string name) override { setComponentName(std::move(name)); }
    int32_t eLayer() const override { return m_ELayer; }
    void setELayer(int32_t layer) override { m_ELayer = layer; }
    bool isReleased() const override { return m_IsReleased; }
    void setIsReleased(bool released) override { m_IsReleased = released; }
    bool isActive() const override;
    void setIsActive(bool active) override;
    float timeStamp() const override { return m_TimeStamp; }
    void setTimeStamp(float stamp) override { m_TimeStamp = stamp; }

    // Only marks the item released; the entity system does the rest.
    void Release() override { m_IsReleased = true; }
    // Each activation, new or from the pool: the self-release timer starts again.
    void VX_OnStart() override;
    void VX_AutoRelease(float value);
    // The group reset, then the pending self-release is stopped (and announced).
    void VX_OnReset() override;

    // The rectangle's size along an axis (0 horizontal, 1 vertical) becomes the preferred
    // size of its content; without an axis both, horizontal first.
    void VX_FitContentSize(int axis);
    void VX_FitContentSize() {
        VX_FitContentSize(0);
        VX_FitContentSize(1);
    }
    void VX_SetAsFirstSibling();
    void VX_SetAsLastSibling();
    // "from;to;duration;flag": a fade of every renderer's alpha below the item.
    void VX_ExecuteTweenAlpha(const std::string& valchunk);

    int32_t coAutoRelease() const { return m_CoAutoRelease; }
    // The self-release timer has run out.
    void VX_AutoReleaseDone();
    void OnDestroy() override;

protected:
    float m_TimeAutoRelease = 0;

private:
    int32_t m_CoAutoRelease = 0;
    int32_t m_ELayer = 0;
    bool m_IsReleased = false;
    float m_TimeStamp = 0;
};

}  // namespace Varnix
