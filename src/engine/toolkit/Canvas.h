// Canvas: the root of a piece of UI. A root canvas drawn by a camera ("screen space camera")
// fits its rectangle to that camera's view and keeps the camera at the plane distance
// before it, so that moving the root takes the camera along; a nested canvas groups graphics under its own sorting
// order once told to override it, and inherits its parent canvas's order until then. Graphics draw in sorting order,
// then hierarchy. CanvasScaler: sizes a root canvas's rectangle from the screen and a reference resolution.
#pragma once

#include <vector>

#include "engine/object/Component.h"
#include "engine/toolkit/RectTransform.h"

namespace Pellor {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
const EnumInfo& DescribeEnum(RenderMode*);

class Canvas : public Behaviour {
    PELLOR_CLASS(Canvas)
public:
    RenderMode renderMode() const { return m_RenderMode; }
    void setRenderMode(RenderMode m) { m_RenderMode = m; }
    Camera* worldCamera() const { return m_WorldCamera.Get(); }
    void setWorldCamera(Camera* c);
    float planeDistance() const { return m_PlaneDistance; }
    void setPlaneDistance(float d) { m_PlaneDistance = d; }
    // The order graphics under this canvas draw in: its own when it is a root or overrides,
    // else its parent canvas's.
    int sortingOrder() const;
    void setSortingOrder(int o) { m_SortingOrder = o; }
    bool overrideSorting() const { return m_OverrideSorting; }
    void setOverrideSorting(bool o) { m_OverrideSorting = o; }
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Canvas units per screen pixel divisor, set by the scaler.
    float scaleFactor() const { return m_ScaleFactor; }
    void setScaleFactor(float f);

    // Fits a camera-drawn root to its camera's view and brings the camera along behind it.
    // Runs before the meshes are rebuilt.
    void Fit();
    // Local depths under a camera-drawn root that its camera does not clip.
    static constexpr float kNearestDepth = -64000, kFarthestDepth = 2000;
    // The canvas that a transform's graphics belong to (nearest enabled one upward).
    static Canvas* Of(const Transform* t);
    // Hierarchy positions of graphics are worked out again before the next draw.
    static void MarkOrderDirty() { s_OrderDirty = true; }
    static bool orderDirty() { return s_OrderDirty; }
    static void OrderDone() { s_OrderDirty = false; }
    // The enabled canvases, in the order they were enabled.
    static const std::vector<Ref<Canvas>>& enabled() { return s_Enabled; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { MarkOrderDirty(); }
    void OnTransformChildrenChanged() override { MarkOrderDirty(); }

private:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceCamera;
    Ref<Camera> m_WorldCamera;
    float m_PlaneDistance = 100;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    float m_ScaleFactor = 1;
    static inline bool s_OrderDirty = true;
    static inline std::vector<Ref<Canvas>> s_Enabled;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
const EnumInfo& DescribeEnum(ScaleMode*);

class CanvasScaler : public Behaviour {
    PELLOR_CLASS(CanvasScaler)
public:
    Vector2 referenceResolution() const { return m_ReferenceResolution; }
    void setReferenceResolution(Vector2 r) { m_ReferenceResolution = r; }
    float matchWidthOrHeight() const { return m_Match; }
    void setMatchWidthOrHeight(float m) { m_Match = m; }
    ScaleMode uiScaleMode() const { return m_Mode; }
    void setUiScaleMode(ScaleMode m) { m_Mode = m; }
    // Sizes the canvas's rectangle for a screen of that size.
    void Apply(int screenWidth, int screenHeight);
    void Update() override;

private:
    ScaleMode m_Mode = ScaleMode::ScaleWithScreenSize;
    Vector2 m_ReferenceResolution{800, 1600};
    float m_Match = 0;
    int m_LastWidth = -1, m_LastHeight = -1;
    float m_LastMatch = -1;  // what the last Apply used, so that a new match applies at once
};

}  // namespace Pellor
