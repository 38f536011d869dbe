// UIRollGroup: a wrap-around strip of equal cells, like a slot machine's reel. Its children
// are laid out in a loop that starts with a chosen child, and rolled over a distance of whole
// steps (and whole extra loops) at a speed shaped by a curve, so that a chosen child ends in
// the first place. Views own it through their templates; the roll runs on the group's own
// behaviour and stops with it.
#pragma once

#include "engine/object/Curve.h"
#include "engine/routine/Routine.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UIRollGroup : public UIObject {
    PELLOR_CLASS(UIRollGroup)
public:
    UIRollGroup() = default;

    const Pellor::FloatCurve& curve() const { return m_Curve; }
    void setCurve(Pellor::FloatCurve c) { m_Curve = std::move(c); }
    int32_t layoutAxis() const { return m_LayoutAxis; }
    void setLayoutAxis(int32_t a) { m_LayoutAxis = a; }
    float space() const { return m_Space; }
    void setSpace(float s) { m_Space = s; }
    Pellor::Vector2 cellSize() const { return m_CellSize; }
    void setCellSize(Pellor::Vector2 s) { m_CellSize = s; }
    bool reverse() const { return m_Reverse; }
    void setReverse(bool r) { m_Reverse = r; }

    // One cell and the space after it, along the layout axis (1 vertical, any other value
    // horizontal).
    float step() const;

    // Lays the children out as a loop that starts with child `index` (limited to 0..n).
    void VX_SetToIndex(int32_t index);
    int32_t VX_RoolTo(int32_t index, int32_t loopCount, float smooth) { return VX_RoolTo(index, 0, loopCount, smooth); }
    // From the loop that starts with `startIndex`, rolls until child `index` is first,
    // after `loopCount` whole loops; `smooth` is the duration in seconds at curve value 1.
    // Always 0: the roll is not a tracked routine.
    int32_t VX_RoolTo(int32_t index, int32_t startIndex, int32_t loopCount, float smooth);
    // Moves every child by `d` along the roll, wrapping those that leave the loop.
    void VX_UpdateCeil(float d);

    void Awake() override;

private:
    Pellor::Routine VX_IRoolTo(int32_t index, int32_t startIndex, int32_t loopCount, float smooth);

    float m_Space = 0;
    Pellor::Vector2 m_CellSize{100, 100};
    int32_t m_LayoutAxis = 0;
    bool m_Reverse = false;
    Pellor::FloatCurve m_Curve;
    Pellor::RoutineId m_Roll = 0;
};

}  // namespace Varnix
