/*
 * Scrolling is done by changing the content's anchored position. The drag events record where
 * finger and content began and move the content from there; LateUpdate glides or springs it when
 * no drag is on, measures its speed when one is, and reports changes. These steps share the bounds
 * that UpdateBounds works out in the viewport's space, so it must run before CalculateOffset reads
 * them. SetContentAnchoredPosition refreshes them after a move.
 */
#include "engine/toolkit/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/toolkit/RectUtility.h"

namespace Pellor {

const EnumInfo& DescribeEnum(ScrollMovement*) {
    static const EnumInfo e("ScrollMovement", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    return e;
}

namespace {

float Axis(const Vector2& v, int a) { return a ? v.y : v.x; }
float& Axis(Vector2& v, int a) { return a ? v.y : v.x; }

}  // namespace

RectTransform* ScrollView::viewport() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// The result grows with the pull but stays below viewSize: in a view of 200, a pull of 100 gives
// about 43 and one of 400 about 105. The sign follows the pull.
float ScrollView::RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize > 0)) return 0;
    float pull = (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize;
    return overStretching < 0 ? -pull : pull;
}

void ScrollView::UpdateBounds() {
    RectTransform* view = viewport();
    RectTransform* content = m_Content.Get();
    if (!view) return;
    Rect vr = view->rect();
    m_ViewMin = {vr.x, vr.y};
    m_ViewMax = {vr.xMax(), vr.yMax()};
    if (!content) {
        // Equal bounds leave nothing to correct and no room to scroll.
        m_ContentMin = m_ViewMin;
        m_ContentMax = m_ViewMax;
        return;
    }
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vector3& w : corners) {
        // Going through world space takes in the content's scale and rotation, and gives the box
        // that encloses it along the viewport's axes.
        Vector3 p = view->InverseTransformPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A content smaller than the view is treated as the view's size, placed by its pivot, so
    // that it rests where its pivot puts it rather than at either end.
    Vector2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = (Axis(m_ViewMax, a) - Axis(m_ViewMin, a)) - (Axis(hi, a) - Axis(lo, a));
        if (excess > 0) {
            // A content 100 high in a view of 300 has an excess of 200; with a pivot y of 1 all of
            // it goes below, so the content rests at the top.
            Axis(lo, a) -= excess * Axis(pivot, a);
            Axis(hi, a) += excess * (1 - Axis(pivot, a));
        }
    }
    m_ContentMin = lo;
    m_ContentMax = hi;
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_MovementType == ScrollMovement::Unrestricted) return offset;
    for (int a = 0; a < 2; ++a) {
        if (!(a ? m_Vertical : m_Horizontal)) continue;
        float lo = Axis(m_ContentMin, a) + Axis(delta, a), hi = Axis(m_ContentMax, a) + Axis(delta, a);
        // For a view 0..300 and a content -200..400, a shift of 250 puts the low end at 50 and
        // gives -50; a shift of -150 puts the high end at 250 and gives 50.
        if (lo > Axis(m_ViewMin, a))
            Axis(offset, a) = Axis(m_ViewMin, a) - lo;
        else if (hi < Axis(m_ViewMax, a))
            Axis(offset, a) = Axis(m_ViewMax, a) - hi;
    }
    return offset;
}

void ScrollView::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    Vector2 now = content->anchoredPosition();
    if (!m_Horizontal) position.x = now.x;
    if (!m_Vertical) position.y = now.y;
    if (position == now) return;
    content->setAnchoredPosition(position);
    UpdateBounds();
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& e) {
    // A press alone stops a gliding content, before any drag begins.
    if (IsPrimary(e)) m_Velocity = {};
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
    if (!IsPrimary(e) || !IsActive() || !m_Content) return;
    UpdateBounds();
    if (!RectUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, e.pressEventCamera(),
                                                         m_PointerStartLocal))
        return;
    m_ContentStartPosition = m_Content->anchoredPosition();
    // Set last, so that OnDrag only runs with a valid starting point.
    m_Dragging = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
    if (!m_Dragging || !IsPrimary(e) || !IsActive() || !m_Content) return;
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, e.pressEventCamera(), local)) return;
    UpdateBounds();
    // Counted from the start of the drag, not from the last event, so the resistance added below
    // does not build up.
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocal);
    Vector2 offset = CalculateOffset(position - m_Content->anchoredPosition());
    position = position + offset;
    // The offset points back inside, so taking away its rubber part leaves the content somewhat
    // outside: a finger 100 past the end in a view of 200 leaves it about 43 past.
    if (m_MovementType == ScrollMovement::Elastic) {
        // Pulled past an end, the content follows the finger less and less.
        for (int a = 0; a < 2; ++a)
            if (Axis(offset, a) != 0)
                Axis(position, a) -= RubberDelta(Axis(offset, a), Axis(m_ViewMax, a) - Axis(m_ViewMin, a));
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& e) {
    if (IsPrimary(e)) m_Dragging = false;
}

