// RectUtility: screen points on a rectangle's plane. A widget that follows a finger needs
// the point under it in the plane of its rectangle, seen by the camera that draws the
// rectangle's canvas (none: the canvas is drawn straight in screen pixels). Free functions;
// they hold nothing.
#pragma once

#include "engine/math/Vector.h"

namespace Pellor {

class Camera;
class RectTransform;

namespace RectUtility {

// The world point where the camera's ray through the screen point meets the rectangle's
// plane; false when there is no rectangle or the ray runs along the plane.
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam, Vector3& world);
// The same point in the rectangle's own space (its pivot at the origin).
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam, Vector2& local);

}  // namespace RectUtility
}  // namespace Pellor
