/*
 * Evaluates keyframed curves and converts them to and from lists of keys. SetKeys puts the keys in
 * the order that the binary search in Evaluate relies on, and the key constructor and FromValue
 * both go through it. Evaluate then has three cases: before the first key, from the last key on,
 * and inside a segment.
 */
#include "engine/object/Curve.h"

#include <algorithm>
#include <cmath>

namespace Pellor {

namespace {
bool Earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// The end key's tangent line; a flat, infinite or NaN tangent holds the key's value.
float Extend(const Keyframe& k, float slope, float time) {
    // The zero test matters for an infinite time, where infinity times 0 would give NaN instead of
    // the key's value.
    if (slope == 0 || !std::isfinite(slope)) return k.value;
    return k.value + (time - k.time) * slope;
}
}  // namespace

FloatCurve::FloatCurve() : m_Keys{{0, 0, 1, 1}, {1, 1, 1, 1}} {}

FloatCurve::FloatCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void FloatCurve::SetKeys(std::vector<Keyframe> keys) {
    // Keys without a time cannot be placed.
    std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.time); });
    // NaN times had to go first, as they break the ordering a sort needs. Being stable, it leaves
    // keys that share a time in their given order; at that time Evaluate starts from the last of
    // them, which makes a jump.
    std::stable_sort(keys.begin(), keys.end(), Earlier);
    m_Keys = std::move(keys);
}

float FloatCurve::Evaluate(float time) const {
    if (m_Keys.empty() || std::isnan(time)) return 0;
    const Keyframe& first = m_Keys.front();
    const Keyframe& last = m_Keys.back();
    if (time < first.time) return Extend(first, first.inTangent, time);
    if (time >= last.time) return Extend(last, last.outTangent, time);
    // The segment [a, b) holding the time: b is the first key later than it.
    auto it =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // Both neighbours exist: time < last.time guarantees a later key, and time >= first.time one
    // before it. As a.time <= time < b.time, dt is above 0.
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float m0 = a.outTangent, m1 = b.inTangent;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;
    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights; the slopes are per unit of time, so they are scaled by dt to fit s, which
    // runs from 0 to 1. Keys (0, 0) and (1, 1) with flat tangents give h01 = 0.15625 at time 0.25,
    // a slow start.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

void Keyframe::Describe(Record<Keyframe>& r) {
    r.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}
PELLOR_DEFINE_RECORD(Keyframe)

const TypeDesc& Traits<FloatCurve>::Type() {
    static const TypeDesc* (*elem)() = [] { return &TypeOf<Keyframe>(); };
    static const TypeDesc d{TypeKind::List, "FloatCurve", nullptr, nullptr, nullptr, elem};
    return d;
}

FloatCurve Traits<FloatCurve>::FromValue(const Value& v) {
    // Nil means the default straight line, whereas an empty list of keys makes a curve that
    // evaluates to 0.
    if (v.isNil()) return FloatCurve();
    return FloatCurve(Traits<std::vector<Keyframe>>::FromValue(v));
}

Value Traits<FloatCurve>::ToValue(const FloatCurve& c) { return Traits<std::vector<Keyframe>>::ToValue(c.keys()); }

}  // namespace Pellor
