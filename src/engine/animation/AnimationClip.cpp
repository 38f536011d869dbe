/*
 * Samples keyframe channels and writes the result to transforms. A player calls Bind once to
 * resolve channel paths, then for each frame WrapTime and Apply with that binding. The two lists
 * are matched by index, so a binding belongs to the channel list it was made from. Reads of the
 * channels go through Tidied, which puts keys in order first; the sampling code relies on that.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "engine/object/Transform.h"

namespace Pellor {

// The pointer parameter is never read: its type alone selects the overload for the enum.
const EnumInfo& DescribeEnum(AnimationProperty*) {
    static const EnumInfo e("AnimationProperty", {{"Position", 0}, {"Rotation", 1}, {"Scale", 2}});
    return e;
}
const EnumInfo& DescribeEnum(AnimationInterpolation*) {
    static const EnumInfo e("AnimationInterpolation", {{"Linear", 0}, {"Step", 1}});
    return e;
}
const EnumInfo& DescribeEnum(WrapMode*) {
    static const EnumInfo e(
        "WrapMode", {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    return e;
}

namespace {

// Sorts indices instead of keys, so that a time and its value move together. Times {1, 0, NaN}
// with four values a, b, c, d give n = 3, then the order {1, 0}: times {0, 1}, values {b, a}.
void Tidy(AnimationChannel& c) {
    size_t n = std::min(c.times.size(), c.values.size());
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Must come before the sort: NaN has no place in an ordering, and std::stable_sort needs a
    // consistent one. Infinite times go too.
    std::erase_if(order, [&](size_t i) { return !std::isfinite(c.times[i]); });
    // Stable, so keys at the same time keep their given order, which makes a sudden jump at that
    // time possible.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return c.times[a] < c.times[b]; });
    std::vector<float> t;
    std::vector<Vector4> v;
    t.reserve(order.size());
    v.reserve(order.size());
    for (size_t i : order) {
        t.push_back(c.times[i]);
        v.push_back(c.values[i]);
    }
    c.times = std::move(t);
    c.values = std::move(v);
}

Quaternion AsRotation(Vector4 v) { return Quaternion(v.x, v.y, v.z, v.w); }

// The value of a channel at a time: held before the first key and after the last.
Vector4 Sample(const AnimationChannel& c, float time) {
    // Needs at least one key, since front() and back() are read unchecked; Apply skips empty
    // channels before calling.
    const auto& t = c.times;
    if (time <= t.front()) return c.values.front();
    if (time >= t.back()) return c.values.back();
    // The first key later than the time, so the time lies between hi - 1 and hi. With keys at 0, 1
    // and 3, time 1.5 gives hi = 2, lo = 1 and k = 0.5 / 2 = 0.25.
    size_t hi = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    hi = std::clamp<size_t>(hi, 1, t.size() - 1);
    size_t lo = hi - 1;
    Vector4 a = c.values[lo], b = c.values[hi];
    if (c.interpolation == AnimationInterpolation::Step) return a;
    float span = t[hi] - t[lo];
    float k = span > 0 ? (time - t[lo]) / span : 0.0f;
    if (c.property == AnimationProperty::Rotation) {
        Quaternion q = Quaternion::Slerp(AsRotation(a), AsRotation(b), k);
        return {q.x, q.y, q.z, q.w};
    }
    return a + (b - a) * k;
}

}  // namespace

// Tidies in place, even from const methods, which is why the list is mutable. The count and the
// address of the list tell whether it was done already, so repeated calls cost two comparisons.
const std::vector<AnimationChannel>& AnimationClip::Tidied() const {
    if (m_TidyCount != m_Channels.size() || m_TidyData != m_Channels.data()) {
        for (AnimationChannel& c : m_Channels) Tidy(c);
        m_TidyCount = m_Channels.size();
        m_TidyData = m_Channels.data();
    }
    return m_Channels;
}

float AnimationClip::length() const {
    float len = 0;
    // Once tidied, the last time of a channel is its greatest. The maximum starts at 0, so keys at
    // negative times alone give length 0.
    for (const AnimationChannel& c : Tidied())
        if (!c.times.empty()) len = std::max(len, c.times.back());
    return len;
}

void AnimationClip::SetChannels(std::vector<AnimationChannel> channels) {
    m_Channels = std::move(channels);
    Tidied();
}

float AnimationClip::WrapTime(float time) const {
    float len = length();
    // A clip without length has nothing to wrap, and this keeps a zero length away from Repeat and
    // PingPong.
    if (!std::isfinite(time) || !(len > 0)) return 0;
    switch (m_WrapMode) {
        case WrapMode::Loop:
            return Mathf::Repeat(time, len);
        case WrapMode::PingPong:
            return Mathf::PingPong(time, len);
        default:
            // For length 2 and time 2.5, this gives 2, while Loop gives 0.5 and PingPong 1.5.
            return std::clamp(time, 0.0f, len);
    }
}

std::vector<Ref<Transform>> AnimationClip::Bind(Transform* root) const {
    std::vector<Ref<Transform>> out;
    out.reserve(m_Channels.size());
    // A path that is not found still adds a null entry, since dropping it would shift the later
    // channels onto the wrong transforms.
    for (const AnimationChannel& c : Tidied())
        out.emplace_back(!root ? nullptr : c.path.empty() ? root : root->Find(c.path));
    return out;
}

void AnimationClip::Apply(float time, std::span<const Ref<Transform>> bound, float weight) const {
    // Written as a negation so that a NaN weight is turned away as well.
    if (!(weight > 0)) return;
    weight = std::min(weight, 1.0f);
    const std::vector<AnimationChannel>& channels = Tidied();
    for (size_t i = 0; i < channels.size() && i < bound.size(); ++i) {
        const AnimationChannel& c = channels[i];
        Transform* t = bound[i].Get();
        if (!t || c.times.empty()) continue;
        Vector4 v = Sample(c, time);
        switch (c.property) {
            case AnimationProperty::Position: {
                Vector3 p{v.x, v.y, v.z};
                // Below full weight the present value counts: x at 0 with a key of 10 and weight
                // 0.25 becomes 2.5. The caller must therefore write the pose to be blended from
                // first.
                t->setLocalPosition(weight < 1 ? Vector3::LerpUnclamped(t->localPosition(), p, weight) : p);
                break;
            }
            case AnimationProperty::Rotation: {
                // Keys hold any four numbers, and a rotation needs unit length.
                Quaternion q = AsRotation(v).normalized();
                t->setLocalRotation(weight < 1 ? Quaternion::Slerp(t->localRotation(), q, weight) : q);
                break;
            }
            case AnimationProperty::Scale: {
                Vector3 s{v.x, v.y, v.z};
                t->setLocalScale(weight < 1 ? Vector3::LerpUnclamped(t->localScale(), s, weight) : s);
                break;
            }
        }
    }
}

void AnimationChannel::Describe(Record<AnimationChannel>& r) {
    r.Field("path", &AnimationChannel::path)
        .Field("property", &AnimationChannel::property)
        .Field("interpolation", &AnimationChannel::interpolation)
        .Field("times", &AnimationChannel::times)
        .Field("values", &AnimationChannel::values);
}
PELLOR_DEFINE_RECORD(AnimationChannel)

void AnimationClip::Describe(Class<AnimationClip>& c) {
    using A = AnimationClip;
    c.Base<Asset>()
        .Authored("frameRate", &A::m_FrameRate)
        .Authored("wrapMode", &A::m_WrapMode)
        .Authored("channels", &A::m_Channels)
        .Property<&A::length>("length")
        .Property<&A::frameRate, &A::setFrameRate>("frameRate")
        .Property<&A::wrapMode, &A::setWrapMode>("wrapMode")
        .Property<&A::isLooping>("isLooping");
}
PELLOR_DEFINE_CLASS(AnimationClip)

}  // namespace Pellor
