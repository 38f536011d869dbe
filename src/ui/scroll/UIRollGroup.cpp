/*
 * Lays its children out in a line and rolls them as an endless loop, stopping with a chosen child
 * in the first place. A roll first snaps the children to the start index, then a routine turns the
 * distance into small moves, one per frame, with the curve as speed factor. Each move shifts all
 * child rectangles and wraps those that pass the limit to the other end. Only positions change;
 * the order of the children stays the same, so an index keeps meaning the same child. Layout,
 * distance and wrapping all depend on the same step.
 */
#include "ui/scroll/UIRollGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix {

namespace {

Pellor::RectTransform* ChildRect(Pellor::Transform* t, int i) {
    // Null for a child without a rectangle; callers skip it, yet it still takes up a place in the
    // line.
    return dynamic_cast<Pellor::RectTransform*>(t->GetChild(i));
}

// Whole loops of `loop` that bring `v` back over `limit` (above it when `above`), never a
// fraction of one; a child that moved several loops in one step comes back in one go.
float WrapBy(float v, float limit, float loop, bool above) {
    // With limit 100 and loop 300, 350 is 250 over, which is one loop, and becomes 50; 900 is 800
    // over, three loops, and becomes 0. A value exactly on the limit stays. An empty loop would
    // divide by zero, so the value is returned as it is.
    if (!(loop > 0) || !std::isfinite(v)) return v;
    if (above && v > limit) return v - std::ceil((v - limit) / loop) * loop;
    if (!above && v < limit) return v + std::ceil((limit - v) / loop) * loop;
    return v;
}

// A curve value as a speed factor; NaN is no speed.
float Clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

// The distance from one child's place to the next. Axis 1 is vertical; every other value is
// treated as horizontal.
float UIRollGroup::step() const { return m_Space + (m_LayoutAxis == 1 ? m_CellSize.y : m_CellSize.x); }

void UIRollGroup::Awake() {
    UIObject::Awake();
    if (Pellor::RectTransform* r = rectTransform()) {
        r->setAnchorMin({0, 1});
        r->setAnchorMax({0, 1});
        r->setPivot({0, 1});
    }
}

void UIRollGroup::VX_SetToIndex(int32_t index) {
    Pellor::Transform* t = transform();
    Pellor::RectTransform* self = rectTransform();
    int n = t->childCount();
    if (n == 0 || !self) return;
    index = std::clamp(index, 0, n);
    float s = step();
    bool vertical = m_LayoutAxis == 1;
    Pellor::Vector2 pivot = self->pivot();
    // First the plain layout in child order, with anchors on the group's own pivot. Only the
    // coordinate along the axis is overwritten; the other keeps its value.
    for (int i = 0; i < n; ++i) {
        Pellor::RectTransform* c = ChildRect(t, i);
        if (!c) continue;
        c->setAnchorMin(pivot);
        c->setAnchorMax(pivot);
        Pellor::Vector2 p = c->anchoredPosition();
        if (vertical)
            p.y = -s * static_cast<float>(i);
        else
            p.x = s * static_cast<float>(i);
        c->setAnchoredPosition(p);
    }
    // Child `index` to the first place, the rest of the loop behind it.
    float back = s * static_cast<float>(index);
    for (int i = index; i < n; ++i) {
        Pellor::RectTransform* c = ChildRect(t, i);
        if (!c) continue;
        Pellor::Vector2 p = c->anchoredPosition();
        if (vertical)
            p.y += back;
        else
            p.x -= back;
        c->setAnchoredPosition(p);
    }
    Pellor::RectTransform* last = ChildRect(t, n - 1);
    Pellor::Vector2 prev = last ? last->anchoredPosition() : Pellor::Vector2{};
    // The children before `index` follow the last one. For four children, a step of 100 and index
    // 1 on the vertical axis, children 1, 2 and 3 end at 0, -100 and -200, and child 0 goes to
    // -300.
    for (int i = 0; i < index; ++i) {
        Pellor::RectTransform* c = ChildRect(t, i);
        if (!c) continue;
        Pellor::Vector2 p = c->anchoredPosition();
        if (vertical)
            p.y = prev.y - s;
        else
            p.x = prev.x + s;
        c->setAnchoredPosition(p);
        prev = p;
    }
}

int32_t UIRollGroup::VX_RoolTo(int32_t index, int32_t startIndex, int32_t loopCount, float smooth) {
    // Equal indices return before anything is touched, so a roll already running carries on.
    if (index == startIndex) return 0;
    VX_SetToIndex(startIndex);
    // A roll already under way would fight this one over the same children.
    if (m_Roll) StopRoutine(m_Roll);
    m_Roll = 0;
    // An inactive group still shows the start index, set above, but starts no routine.
    if (!isActiveAndEnabled()) return 0;
    m_Roll = StartRoutine(VX_IRoolTo(index, startIndex, loopCount, smooth));
    return 0;
}

Pellor::Routine UIRollGroup::VX_IRoolTo(int32_t index, int32_t startIndex, int32_t loopCount, float smooth) {
    int n = transform()->childCount();
    // From child 0 of 8, child 2 comes first after 6 steps in the reverse direction. The 64-bit
    // subtraction and the cap keep extreme indices from overflowing.
    if (m_Reverse) index = static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{n} - index), INT32_MAX));
    float s = step();
    // With 8 children, start 6, index 1 and 2 extra loops, this is 1 - 6 + 8 + 16 = 19 steps. The
    // added n keeps a target before the start from giving a negative way.
    float steps = static_cast<float>(index) - static_cast<float>(startIndex) +
                  (index < startIndex ? static_cast<float>(n) : 0.0f) +
                  static_cast<float>(n) * static_cast<float>(loopCount);
    float distance = s * steps;
    float travelled = 0;
    // Nothing to travel, or no time to travel it in: the whole way at once.
    if (!(distance > 0)) co_return;
    if (!(smooth > 0)) {
        VX_UpdateCeil(distance);
        co_return;
    }
    while (true) {
        // The curve is read by the share of distance covered, not by time. It must therefore stay
        // above zero until the end: at a zero the roll would move no further and never finish.
        // `smooth` is the duration in seconds when the curve is 1 throughout; lower values make
        // the roll longer.
        float p = std::clamp(travelled / distance, 0.0f, 1.0f);
        float d = distance / smooth * Clamp01(m_Curve.Evaluate(p)) * GTime::DeltaTime();
        travelled += d;
        if (travelled >= distance) {
            // Only the remainder is moved, so the sum is the planned distance. Going from 580 by
            // 50 toward 600 overshoots by 30, so the last move is 20.
            VX_UpdateCeil(d - (travelled - distance));
            co_return;
        }
        VX_UpdateCeil(d);
        co_await Pellor::NextFrame{};
    }
}

