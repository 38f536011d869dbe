/*
 * Turns a position along a track into a number and back, and mirrors that number in the anchors of
 * two rectangles. Apart from Awake, value changes end in Set, which clamps, stores, redraws and
 * then may call the listeners; the range and rounding setters send the current value through it
 * again with the callback off. Pointer input takes the longer path: UpdateDrag finds a fraction of
 * the track, setNormalizedValue maps it onto the range, and setValue hands the result to Set.
 */
#include "engine/toolkit/SliderBar.h"

#include <cmath>

#include "engine/object/Transform.h"

namespace Pellor {

const EnumInfo& DescribeEnum(SliderDirection*) {
    static const EnumInfo e("SliderDirection",
                            {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    return e;
}

namespace {
// Comparisons with a NaN are false, so std::clamp alone would let one through; callers filter with
// this first.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void SliderBar::setMinValue(float v) {
    m_MinValue = Finite(v, 0);
    // A new bound may move the stored value; listeners are not told of that move.
    Set(m_Value, false);
}
void SliderBar::setMaxValue(float v) {
    m_MaxValue = Finite(v, 1);
    Set(m_Value, false);
}
void SliderBar::setWholeNumbers(bool w) {
    m_WholeNumbers = w;
    Set(m_Value, false);
}
void SliderBar::setDirection(SliderDirection d) {
    m_Direction = d;
    UpdateVisuals();
}
void SliderBar::setFillRect(RectTransform* r) {
    m_FillRect = Ref<RectTransform>(r);
    UpdateVisuals();
}
void SliderBar::setHandleRect(RectTransform* r) {
    m_HandleRect = Ref<RectTransform>(r);
    UpdateVisuals();
}

float SliderBar::value() const { return m_WholeNumbers ? std::nearbyint(m_Value) : m_Value; }

float SliderBar::ClampValue(float v) const {
    // std::clamp needs its lower bound first, so the two are sorted here and a minimum above the
    // maximum still works.
    float lo = std::min(m_MinValue, m_MaxValue), hi = std::max(m_MinValue, m_MaxValue);
    v = Finite(v, lo);
    v = std::clamp(v, lo, hi);
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    if (m_WholeNumbers) v = std::nearbyint(v);
    return v;
}

float SliderBar::normalizedValue() const {
    float span = m_MaxValue - m_MinValue;
    // An empty range would divide by zero; it counts as the start of the track.
    if (std::fabs(span) < 1e-12f) return 0;
    // With the bounds reversed the signs cancel: minimum 10, maximum 0 and value 7.5 give -2.5 /
    // -10 = 0.25.
    return std::clamp((value() - m_MinValue) / span, 0.0f, 1.0f);
}

void SliderBar::setNormalizedValue(float n) {
    n = std::clamp(Finite(n, 0), 0.0f, 1.0f);
    setValue(m_MinValue + (m_MaxValue - m_MinValue) * n);
}

void SliderBar::Set(float input, bool sendCallback) {
    float v = ClampValue(input);
    if (v == m_Value) {
        // The fraction can change while the value does not: 5 stays 5 when the maximum goes from
        // 10 to 20, but the handle must move from 0.5 to 0.25.
        UpdateVisuals();
        return;
    }
    m_Value = v;
    // Moved before the callback, so a listener finds the stored value and the rectangles already
    // in step.
    UpdateVisuals();
    if (sendCallback) m_OnValueChanged.Invoke(v);
}

void SliderBar::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse = m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
    int axis = (m_Direction == SliderDirection::BottomToTop || m_Direction == SliderDirection::TopToBottom) ? 1 : 0;
    if (RectTransform* fill = m_FillRect.Get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // The fill grows from the end where the value is smallest: at n = 0.3 it spans 0 to 0.3,
        // or 0.7 to 1 when reversed. The other axis keeps its anchors.
        float a = reverse ? 1 - n : 0, b = reverse ? 1 : n;
        (axis ? lo.y : lo.x) = a;
        (axis ? hi.y : hi.x) = b;
        fill->setAnchorMin(lo);
        fill->setAnchorMax(hi);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        float at = reverse ? 1 - n : n;
        (axis ? lo.y : lo.x) = at;
        (axis ? hi.y : hi.x) = at;
        handle->setAnchorMin(lo);
        handle->setAnchorMax(hi);
    }
}

void SliderBar::UpdateDrag(const PointerEventData& e) {
    // The track is the handle's parent when there is a handle, else the fill's, else the bar.
    const RectTransform* track = rectTransform();
    if (RectTransform* h = m_HandleRect.Get(); h && h->parent())
        track = dynamic_cast<const RectTransform*>(h->parent());
    else if (RectTransform* f = m_FillRect.Get(); f && f->parent())
        track = dynamic_cast<const RectTransform*>(f->parent());
    Vector2 at;
    // A pointer position that cannot be mapped onto the track leaves the value as it was.
    if (!ScreenToNormalized(track, e.position, EventCamera(), at)) return;
    bool reverse = m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
    bool vertical = m_Direction == SliderDirection::BottomToTop || m_Direction == SliderDirection::TopToBottom;
    float n = std::clamp(vertical ? at.y : at.x, 0.0f, 1.0f);
    setNormalizedValue(reverse ? 1 - n : n);
}

void SliderBar::OnPointerDown(PointerEventData& e) {
    Control::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void SliderBar::OnInitializePotentialDrag(PointerEventData&) {}

void SliderBar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

void SliderBar::Awake() {
    // The authored field is bound directly, without a setter, so its value is brought into range
    // here; no listener runs.
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void SliderBar::OnRectTransformDimensionsChange() { UpdateVisuals(); }

void SliderBar::Describe(Class<SliderBar>& c) {
    using S = SliderBar;
    c.Base<Control>()
        .Authored("minValue", &S::m_MinValue)
        .Authored("maxValue", &S::m_MaxValue)
        .Authored("wholeNumbers", &S::m_WholeNumbers)
        .Authored("value", &S::m_Value)
        .Authored("direction", &S::m_Direction)
        .Authored("fillRect", &S::m_FillRect)
        .Authored("handleRect", &S::m_HandleRect)
        .Authored("onValueChanged", &S::m_OnValueChanged)
        .Property<&S::minValue, &S::setMinValue>("minValue")
        .Property<&S::maxValue, &S::setMaxValue>("maxValue")
        .Property<&S::wholeNumbers, &S::setWholeNumbers>("wholeNumbers")
        .Property<&S::direction, &S::setDirection>("direction")
        .Property<&S::fillRect, &S::setFillRect>("fillRect")
        .Property<&S::handleRect, &S::setHandleRect>("handleRect")
        .Property<&S::value, &S::setValue>("value")
        .Property<&S::normalizedValue, &S::setNormalizedValue>("normalizedValue")
        .Method<&S::SetValueWithoutNotify>("SetValueWithoutNotify");
}
PELLOR_DEFINE_CLASS(SliderBar)

}  // namespace Pellor
