/*
 * Both forms of Play look up a clip and pass it to Begin, which binds the clip's channels to
 * transforms once; Update then only advances the time and applies the pose through that binding. A
 * set m_Playing is what marks playback as running.
 */
#include "engine/animation/Animation.h"

#include <cmath>

#include "engine/animation/AnimationClip.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"

namespace Pellor {

std::shared_ptr<AnimationClip> Animation::clip() const {
    if (m_Clip) return m_Clip;
    for (const auto& c : m_Clips)
        if (c) return c;
    return nullptr;
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
    for (const auto& c : m_Clips)
        if (c && c->name() == name) return c;
    if (m_Clip && m_Clip->name() == name) return m_Clip;
    return nullptr;
}

bool Animation::Begin(std::shared_ptr<AnimationClip> c) {
    // Refused before anything changes, so a failed Play leaves the clip already playing untouched.
    if (!c || c->IsDestroying()) return false;
    m_Playing = std::move(c);
    m_Bound = m_Playing->Bind(transform());
    m_Time = 0;
    // Shows the first pose at once instead of at the next Update.
    m_Playing->Apply(0, m_Bound, 1);
    return true;
}

bool Animation::Play() { return Begin(clip()); }
bool Animation::Play(const std::string& name) { return Begin(GetClip(name)); }

void Animation::Stop() {
    m_Playing.reset();
    m_Bound.clear();
    m_Time = 0;
}

void Animation::Update() {
    if (!m_Playing) return;
    if (m_Playing->IsDestroying()) {
        Stop();
        return;
    }
    if (std::isfinite(Time::deltaTime)) m_Time += Time::deltaTime;
    float len = m_Playing->length();
    // With a length of 2, a step from 1.9 to 2.1 ends the clip; WrapTime gives 2, so the last pose
    // is written before Stop.
    bool ends = !m_Playing->isLooping() && m_Playing->wrapMode() != WrapMode::ClampForever && m_Time >= len;
    m_Playing->Apply(m_Playing->WrapTime(m_Time), m_Bound, 1);
    if (ends) Stop();
}

void Animation::Describe(Class<Animation>& c) {
    using A = Animation;
    c.Base<Behaviour>()
        .Authored("clips", &A::m_Clips)
        .Authored("clip", &A::m_Clip)
        .Property<&A::clips, &A::setClips>("clips")
        .Property<&A::clip, &A::setClip>("clip")
        .Property<&A::isPlaying>("isPlaying")
        .Property<&A::time>("time")
        .Method<&A::GetClip>("GetClip")
        .Method<static_cast<bool (A::*)()>(&A::Play)>("Play")
        .Method<static_cast<bool (A::*)(const std::string&)>(&A::Play)>("Play")
        .Method<&A::Stop>("Stop");
}
PELLOR_DEFINE_CLASS(Animation)

}  // namespace Pellor
