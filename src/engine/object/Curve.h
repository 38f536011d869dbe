// FloatCurve: a keyframed float curve authored with a component (tween shapes, UI
// easing) and evaluated at a time. Between two keys it is a cubic Hermite segment shaped
// by the first key's out-tangent and the second's in-tangent. It is not clamped: before
// the first key and after the last it goes on along the straight line of that end key's
// tangent. A new curve is the straight line from (0, 0) to (1, 1). A value type: the
// component that declares it owns it.
#pragma once

#include <vector>

#include "engine/object/Class.h"

namespace Pellor {

struct Keyframe {
    PELLOR_RECORD(Keyframe)
    float time = 0;
    float value = 0;
    // Slopes (value per unit of time) into and out of the key. An infinite one makes the
    // segment it shapes a step that holds the earlier key's value.
    float inTangent = 0;
    float outTangent = 0;
};

class FloatCurve {
public:
    // The straight line from (0, 0) to (1, 1).
    FloatCurve();
    // Keys in any order; they are kept sorted by time, and keys without a time (NaN) dropped.
    explicit FloatCurve(std::vector<Keyframe> keys);

    // 0 for a curve without keys and for a NaN time.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return m_Keys; }
    void SetKeys(std::vector<Keyframe> keys);

private:
    std::vector<Keyframe> m_Keys;
};

// Authored as a list of keys: [ { "time": 0, "value": 0, "inTangent": 1, "outTangent": 1 }, ... ].
template <>
struct Traits<FloatCurve> {
    static const TypeDesc& Type();
    static FloatCurve FromValue(const Value& v);
    static Value ToValue(const FloatCurve& c);
    static FloatCurve Read(ScriptArgs& a, int i) { return FromValue(a.ToValue(i)); }
    static void Push(ScriptArgs& a, const FloatCurve& c) { a.PushValue(ToValue(c)); }
    static void Remap(FloatCurve&, const RemapContext&) {}
};

}  // namespace Pellor
