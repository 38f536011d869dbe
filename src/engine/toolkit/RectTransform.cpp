/*
 * Size and rectangle are not stored as such but worked out from the anchors, pivot, size delta and
 * parent rectangle when asked. Place turns the anchored position into a local one and
 * setLocalPosition does the reverse, which keeps the two in step. Setters that can change the size
 * take it first, write the fields, then call SizeChanged, which tells the scene and carries the
 * change down through the child rectangles.
 */
#include "engine/toolkit/RectTransform.h"

#include "engine/object/Scene.h"

namespace Pellor {

Rect RectTransform::parentRect() const {
    auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect() : Rect{};
}

// With a parent 400 wide, anchors 0 and 1 and a delta of -20 give 380; with equal anchors the
// parent's size drops out and the delta is the size.
Vector2 RectTransform::SizeFor(Vector2 ps) const {
    return {ps.x * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
            ps.y * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
}

Vector2 RectTransform::size() const {
    Rect pr = parentRect();
    return SizeFor({pr.width, pr.height});
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-m_Pivot.x * s.x, -m_Pivot.y * s.y, s.x, s.y};
}

void RectTransform::Place() {
    Rect pr = parentRect();
    float rx = pr.x + pr.width * (m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x);
    float ry = pr.y + pr.height * (m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y);
    // Goes to the base class, since the override would work the anchored position out again from
    // the result.
    Transform::setLocalPosition({rx + m_AnchoredPosition.x, ry + m_AnchoredPosition.y, m_LocalPosition.z});
}

void RectTransform::setLocalPosition(Vector3 p) {
    Rect pr = parentRect();
    float rx = pr.x + pr.width * (m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x);
    float ry = pr.y + pr.height * (m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y);
    m_AnchoredPosition = {p.x - rx, p.y - ry};
    Transform::setLocalPosition(p);
}

void RectTransform::SizeChanged(Vector2 before) {
    // The size before is worked out from the fields as they were, not remembered: copies and
    // authored rectangles get their fields written directly.
    Vector2 now = size();
    m_LastSize = now;
    if (now == before) return;
    Scene::Get().SizeChanged(this);
    // Children anchored to this rectangle move (and may change size) with it.
    for (Transform* c : children())
        if (auto* r = dynamic_cast<RectTransform*>(c)) {
            // The parent's old size gives the child's old size: when the parent grows from 400 to
            // 500, a child stretched over it with a delta of -20 goes from 380 to 480. A child of
            // unchanged size is still placed, but the recursion ends there.
            Vector2 childBefore = r->SizeFor(before);
            r->Place();
            r->SizeChanged(childBefore);
        }
}

void RectTransform::OnParentChanged() {
    // The placement was kept (world or local) by the move: read the anchored position back.
    setLocalPosition(m_LocalPosition);
    // The old parent's rectangle can no longer be asked for, so the remembered size is the one to
    // compare with.
    SizeChanged(m_LastSize);
}

void RectTransform::OnAttached() { m_LastSize = size(); }

void RectTransform::OnAuthored() {
    Place();
    m_LastSize = size();
}

void RectTransform::setAnchorMin(Vector2 v) {
    Vector2 before = size();
    m_AnchorMin = v;
    Place();
    SizeChanged(before);
}

void RectTransform::setAnchorMax(Vector2 v) {
    Vector2 before = size();
    m_AnchorMax = v;
    Place();
    SizeChanged(before);
}

void RectTransform::setPivot(Vector2 v) {
    Vector2 before = size();
    m_Pivot = v;
    Place();
    SizeChanged(before);  // the size is the same, but the children's parent rectangle moved
    // Moving the pivot of a rectangle 200 wide from 0.5 to 0 shifts its left edge from -100 to 0
    // in local space. SizeChanged returns early on an equal size, so the children are placed here;
    // their own children see no change.
    for (Transform* c : children())
        if (auto* r = dynamic_cast<RectTransform*>(c)) r->Place();
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    m_AnchoredPosition = v;
    Place();
}

void RectTransform::setAnchoredPosition3D(Vector3 v) {
    m_AnchoredPosition = {v.x, v.y};
    // Must be set before Place, which passes the stored z on.
    m_LocalPosition.z = v.z;
    Place();
}

void RectTransform::setSizeDelta(Vector2 v) {
    Vector2 before = size();
    m_SizeDelta = v;
    // No Place is needed: the reference point depends on the parent, the anchors and the pivot,
    // not on this size.
    SizeChanged(before);
}

// Measured from the anchorMin corner, as offsetMax is from the anchorMax corner. A position of 10,
// delta 100 and pivot 0.5 give -40 here and 60 there.
Vector2 RectTransform::offsetMin() const {
    return {m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x, m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {m_AnchoredPosition.x + m_SizeDelta.x * (1 - m_Pivot.x),
            m_AnchoredPosition.y + m_SizeDelta.y * (1 - m_Pivot.y)};
}

void RectTransform::setOffsetMin(Vector2 v) {
    Vector2 before = size();
    // Read before the delta changes, to hold the opposite corner still. With offsetMax 60, a new
    // minimum of -20 gives a delta of 80 and a position of 20.
    Vector2 max = offsetMax();
    m_SizeDelta = max - v;
    m_AnchoredPosition = {v.x + m_SizeDelta.x * m_Pivot.x, v.y + m_SizeDelta.y * m_Pivot.y};
    Place();
    SizeChanged(before);
}

void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 before = size();
    Vector2 min = offsetMin();
    m_SizeDelta = v - min;
    m_AnchoredPosition = {min.x + m_SizeDelta.x * m_Pivot.x, min.y + m_SizeDelta.y * m_Pivot.y};
    Place();
    SizeChanged(before);
}

// Solves SizeFor for the delta: a size of 300 in a parent 400 wide with anchors 0 and 1 needs
// -100. Any axis but 0 means y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
    Rect pr = parentRect();
    Vector2 d = m_SizeDelta;
    if (axis == 0)
        d.x = s - pr.width * (m_AnchorMax.x - m_AnchorMin.x);
    else
        d.y = s - pr.height * (m_AnchorMax.y - m_AnchorMin.y);
    setSizeDelta(d);
}

