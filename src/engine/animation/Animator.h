// Animator: plays the states of a model, one clip each, on the object's transform tree.
// A state is named after its clip. Play enters a state (at a normalised start time, or,
// without one, carrying on a state that is already playing); CrossFade blends from the
// present pose into a state over a time in seconds; speed scales time. The frame loop
// advances it by the scaled frame time; Evaluate (script "Update") advances and poses at
// once. Before any Play the first clip is the default state. It supplies poses, lengths and
// times; clip events are the framework's. Owned by the scene; clips are shared assets.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"

namespace Pellor {

class AnimationClip;
class Transform;

class Animator : public Behaviour {
    PELLOR_CLASS(Animator)
public:
    static constexpr float kNoStartTime = -std::numeric_limits<float>::infinity();

    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return m_Clips; }
    void setClips(std::vector<std::shared_ptr<AnimationClip>> clips);
    // The first clip of that name; null when there is none.
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
    bool HasState(const std::string& name) const { return GetClip(name) != nullptr; }

    // Layer -1 and 0 are the one layer there is. A start time that is not finite (the
    // default) keeps a state that is already playing running, and starts any other from 0.
    void Play(const std::string& stateName) { Play(stateName, -1, kNoStartTime); }
    void Play(const std::string& stateName, int layer) { Play(stateName, layer, kNoStartTime); }
    void Play(const std::string& stateName, int layer, float normalizedTime);
    // From the present pose into the state, from its start, over `duration` seconds.
    void CrossFade(const std::string& stateName, float duration);

    float speed() const { return m_Speed; }
    void setSpeed(float s);
    // When it animates: 0 always, 1 transforms only while seen, 2 not while unseen. Kept for
    // those who ask; this engine animates always.
    int cullingMode() const { return m_CullingMode; }
    void setCullingMode(int m) { m_CullingMode = m; }
    // Advances by `deltaTime` (times speed) and writes the pose now.
    void Evaluate(float deltaTime);

    // The current state; empty, 0 and 0 before there is one.
    std::string currentClipName() const;
    // Time in the state over its clip's length: a looping state's count of rounds shows
    // in the whole part; a state that ends stays at 1.
    float currentNormalizedTime() const;
    float currentLength() const;
    bool isInTransition() const { return m_From.clip && m_FadeDuration > 0; }

    void Update() override;

private:
    struct State {
        std::shared_ptr<AnimationClip> clip;
        std::vector<Ref<Transform>> bound;
        float time = 0;
    };
    bool Enter(State& s, const std::string& name, const char* what);
    void Pose();

    std::vector<std::shared_ptr<AnimationClip>> m_Clips;
    float m_Speed = 1;
    int m_CullingMode = 0;
    State m_Current, m_From;
    float m_FadeElapsed = 0, m_FadeDuration = 0;
    bool m_Defaulted = false;
};

}  // namespace Pellor
