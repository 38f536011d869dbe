// Ray and Bounds: a half-line and an axis-aligned box of the engine's space. Plain values,
// described as records so that scripts and messages can carry them.
#pragma once

#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // normalised on construction
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    PELLOR_RECORD(Ray)
};

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 lo, Vector3 hi);
    void Encapsulate(Vector3 p);
    bool Contains(Vector3 p) const;
    PELLOR_RECORD(Bounds)
};

}  // namespace Pellor
