/*
 * Keeps a box as its centre and half-size, turning it into corners and back to grow it or test a
 * point, and lists both types' fields for their records.
 */
#include "engine/math/Ray.h"

namespace Pellor {

void Bounds::SetMinMax(Vector3 lo, Vector3 hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

// A default box is the point (0, 0, 0), so growing one keeps the origin inside.
void Bounds::Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Ray::Describe(Record<Ray>& r) { r.Field("origin", &Ray::origin).Field("direction", &Ray::direction); }
PELLOR_DEFINE_RECORD(Ray)

void Bounds::Describe(Record<Bounds>& r) { r.Field("center", &Bounds::center).Field("extents", &Bounds::extents); }
PELLOR_DEFINE_RECORD(Bounds)

}  // namespace Pellor
