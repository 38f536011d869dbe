/*
 * The screen point becomes a ray, which is met with the plane through the rectangle's pivot across
 * its forward axis; the local variant then takes that world point into the rectangle's space. On
 * false the output is left as it was.
 */
#include "engine/toolkit/RectUtility.h"

#include <cmath>

#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/RectTransform.h"

namespace Pellor::RectUtility {

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam, Vector3& world) {
    if (!rect) return false;
    // Without a camera the screen is the world: pixels on x and y, looking along +z.
    Ray ray = cam ? cam->ScreenPointToRay({screen.x, screen.y, 0}) : Ray({screen.x, screen.y, 0}, {0, 0, 1});
    Vector3 normal = rect->forward(), origin = rect->position();
    float denom = Vector3::Dot(ray.direction, normal);
    // Written so that NaN is refused along with a nearly parallel ray. A negative t passes below,
    // so a plane behind the ray's origin still gives a point.
    if (!(std::fabs(denom) > 1e-6f)) return false;
    float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    if (!std::isfinite(t)) return false;
    world = ray.GetPoint(t);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
    Vector3 p = rect->InverseTransformPoint(world);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}

}  // namespace Pellor::RectUtility
