// ScrollView: moves a content rectangle inside a viewport rectangle by drags. Released, the
// content keeps its speed and slows down (inertia); pulled past an end it gives way less
// the further it goes and springs back (elastic), or stops at the end (clamped). The
// viewport usually carries a RectMask, so that the content is cut at its edges in drawing
// and in hits. A press on a button inside the content still clicks; once the finger has moved
// past the drag threshold the drag belongs to the view. The scene owns it; subclasses may
// override the drag steps and the late-frame step.
#pragma once

#include "engine/object/AuthoredEvent.h"
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/UIBehaviour.h"

namespace Pellor {

enum class ScrollMovement { Unrestricted = 0, Elastic = 1, Clamped = 2 };
const EnumInfo& DescribeEnum(ScrollMovement*);

class ScrollView : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    PELLOR_CLASS(ScrollView)
public:
    RectTransform* content() const { return m_Content.Get(); }
    void setContent(RectTransform* c) { m_Content = Ref<RectTransform>(c); }
    // The visible area: the authored viewport, else the view's own rectangle.
    RectTransform* viewport() const;
    void setViewport(RectTransform* v) { m_Viewport = Ref<RectTransform>(v); }
    bool horizontal() const { return m_Horizontal; }
    void setHorizontal(bool on) { m_Horizontal = on; }
    bool vertical() const { return m_Vertical; }
    void setVertical(bool on) { m_Vertical = on; }
    ScrollMovement movementType() const { return m_MovementType; }
    void setMovementType(ScrollMovement m) { m_MovementType = m; }
    // Seconds the elastic spring takes, roughly, to bring an overstretched content back.
    float elasticity() const { return m_Elasticity; }
    void setElasticity(float e) { m_Elasticity = e; }
    bool inertia() const { return m_Inertia; }
    void setInertia(bool on) { m_Inertia = on; }
    // The fraction of its speed a released content keeps after one second.
    float decelerationRate() const { return m_DecelerationRate; }
    void setDecelerationRate(float r) { m_DecelerationRate = r; }

    // Content units per second, in the viewport's space.
    Vector2 velocity() const { return m_Velocity; }
    void setVelocity(Vector2 v) { m_Velocity = v; }
    void StopMovement() { m_Velocity = {}; }
    bool dragging() const { return m_Dragging; }

    // Where the view stands over the content, 0..1 on each axis (0 left or bottom). An axis
    // on which the content fits the view reads 0 there.
    Vector2 normalizedPosition();
    void setNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
    // Called with the normalized position whenever the content moved or changed size.
    AuthoredEventT<Vector2>& onValueChanged() { return m_OnValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    // Inertia, the elastic return and the change report.
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // How far (along each axis, in viewport units) an elastic content may be pulled out by
    // an overstretch of `overStretching`: less and less the further it is pulled.
    static float RubberDelta(float overStretching, float viewSize);

protected:
    // Drags count only for the first pointer (touch 0 or the left button).
    static bool IsPrimary(const PointerEventData& e) { return e.pointerId == 0; }
    // The content's rectangle and the view's, both in the viewport's space.
    void UpdateBounds();
    // The move that would bring the content, shifted by `delta`, back inside the view's ends
    // on the axes that scroll; zero when it is inside.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalized(int axis, float value);

    Ref<RectTransform> m_Content, m_Viewport;
    bool m_Horizontal = true, m_Vertical = true;
    ScrollMovement m_MovementType = ScrollMovement::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    AuthoredEventT<Vector2> m_OnValueChanged;

    Vector2 m_Velocity;
    bool m_Dragging = false;
    Vector2 m_PointerStartLocal, m_ContentStartPosition;
    // Bounds as minimum and maximum corners.
    Vector2 m_ViewMin, m_ViewMax, m_ContentMin, m_ContentMax;
    Vector2 m_PrevPosition, m_PrevViewMin, m_PrevViewMax, m_PrevContentMin, m_PrevContentMax;
    bool m_HasPrevious = false;
};

}  // namespace Pellor
