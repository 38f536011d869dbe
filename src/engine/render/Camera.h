// Camera: draws the renderers of the layers in its culling mask, orthographic or
// perspective, into its viewport of the screen or of its target texture, in depth order
// among the cameras. Converts between world, viewport (0..1) and screen pixels (origin
// bottom left; z is the distance along the view direction) and casts rays through screen
// points. Render() draws it now, on demand. A component: the scene owns it.
#pragma once

#include <memory>

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/object/Component.h"

namespace Pellor {

class RenderTexture;

enum class CameraClearFlags { SolidColor, Depth, Nothing };
const EnumInfo& DescribeEnum(CameraClearFlags*);

class Camera : public Behaviour {
    PELLOR_CLASS(Camera)
public:
    // The scene's main camera: the first enabled camera on an active object tagged
    // "MainCamera", depth first from the roots; null when there is none. Looked up afresh
    // each call, so it is never a stale one.
    static Camera* main();
    bool orthographic() const { return m_Orthographic; }
    void setOrthographic(bool o) { m_Orthographic = o; }
    // Half the view's height in world units.
    float orthographicSize() const { return m_OrthographicSize; }
    void setOrthographicSize(float s) { m_OrthographicSize = s; }
    // Vertical, in degrees; kept within 1e-5..179.
    float fieldOfView() const { return m_FieldOfView; }
    void setFieldOfView(float f);
    float nearClipPlane() const { return m_Near; }
    void setNearClipPlane(float n) { m_Near = n; }
    float farClipPlane() const { return m_Far; }
    void setFarClipPlane(float f) { m_Far = f; }
    float depth() const { return m_Depth; }
    void setDepth(float d) { m_Depth = d; }
    CameraClearFlags clearFlags() const { return m_ClearFlags; }
    void setClearFlags(CameraClearFlags f) { m_ClearFlags = f; }
    Color backgroundColor() const { return m_Background; }
    void setBackgroundColor(Color c) { m_Background = c; }
    // A bit per layer; all by default.
    int cullingMask() const { return m_CullingMask; }
    void setCullingMask(int m) { m_CullingMask = m; }
    // The viewport, normalised to the target (0, 0, 1, 1 is all of it).
    Rect rect() const { return m_Rect; }
    void setRect(Rect r) { m_Rect = r; }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return m_Target; }
    void setTargetTexture(std::shared_ptr<RenderTexture> t) { m_Target = std::move(t); }

    // The viewport in pixels of the target: the texture's, else the screen's.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    // Maps the view space (x right, y up, z forward) to GL's clip space.
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane, through the point, away from the camera.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // Draws this camera now into its target texture (or the screen).
    void Render();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Viewport point to view space, at view depth z.
    Vector3 ViewportToView(Vector3 v) const;
    Rect ClampedRect() const;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    float m_Depth = 0.0f;
    CameraClearFlags m_ClearFlags = CameraClearFlags::SolidColor;
    Color m_Background = Color::black();
    int m_CullingMask = -1;
    Rect m_Rect{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> m_Target;
};

}  // namespace Pellor
