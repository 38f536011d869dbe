/*
 * Turns a camera's settings and transform into view and projection matrices, and converts points
 * between world, viewport and screen. Conversions chain through the viewport step, world to view
 * space to viewport to pixels and back again, with the view depth carried in z. The perspective
 * formulas are written out both in the matrix and in the point conversions, so a change to one has
 * to be made in the others. Drawing is left to Graphics, with which an enabled camera is
 * registered.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace Pellor {

namespace {
// An object being destroyed hides its whole subtree, whereas a tagged one without an enabled
// camera does not end the search: its children are still tried. t must not be null; main() skips
// null roots.
Camera* MainCameraUnder(Transform* t) {
    SceneObject* o = t->sceneObject();
    if (!o || o->IsDestroying()) return nullptr;
    if (o->CompareTag("MainCamera"))
        if (auto* cam = o->GetComponent<Camera>(); cam && cam->isActiveAndEnabled()) return cam;
    for (Transform* child : t->children())
        if (Camera* cam = MainCameraUnder(child)) return cam;
    return nullptr;
}
}  // namespace

Camera* Camera::main() {
    for (Transform* root : Scene::Get().roots())
        if (Camera* cam = root ? MainCameraUnder(root) : nullptr) return cam;
    return nullptr;
}

// The projection divides by the tangent of half this angle, so 0 becomes 1e-5 and 180 becomes 179.
// NaN falls back to 60, since std::clamp would pass it through.
void Camera::setFieldOfView(float f) { m_FieldOfView = std::isfinite(f) ? std::clamp(f, 1e-5f, 179.0f) : 60.0f; }

// Clamps the edges, not the width, so a rect hanging off the target is cut rather than shifted: x
// -0.25 with width 1 gives edges 0 and 0.75, hence width 0.75.
Rect Camera::ClampedRect() const {
    auto c01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    float x0 = c01(m_Rect.x), y0 = c01(m_Rect.y);
    float x1 = c01(m_Rect.x + m_Rect.width), y1 = c01(m_Rect.y + m_Rect.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(m_Target ? m_Target->width() : Graphics::ScreenWidth());
    float h = static_cast<float>(m_Target ? m_Target->height() : Graphics::ScreenHeight());
    Rect r = ClampedRect();
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty viewport reports 1, which keeps the projection's division by the aspect finite.
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    if (!t) return {};
    // Scale is given as one, so a scaled object does not stretch its camera's view.
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 p;
    float n = m_Near, f = m_Far;
    // Near maps to depth -1 and far to 1. With near 1 and far 3 the range is 2, and perspective
    // turns z 1 into 2*1-3 = -1 over w 1, and z 3 into 2*3-3 = 3 over w 3. Equal planes get a tiny
    // range in place of a division by zero.
    float range = f - n != 0 ? f - n : 1e-6f;
    float a = aspect();
    if (m_Orthographic) {
        float s = m_OrthographicSize != 0 ? m_OrthographicSize : 1e-6f;
        p.at(0, 0) = 1.0f / (s * a);
        p.at(1, 1) = 1.0f / s;
        p.at(2, 2) = 2.0f / range;
        p.at(2, 3) = -(f + n) / range;
    } else {
        // View space looks along +z, so w is the view depth itself.
        float cot = 1.0f / std::tan(m_FieldOfView * 0.5f * Mathf::Deg2Rad);
        p.at(0, 0) = cot / a;
        p.at(1, 1) = cot;
        p.at(2, 2) = (f + n) / range;
        p.at(2, 3) = -2.0f * f * n / range;
        p.at(3, 2) = 1.0f;
        p.at(3, 3) = 0.0f;
    }
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    float a = aspect();
    float nx, ny;
    if (m_Orthographic) {
        nx = v.x / (m_OrthographicSize * a);
        ny = v.y / m_OrthographicSize;
    } else {
        float cot = 1.0f / std::tan(m_FieldOfView * 0.5f * Mathf::Deg2Rad);
        // With a 90 degree view and aspect 1, view point (1, 0, 2) gives nx 0.5 and so viewport x
        // 0.75. Behind the camera the depth is negative and mirrors x and y, so the sign of z has
        // to be looked at too.
        nx = cot / a * v.x / v.z;
        ny = cot * v.y / v.z;
    }
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, v.z};
}

// vp.z must be the view depth, since perspective scales x and y by it.
Vector3 Camera::ViewportToView(Vector3 vp) const {
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    float a = aspect();
    if (m_Orthographic) return {nx * m_OrthographicSize * a, ny * m_OrthographicSize, vp.z};
    float t = std::tan(m_FieldOfView * 0.5f * Mathf::Deg2Rad);
    return {nx * vp.z * t * a, ny * vp.z * t, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform* t = transform();
    if (!t) return viewport;
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).MultiplyPoint3x4(ViewportToView(viewport));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Transform* t = transform();
    if (!t) return {};
    // The incoming z is ignored in favour of the near distance. Perspective rays fan out from the
    // camera's position through this point; orthographic ones run parallel to its forward
    // direction.
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, m_Near});
    if (m_Orthographic) return {origin, t->forward()};
    return {origin, origin - t->position()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() {
    // Does not ask whether the camera is enabled, so a disabled one can be drawn on demand.
    if (sceneObject() && !IsDestroying()) Graphics::RenderCamera(*this);
}

void Camera::OnEnable() { Graphics::RegisterCamera(this); }
void Camera::OnDisable() { Graphics::UnregisterCamera(this); }

const EnumInfo& DescribeEnum(CameraClearFlags*) {
    static const EnumInfo e("CameraClearFlags", {{"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2}});
    return e;
}

void Camera::Describe(Class<Camera>& c) {
    using C = Camera;
    // Authored entries bind the fields directly, while properties go through the accessors, so a
    // fieldOfView set as a property is clamped.
    c.Base<Behaviour>()
        .Authored("orthographic", &C::m_Orthographic)
        .Authored("orthographicSize", &C::m_OrthographicSize)
        .Authored("fieldOfView", &C::m_FieldOfView)
        .Authored("nearClipPlane", &C::m_Near)
        .Authored("farClipPlane", &C::m_Far)
        .Authored("depth", &C::m_Depth)
        .Authored("clearFlags", &C::m_ClearFlags)
        .Authored("backgroundColor", &C::m_Background)
        .Authored("cullingMask", &C::m_CullingMask)
        .Authored("rect", &C::m_Rect)
        .Property<&C::orthographic, &C::setOrthographic>("orthographic")
        .Property<&C::orthographicSize, &C::setOrthographicSize>("orthographicSize")
        .Property<&C::fieldOfView, &C::setFieldOfView>("fieldOfView")
        .Property<&C::nearClipPlane, &C::setNearClipPlane>("nearClipPlane")
        .Property<&C::farClipPlane, &C::setFarClipPlane>("farClipPlane")
        .Property<&C::depth, &C::setDepth>("depth")
        .Property<&C::clearFlags, &C::setClearFlags>("clearFlags")
        .Property<&C::backgroundColor, &C::setBackgroundColor>("backgroundColor")
        .Property<&C::cullingMask, &C::setCullingMask>("cullingMask")
        .Property<&C::rect, &C::setRect>("rect")
        .Property<&C::targetTexture, &C::setTargetTexture>("targetTexture")
        .Property<&C::pixelRect>("pixelRect")
        .Property<&C::pixelWidth>("pixelWidth")
        .Property<&C::pixelHeight>("pixelHeight")
        .Property<&C::aspect>("aspect")
        .Method<&C::WorldToViewportPoint>("WorldToViewportPoint")
        .Method<&C::ViewportToWorldPoint>("ViewportToWorldPoint")
        .Method<&C::WorldToScreenPoint>("WorldToScreenPoint")
        .Method<&C::ScreenToWorldPoint>("ScreenToWorldPoint")
        .Method<&C::ScreenToViewportPoint>("ScreenToViewportPoint")
        .Method<&C::ViewportToScreenPoint>("ViewportToScreenPoint")
        .Method<&C::ViewportPointToRay>("ViewportPointToRay")
        .Method<&C::ScreenPointToRay>("ScreenPointToRay")
        .Method<&C::Render>("Render");
}
PELLOR_DEFINE_CLASS(Camera)

}  // namespace Pellor
