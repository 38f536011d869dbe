// Animation: a component that plays keyframe clips on its object's transform tree, one at
// a time, on the frame loop: Play (its default clip, or one by name), Stop, isPlaying. A
// clip that does not loop stops at its end, holding its last pose. Effects play and stop
// these. Owned by the scene; clips are shared assets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"

namespace Pellor {

class AnimationClip;
class Transform;

class Animation : public Behaviour {
    PELLOR_CLASS(Animation)
public:
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return m_Clips; }
    void setClips(std::vector<std::shared_ptr<AnimationClip>> clips) { m_Clips = std::move(clips); }
    // The clip Play() plays: the authored one, else the first of the list.
    std::shared_ptr<AnimationClip> clip() const;
    void setClip(std::shared_ptr<AnimationClip> c) { m_Clip = std::move(c); }
    // The first clip of that name in the list (or the default clip); null when none.
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;

    // From the start; false when there is no such clip.
    bool Play();
    bool Play(const std::string& name);
    // Stops where it is: the pose stays.
    void Stop();
    bool isPlaying() const { return m_Playing != nullptr; }
    // Seconds into the clip being played.
    float time() const { return m_Time; }

    void Update() override;
    void OnDisable() override { Stop(); }

private:
    bool Begin(std::shared_ptr<AnimationClip> c);

    std::vector<std::shared_ptr<AnimationClip>> m_Clips;
    std::shared_ptr<AnimationClip> m_Clip;
    std::shared_ptr<AnimationClip> m_Playing;
    std::vector<Ref<Transform>> m_Bound;
    float m_Time = 0;
};

}  // namespace Pellor
