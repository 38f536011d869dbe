// RectMask: clips every graphic below it in the hierarchy to its rectangle, in drawing (the
// triangles are cut at the rectangle's edges when they are written for the draw, so that
// masked graphics still batch with their neighbours) and in pointer hits (a point outside
// the rectangle hits none of them). Masks nest: a graphic is clipped by every enabled mask
// above it. It draws nothing itself. The scene owns it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/toolkit/UIBehaviour.h"

namespace Pellor {

class Camera;
class RectTransform;
struct BatchVertex;

class RectMask : public UIBehaviour {
    PELLOR_CLASS(RectMask)
public:
    RectTransform* rectTransform() const;
    // The nearest enabled mask above this one (worked out with the draw order).
    RectMask* parentMask() const { return m_Parent.Get(); }
    void setParentMask(RectMask* m) { m_Parent = Ref<RectMask>(m); }
    // Whether a screen point lies inside the rectangle as that camera sees it (null: the
    // rectangle's world x and y are screen pixels).
    bool Contains(Vector2 screenPoint, const Camera* eventCamera) const;
    // The same test for any rectangle.
    static bool ScreenPointIn(const RectTransform* rect, Vector2 screenPoint, const Camera* eventCamera);
    // Whether every enabled mask above a transform (itself included) lets the point through.
    static bool PassesMasks(const Transform* t, Vector2 screenPoint, const Camera* eventCamera);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnRectTransformDimensionsChange() override {}

private:
    Ref<RectMask> m_Parent;
};

// Cuts triangles at the edges of a chain of masks, in world space.
class MaskClipper {
public:
    // False when the chain clips everything (a mask of no size).
    bool Begin(const RectMask* innermost);
    // Appends the part of triangle (a, b, c) of `verts` that lies inside every mask: its
    // indices when it is wholly inside, new vertices when it is cut, nothing when it is out.
    void Clip(std::vector<BatchVertex>& verts, std::vector<uint32_t>& indices, uint32_t a, uint32_t b,
              uint32_t c) const;

    static constexpr int kMaxMasks = 8;

private:
    struct Edge {
        Vector3 origin, axis;  // inside where 0 <= dot(p - origin, axis) <= 1
    };
    Edge m_Edges[kMaxMasks * 2];
    int m_Count = 0;
};

}  // namespace Pellor