void UIRollGroup::VX_UpdateCeil(float d) {
    Pellor::Transform* t = transform();
    int n = t->childCount();
    float s = step();
    float loop = s * static_cast<float>(n);
    float last = s * static_cast<float>(n - 1);
    bool vertical = m_LayoutAxis == 1;
    for (int i = 0; i < n; ++i) {
        Pellor::RectTransform* c = ChildRect(t, i);
        if (!c) continue;
        Pellor::Vector2 p = c->anchoredPosition();
        // The limits leave one spare place before the first. With four children and a step of 100,
        // an upward roll that brings a child to 150 passes the limit of 100 and puts it at -250; a
        // downward one that brings it to -350 passes -300 and puts it at 50. The horizontal cases
        // mirror this.
        if (vertical && !m_Reverse)
            p.y = WrapBy(p.y + d, s, loop, true);
        else if (vertical)
            p.y = WrapBy(p.y - d, -last, loop, false);
        else if (!m_Reverse)
            p.x = WrapBy(p.x - d, -s, loop, false);
        else
            p.x = WrapBy(p.x + d, last, loop, true);
        c->setAnchoredPosition(p);
    }
}

void UIRollGroup::Describe(Pellor::Class<UIRollGroup>& c) {
    using S = UIRollGroup;
    // RoolTo is registered with three and with four arguments; the casts pick the overload, as the
    // bare name would be ambiguous.
    c.Base<UIObject>()
        .Module("Varnix")
        .Authored("m_Space", &S::m_Space)
        .Authored("m_CellSize", &S::m_CellSize)
        .Authored("m_LayoutAxis", &S::m_LayoutAxis)
        .Authored("m_Reverse", &S::m_Reverse)
        .Authored("m_Curve", &S::m_Curve)
        .Property<&S::curve, &S::setCurve>("curve")
        .Property<&S::layoutAxis, &S::setLayoutAxis>("layoutAxis")
        .Property<&S::space, &S::setSpace>("space")
        .Property<&S::cellSize, &S::setCellSize>("cellSize")
        .Property<&S::reverse, &S::setReverse>("reverse")
        .Method<&S::VX_SetToIndex>("SetToIndex")
        .Method<static_cast<int32_t (S::*)(int32_t, int32_t, float)>(&S::VX_RoolTo)>("RoolTo")
        .Method<static_cast<int32_t (S::*)(int32_t, int32_t, int32_t, float)>(&S::VX_RoolTo)>("RoolTo");
}
PELLOR_DEFINE_CLASS(UIRollGroup)

}  // namespace Varnix
