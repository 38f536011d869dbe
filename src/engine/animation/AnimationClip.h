// AnimationClip: keyframed placement of a tree of transforms over time: channels of
// position, rotation (slerped) or scale, each for the transform at a path below the
// animated object ("" the object itself, "arm/hand" further down), with linear or step
// interpolation. Model files bring clips; a data asset of type "AnimationClip" authors one.
// The Animator and the Animation component play them; a clip only samples and never keeps
// a transform. Assets: held by shared pointers. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Vector.h"

namespace Pellor {

class Transform;

enum class AnimationProperty { Position = 0, Rotation = 1, Scale = 2 };
const EnumInfo& DescribeEnum(AnimationProperty*);
enum class AnimationInterpolation { Linear = 0, Step = 1 };
const EnumInfo& DescribeEnum(AnimationInterpolation*);
// What happens past the end: Default and Once stop there (as does Clamp, another name for
// Once), Loop starts again, PingPong goes back and forth, ClampForever holds the end.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
const EnumInfo& DescribeEnum(WrapMode*);

struct AnimationChannel {
    PELLOR_RECORD(AnimationChannel)
    std::string path;
    AnimationProperty property = AnimationProperty::Position;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    std::vector<float> times;     // seconds, ascending
    std::vector<Vector4> values;  // one per time: x, y, z (and w for a rotation)
};

class AnimationClip : public Asset {
    PELLOR_CLASS(AnimationClip)
public:
    AnimationClip() = default;

    // Seconds from 0 to the last key of any channel.
    float length() const;
    float frameRate() const { return m_FrameRate; }
    void setFrameRate(float f) { m_FrameRate = f; }
    WrapMode wrapMode() const { return m_WrapMode; }
    void setWrapMode(WrapMode w) { m_WrapMode = w; }
    // Loop or PingPong: it never ends by itself.
    bool isLooping() const { return m_WrapMode == WrapMode::Loop || m_WrapMode == WrapMode::PingPong; }

    const std::vector<AnimationChannel>& channels() const { return Tidied(); }
    // Keys without a time (NaN) are dropped, the rest sorted by time; values beyond the
    // times, or times beyond the values, are dropped with their partners.
    void SetChannels(std::vector<AnimationChannel> channels);

    // The time within the clip that a play time reaches, by the wrap mode.
    float WrapTime(float time) const;
    // The transforms the channels address, found below `root` (null where there is none).
    std::vector<Ref<Transform>> Bind(Transform* root) const;
    // Writes the pose at `time` (already wrapped) to the bound transforms, blended over
    // what they hold by `weight` (1: replace).
    void Apply(float time, std::span<const Ref<Transform>> bound, float weight) const;

protected:
    void OnDestroyContents() override { std::vector<AnimationChannel>().swap(m_Channels); }

private:
    // Authored channels are tidied (as SetChannels does) before their first use.
    const std::vector<AnimationChannel>& Tidied() const;
    float m_FrameRate = 30;
    WrapMode m_WrapMode = WrapMode::Default;
    mutable std::vector<AnimationChannel> m_Channels;
    mutable size_t m_TidyCount = SIZE_MAX;  // how many channels were tidied: a new list shows
    mutable const AnimationChannel* m_TidyData = nullptr;
};

}  // namespace Pellor