void ScrollView::LateUpdate() {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    UpdateBounds();
    float dt = Time::unscaledDeltaTime;
    Vector2 offset = CalculateOffset({});
    if (!m_Dragging && dt > 0 && (offset != Vector2{} || m_Velocity != Vector2{})) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            float& speed = Axis(m_Velocity, a);
            // Each axis chooses for itself, so one may spring back while the other glides. The
            // speed refers into m_Velocity and so carries over to the next frame.
            if (m_MovementType == ScrollMovement::Elastic && Axis(offset, a) != 0) {
                Axis(position, a) =
                    Mathf::SmoothDamp(Axis(position, a), Axis(position, a) + Axis(offset, a), speed, m_Elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
            } else if (m_Inertia) {
                // Raising the rate to dt makes the slowing independent of the frame rate: at
                // 0.135, a speed of 1000 is 135 after one second, however many steps that took.
                speed *= std::pow(std::clamp(m_DecelerationRate, 0.0f, 1.0f), dt);
                // The decay alone approaches zero without settling, so a speed below one unit per
                // second is dropped.
                if (std::fabs(speed) < 1) speed = 0;
                Axis(position, a) += speed * dt;
            } else {
                speed = 0;
            }
        }
        if (m_MovementType == ScrollMovement::Clamped) {
            offset = CalculateOffset(position - content->anchoredPosition());
            position = position + offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && m_Inertia && dt > 0) {
        // The speed of the last frames, smoothed, is what the content keeps on release.
        Vector2 now = content->anchoredPosition();
        // m_PrevPosition still holds the last frame's value here and must be updated only
        // afterwards. At a dt of 0.02 the new speed weighs 0.2, so a jump from 0 to 500 first
        // gives 100.
        Vector2 fresh = (now - m_PrevPosition) * (1 / dt);
        m_Velocity = Vector2::Lerp(m_Velocity, fresh, dt * 10);
    }
    Vector2 now = content->anchoredPosition();
    bool changed = !m_HasPrevious || now != m_PrevPosition || m_ViewMin != m_PrevViewMin ||
                   m_ViewMax != m_PrevViewMax || m_ContentMin != m_PrevContentMin || m_ContentMax != m_PrevContentMax;
    // Stored before the event is invoked, so a content moved by a listener counts as a change in
    // the next frame.
    m_PrevPosition = now;
    m_PrevViewMin = m_ViewMin;
    m_PrevViewMax = m_ViewMax;
    m_PrevContentMin = m_ContentMin;
    m_PrevContentMax = m_ContentMax;
    bool first = !m_HasPrevious;
    m_HasPrevious = true;
    // The first pass after enabling only records, so enabling by itself reports nothing.
    if (changed && !first) m_OnValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollView::normalizedPosition() {
    UpdateBounds();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        // A content of -150..450 in a view of 0..300 has a room of 300 and reads 0.5. An
        // overstretched content reads outside 0..1.
        float room = (Axis(m_ContentMax, a) - Axis(m_ContentMin, a)) - (Axis(m_ViewMax, a) - Axis(m_ViewMin, a));
        if (room > 0.0001f) Axis(out, a) = (Axis(m_ViewMin, a) - Axis(m_ContentMin, a)) / room;
    }
    return out;
}

void ScrollView::SetNormalized(int axis, float value) {
    RectTransform* content = m_Content.Get();
    if (!content || !std::isfinite(value)) return;
    UpdateBounds();
    float room =
        (Axis(m_ContentMax, axis) - Axis(m_ContentMin, axis)) - (Axis(m_ViewMax, axis) - Axis(m_ViewMin, axis));
    if (!(room > 0)) return;
    // The reverse of normalizedPosition. The value is not clamped, so one outside 0..1 puts the
    // content past its end.
    float target = Axis(m_ViewMin, axis) - value * room;
    float shift = target - Axis(m_ContentMin, axis);
    Vector2 position = content->anchoredPosition();
    Axis(position, axis) += shift;
    bool keepH = m_Horizontal, keepV = m_Vertical;
    // SetContentAnchoredPosition holds a switched-off axis still, so both are switched on for this
    // one call; that way an axis closed to drags can still be set from code.
    m_Horizontal = m_Vertical = true;
    SetContentAnchoredPosition(position);
    m_Horizontal = keepH;
    m_Vertical = keepV;
    // Otherwise a glide would carry the content away from the place just set.
    Axis(m_Velocity, axis) = 0;
}

void ScrollView::setNormalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

void ScrollView::OnEnable() { m_HasPrevious = false; }

void ScrollView::OnDisable() {
    // Further OnDrag calls are ignored until a new drag begins.
    m_Dragging = false;
    m_Velocity = {};
}

void ScrollView::Describe(Class<ScrollView>& c) {
    using S = ScrollView;
    // Velocity and dragging are running state, so they are properties without an authored entry,
    // and dragging can only be read.
    c.Base<UIBehaviour>()
        .Authored("content", &S::m_Content)
        .Authored("viewport", &S::m_Viewport)
        .Authored("horizontal", &S::m_Horizontal)
        .Authored("vertical", &S::m_Vertical)
        .Authored("movementType", &S::m_MovementType)
        .Authored("elasticity", &S::m_Elasticity)
        .Authored("inertia", &S::m_Inertia)
        .Authored("decelerationRate", &S::m_DecelerationRate)
        .Authored("onValueChanged", &S::m_OnValueChanged)
        .Property<&S::content, &S::setContent>("content")
        .Property<&S::viewport, &S::setViewport>("viewport")
        .Property<&S::horizontal, &S::setHorizontal>("horizontal")
        .Property<&S::vertical, &S::setVertical>("vertical")
        .Property<&S::movementType, &S::setMovementType>("movementType")
        .Property<&S::elasticity, &S::setElasticity>("elasticity")
        .Property<&S::inertia, &S::setInertia>("inertia")
        .Property<&S::decelerationRate, &S::setDecelerationRate>("decelerationRate")
        .Property<&S::velocity, &S::setVelocity>("velocity")
        .Property<&S::dragging>("dragging")
        .Property<&S::normalizedPosition, &S::setNormalizedPosition>("normalizedPosition")
        .Property<&S::horizontalNormalizedPosition, &S::setHorizontalNormalizedPosition>("horizontalNormalizedPosition")
        .Property<&S::verticalNormalizedPosition, &S::setVerticalNormalizedPosition>("verticalNormalizedPosition")
        .Method<&S::StopMovement>("StopMovement");
}
PELLOR_DEFINE_CLASS(ScrollView)

}  // namespace Pellor
