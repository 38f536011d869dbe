/*
 * Starts and stops outside things from the hooks of a timed pass. What VX_OnPlay does happens at
 * once, when the pass is started or looped, even if a delay follows; work that must wait for the
 * delay sits in VX_OnStart or VX_OnRun. Camera and sound requests go through EffectServices.
 */
#include "scene/effect/EffectPlayers.h"

#include "engine/animation/Animation.h"
#include "engine/object/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "scene/effect/EffectServices.h"

namespace Varnix {

namespace {
// Hooks may run scripts (authored calls, particle and animation callbacks do not today,
// but the lists are the author's): walk by index and re-check each handle.
template <typename T, typename F>
void Each(const std::vector<Pellor::Ref<T>>& list, F&& f) {
    for (size_t i = 0; i < list.size(); ++i)
        if (T* t = list[i].Get()) f(*t);
}
}  // namespace

// The delay does not hold the animations back, and each loop plays them again.
void EAnimationPlayer::VX_OnPlay() {
    Each(m_Animations, [](Pellor::Animation& a) { a.Play(); });
}
// Reached through Stop alone: a pass that ends by itself leaves the animations running.
void EAnimationPlayer::VX_OnStop() {
    Each(m_Animations, [](Pellor::Animation& a) { a.Stop(); });
}

void EObjectActive::VX_OnPlay() {
    Each(m_Objects, [](Pellor::SceneObject& o) { o.SetActive(false); });
}
// Called on each step after the delay, so the objects are activated repeatedly; SetTo, SetToSource
// and SetToTarget show them as well. They stay shown when the pass ends.
void EObjectActive::VX_OnRun(float) {
    Each(m_Objects, [](Pellor::SceneObject& o) { o.SetActive(true); });
}

void EParticlePlayer::VX_OnPlay() {
    // Ends what an earlier pass left emitting, so the systems are stopped during the delay.
    Each(m_Particles, [](Pellor::ParticleSystem& p) { p.Stop(true); });
}
// VX_OnStart comes once a pass, unlike VX_OnRun, so the systems are not told to play on each step.
void EParticlePlayer::VX_OnStart() {
    Each(m_Particles, [](Pellor::ParticleSystem& p) { p.Play(true); });
}
void EParticlePlayer::VX_OnStop() {
    Each(m_Particles, [](Pellor::ParticleSystem& p) { p.Stop(true); });
}

void EScreenShake::VX_OnPlay() {
    // Without a current camera the shake is simply skipped.
    if (IScreenShaker* camera = EffectServices::VX_MainCamera()) camera->VX_Shake(range, rate, attenuation);
}

// For example "hit;;boom" plays hit, then boom. A ping-pong turn makes no sound, as it does not
// call this hook.
void ESoundPlayer::VX_OnPlay() { EffectServices::VX_BatchPlay(soundName); }

// The list is registered for the author under its field name and offered as `animations` through a
// const getter.
void EAnimationPlayer::Describe(Pellor::Class<EAnimationPlayer>& c) {
    c.Base<EffectBase>()
        .Module("Varnix")
        .Authored("m_Animations", &EAnimationPlayer::m_Animations)
        .Property<&EAnimationPlayer::animations>("animations");
}
PELLOR_DEFINE_CLASS(EAnimationPlayer)

void EObjectActive::Describe(Pellor::Class<EObjectActive>& c) {
    c.Base<EffectBase>()
        .Module("Varnix")
        .Authored("m_Objects", &EObjectActive::m_Objects)
        .Property<&EObjectActive::objects>("objects");
}
PELLOR_DEFINE_CLASS(EObjectActive)

void EParticlePlayer::Describe(Pellor::Class<EParticlePlayer>& c) {
    c.Base<EffectBase>()
        .Module("Varnix")
        .Authored("m_Particles", &EParticlePlayer::m_Particles)
        .Property<&EParticlePlayer::particles>("particles");
}
PELLOR_DEFINE_CLASS(EParticlePlayer)

void EScreenShake::Describe(Pellor::Class<EScreenShake>& c) {
    // The numbers are read at each play, so a change takes effect with the next shake.
    c.Base<EffectBase>()
        .Module("Varnix")
        .Field("range", &EScreenShake::range)
        .Field("rate", &EScreenShake::rate)
        .Field("attenuation", &EScreenShake::attenuation);
}
PELLOR_DEFINE_CLASS(EScreenShake)

void ESoundPlayer::Describe(Pellor::Class<ESoundPlayer>& c) {
    // The whole string is kept and split at each play, so a new value counts from the next pass.
    c.Base<EffectBase>().Module("Varnix").Field("soundName", &ESoundPlayer::soundName);
}
PELLOR_DEFINE_CLASS(ESoundPlayer)

}  // namespace Varnix
