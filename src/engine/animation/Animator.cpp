/*
 * Plays clips as named states and fades between them. m_Current is the state being played and
 * m_From the one being left, set only during a fade; each holds its own clip, binding and time.
 * Play and CrossFade prepare a state through Enter, Evaluate moves the times and the fade forward,
 * and Pose writes the outcome to the transforms.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/animation/AnimationClip.h"
#include "engine/object/Log.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"

namespace Pellor {

void Animator::setClips(std::vector<std::shared_ptr<AnimationClip>> clips) {
    m_Clips = std::move(clips);
    // The states hold clips of the old list, so both are dropped; clearing m_Defaulted lets the
    // next Evaluate enter a default state from the new one.
    m_Current = {};
    m_From = {};
    m_Defaulted = false;
}

std::shared_ptr<AnimationClip> Animator::GetClip(const std::string& name) const {
    for (const auto& c : m_Clips)
        if (c && !c->IsDestroying() && c->name() == name) return c;
    return nullptr;
}

bool Animator::Enter(State& s, const std::string& name, const char* what) {
    std::shared_ptr<AnimationClip> clip = GetClip(name);
    // Leaves the given state as it was, so callers that fail here keep playing what they played.
    if (!clip) {
        Log::Warning(fmt::format("Animator \"{0}\": {1}: there is no state \"{2}\"", componentName(), what, name));
        return false;
    }
    s.clip = std::move(clip);
    s.bound = s.clip->Bind(transform());
    s.time = 0;
    // An explicit Play or CrossFade before the first Evaluate thus keeps the default state from
    // replacing it.
    m_Defaulted = true;
    return true;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (layer != -1 && layer != 0) {
        Log::Warning(fmt::format("Animator \"{0}\": Play: there is no layer {1}", componentName(), layer));
        return;
    }
    // A normalizedTime that is not finite means no start time was asked for: a state already
    // playing goes on undisturbed, another starts at 0. A finite one restarts even the same state,
    // at that fraction of its length: 0.5 of a 2 second clip is time 1.
    bool carryOn = !std::isfinite(normalizedTime);
    if (carryOn && m_Current.clip && m_Current.clip->name() == stateName) return;
    State next;
    if (!Enter(next, stateName, "Play")) return;
    if (!carryOn) next.time = normalizedTime * next.clip->length();
    if (!std::isfinite(next.time)) next.time = 0;
    m_Current = std::move(next);
    m_From = {};
    m_FadeDuration = m_FadeElapsed = 0;
    Pose();
}

void Animator::CrossFade(const std::string& stateName, float duration) {
    State next;
    if (!Enter(next, stateName, "CrossFade")) return;
    // A fade already running is cut short: its old m_From is overwritten, and the new fade starts
    // from the state that was coming in. Nothing is posed until the next Evaluate or Play.
    m_From = std::move(m_Current);
    m_Current = std::move(next);
    m_FadeElapsed = 0;
    m_FadeDuration = std::isfinite(duration) && duration > 0 ? duration : 0;
    if (m_FadeDuration == 0) m_From = {};
}

void Animator::setSpeed(float s) { m_Speed = std::isfinite(s) ? s : 0; }

void Animator::Evaluate(float deltaTime) {
    if (!m_Defaulted) {
        m_Defaulted = true;
        for (const auto& c : m_Clips)
            if (c && !c->IsDestroying()) {
                Enter(m_Current, c->name(), "default state");
                break;
            }
    }
    float step = std::isfinite(deltaTime) ? deltaTime * m_Speed : 0;
    // The product of two finite numbers can still overflow, and an infinite step would spoil the
    // times for good.
    if (!std::isfinite(step)) step = 0;
    m_Current.time += step;
    if (m_From.clip) {
        m_From.time += step;
        // The absolute value lets a fade finish when speed is negative; at speed 0 the fade stands
        // still along with the clips.
        m_FadeElapsed += std::abs(step);
        if (m_FadeElapsed >= m_FadeDuration) {
            m_From = {};
            m_FadeDuration = m_FadeElapsed = 0;
        }
    }
    Pose();
}

void Animator::Pose() {
    // The old state goes first at full weight, then the current one is blended over it; the
    // reverse order would wipe out the blend. After 0.3 of a 0.5 second fade the weight is 0.6.
    if (m_From.clip && !m_From.clip->IsDestroying())
        m_From.clip->Apply(m_From.clip->WrapTime(m_From.time), m_From.bound, 1);
    if (!m_Current.clip || m_Current.clip->IsDestroying()) return;
    float weight = m_From.clip && m_FadeDuration > 0 ? m_FadeElapsed / m_FadeDuration : 1.0f;
    m_Current.clip->Apply(m_Current.clip->WrapTime(m_Current.time), m_Current.bound, weight);
}

void Animator::Update() { Evaluate(Time::deltaTime); }

std::string Animator::currentClipName() const { return m_Current.clip ? m_Current.clip->name() : std::string(); }

float Animator::currentLength() const { return m_Current.clip ? m_Current.clip->length() : 0.0f; }

float Animator::currentNormalizedTime() const {
    float len = currentLength();
    if (!(len > 0)) return 0;
    float n = m_Current.time / len;
    // Looping clips keep their full rounds: time 5 in a 2 second clip gives 2.5. Others stay
    // within 0 to 1.
    return m_Current.clip->isLooping() ? n : std::clamp(n, 0.0f, 1.0f);
}

void Animator::Describe(Class<Animator>& c) {
    using A = Animator;
    // Under the name "Update" scripts reach Evaluate, which takes a time step, and not the frame
    // method Update. The casts pick one overload of Play each.
    c.Base<Behaviour>()
        .Authored("clips", &A::m_Clips)
        .Authored("speed", &A::m_Speed)
        .Property<&A::clips, &A::setClips>("clips")
        .Property<&A::speed, &A::setSpeed>("speed")
        .Property<&A::currentClipName>("currentClipName")
        .Property<&A::currentNormalizedTime>("currentNormalizedTime")
        .Property<&A::currentLength>("currentLength")
        .Property<&A::isInTransition>("isInTransition")
        .Method<&A::GetClip>("GetClip")
        .Method<&A::HasState>("HasState")
        .Method<static_cast<void (A::*)(const std::string&)>(&A::Play)>("Play")
        .Method<static_cast<void (A::*)(const std::string&, int)>(&A::Play)>("Play")
        .Method<static_cast<void (A::*)(const std::string&, int, float)>(&A::Play)>("Play")
        .Method<&A::CrossFade>("CrossFade")
        .Method<&A::Evaluate>("Update");
}
PELLOR_DEFINE_CLASS(Animator)

}  // namespace Pellor