// MaskClipper takes corners 1 and 3 as the ends of the two sides that leave corner 0, so this
// order must hold.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.x, r.y, 0};
    out[1] = {r.x, r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

void RectTransform::Describe(Class<RectTransform>& c) {
    c.Base<Transform>()
        .Authored("anchorMin", &RectTransform::m_AnchorMin)
        .Authored("anchorMax", &RectTransform::m_AnchorMax)
        .Authored("pivot", &RectTransform::m_Pivot)
        .Authored("anchoredPosition", &RectTransform::m_AnchoredPosition)
        .Authored("sizeDelta", &RectTransform::m_SizeDelta)
        .Property<&RectTransform::anchorMin, &RectTransform::setAnchorMin>("anchorMin")
        .Property<&RectTransform::anchorMax, &RectTransform::setAnchorMax>("anchorMax")
        .Property<&RectTransform::pivot, &RectTransform::setPivot>("pivot")
        .Property<&RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition>("anchoredPosition")
        .Property<&RectTransform::anchoredPosition3D, &RectTransform::setAnchoredPosition3D>("anchoredPosition3D")
        .Property<&RectTransform::sizeDelta, &RectTransform::setSizeDelta>("sizeDelta")
        .Property<&RectTransform::offsetMin, &RectTransform::setOffsetMin>("offsetMin")
        .Property<&RectTransform::offsetMax, &RectTransform::setOffsetMax>("offsetMax")
        .Property<&RectTransform::rect>("rect")
        .Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors");
}
PELLOR_DEFINE_CLASS(RectTransform)

}  // namespace Pellor
