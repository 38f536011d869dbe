// RectTransform: the UI toolkit's rectangle placement. A rectangle is anchored to its
// parent's rectangle (anchorMin, anchorMax, 0..1 of the parent), sized by sizeDelta beyond
// the anchors' span, and placed by anchoredPosition: the pivot's offset from the anchors'
// reference point. The local position's x and y follow from those and stay consistent with
// them both ways; z is kept. y is up. Writing the anchors or the pivot does not compensate
// the position. A change of size reaches the object's behaviours and its children.
#pragma once

#include "engine/object/Transform.h"

namespace Pellor {

class RectTransform : public Transform {
    PELLOR_CLASS(RectTransform)
public:
    Vector2 anchorMin() const { return m_AnchorMin; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_AnchorMax; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return m_Pivot; }
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const { return m_AnchoredPosition; }
    void setAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const { return {m_AnchoredPosition.x, m_AnchoredPosition.y, m_LocalPosition.z}; }
    void setAnchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void setSizeDelta(Vector2 v);
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);
    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    // Sets the size along one axis (0 x, 1 y), keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The four corners in local or world space: bottom left, top left, top right, bottom right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;

    void setLocalPosition(Vector3 p) override;
    void OnAuthored() override;
    void OnParentChanged() override;

    // The parent's rectangle in its own space (a zero rectangle when it has none).
    Rect parentRect() const;

private:
    void Place();  // local x, y from the anchored position
    // When the size differs from `before` (taken before the change): notifies, and re-places
    // the children, each against its own size before.
    void SizeChanged(Vector2 before);
    void OnAttached() override;
    // The size last notified or seen: a move to another parent compares against it.
    Vector2 m_LastSize;
    Vector2 size() const;
    Vector2 SizeFor(Vector2 parentSize) const;
    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_AnchoredPosition;
    Vector2 m_SizeDelta{100, 100};
};

}  // namespace Pellor
