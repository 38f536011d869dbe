// SliderBar: a control that holds a value between a minimum and a maximum, shows it by
// stretching its fill rectangle and placing its handle, and lets the user press or drag
// anywhere along it. Every change made by the user goes through the virtual `setValue`, so a
// subclass that limits or reports values sees drags too. The scene owns it.
#pragma once

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/Control.h"

namespace Pellor {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
const EnumInfo& DescribeEnum(SliderDirection*);

class SliderBar : public Control, public IInitializePotentialDragHandler, public IDragHandler {
    PELLOR_CLASS(SliderBar)
public:
    float minValue() const { return m_MinValue; }
    void setMinValue(float v);
    float maxValue() const { return m_MaxValue; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return m_WholeNumbers; }
    void setWholeNumbers(bool w);
    SliderDirection direction() const { return m_Direction; }
    void setDirection(SliderDirection d);
    RectTransform* fillRect() const { return m_FillRect.Get(); }
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const { return m_HandleRect.Get(); }
    void setHandleRect(RectTransform* r);

    // The value; writing clamps, rounds when whole numbers are asked for, and reports.
    virtual float value() const;
    virtual void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value as a fraction of the range.
    float normalizedValue() const;
    void setNormalizedValue(float n);
    // Called with the new value after every change.
    AuthoredEventT<float>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void Awake() override;
    void OnRectTransformDimensionsChange() override;

protected:
    // Clamps, rounds, stores, moves the visuals and, when asked and the value changed,
    // runs the listeners.
    virtual void Set(float input, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    // The user's pointer at a screen point: the value there, through setValue.
    void UpdateDrag(const PointerEventData& eventData);

    float m_MinValue = 0, m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    SliderDirection m_Direction = SliderDirection::LeftToRight;
    Ref<RectTransform> m_FillRect, m_HandleRect;
    AuthoredEventT<float> m_OnValueChanged;
};

}  // namespace Pellor
