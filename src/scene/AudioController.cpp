/*
 * Plays the clip of one sound entity and fades its volume. Calls reach the sound through Source(),
 * which yields null once the sound source is gone, so playing, stopping and volume writes then do
 * nothing. VX_OnAwake takes the source's volume into m_SourceVolume, and setVolume multiplies by
 * it from then on. The smooth calls either have nothing to fade and return 0, or hand FrameHandle
 * a coroutine that moves the volume through setVolume frame by frame.
 */
#include "scene/AudioController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/frame/FrameHandle.h"
#include "core/log/Debugger.h"
#include "core/time/GTime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"

namespace Varnix {

namespace {
// std::clamp would hand NaN back unchanged, so it is caught first. A fade of zero duration in a
// frame of zero delta time gives 0 / 0, which counts as progress 0.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// A destroyed entity ends its fade: the routines look again after every wait.
AudioController* Live(const Pellor::Ref<AudioController>& r) {
    AudioController* a = r.Get();
    return a && !a->IsDestroying() ? a : nullptr;
}
}  // namespace

Pellor::SoundSource* AudioController::Source() const {
    Pellor::SoundSource* s = audioSource.Get();
    return s && !s->IsDestroying() ? s : nullptr;
}

bool AudioController::isPlaying() const {
    Pellor::SoundSource* s = Source();
    return s && s->isPlaying();
}

// Gives the entity's own volume without the source's factor: after setVolume(0.5) on a source
// authored at 0.8 this is 0.5, while the source itself plays at 0.4.
float AudioController::volume() const { return Source() ? m_Volume : 1.0f; }

void AudioController::setVolume(float v) {
    Pellor::SoundSource* s = Source();
    if (!s || std::isnan(v)) return;
    m_Volume = std::fabs(v);
    s->setVolume(m_Volume * m_SourceVolume);
}

float AudioController::lenght() const {
    Pellor::SoundSource* s = Source();
    return s && s->clip() ? s->clip()->length() : 0.0f;
}

void AudioController::VX_OnAwake() {
    Pellor::SoundSource* s = Source();
    if (!s) {
        Debugger::VX_Error(
            fmt::format("AudioController[{0}] has no AudioSource, its sound will not be played", entityName()));
        return;
    }
    m_SourceVolume = s->volume();
    if (!s->clip()) {
        Debugger::VX_Warn(
            fmt::format("AudioController[{0}] has no AudioClip, its sound will not be played", entityName()));
        return;
    }
    // Within this class playMode reaches the source only here, so changing it later does not alter
    // the looping until the next awake.
    s->setLoop(playMode == AudioPlayMode::LOOP);
}

void AudioController::VX_Play() {
    Pellor::SoundSource* s = Source();
    if (!s) return;
    if (!s->clip()) {
        Debugger::VX_Error(fmt::format("AudioController[{0}] has no AudioClip, play failed", entityName()));
        return;
    }
    // Clips are decoded whole when their package loads, so there is no loading state to wait for.
    s->Play();
}

void AudioController::VX_Stop() {
    if (Pellor::SoundSource* s = Source()) s->Stop();
}

int AudioController::VX_SmoothVolume(float targetVolume, float duration) {
    if (targetVolume == m_Volume) return 0;
    return FrameHandle::VX_AddCoroutine(VX_ISmoothVolume(Pellor::Ref<AudioController>(this), targetVolume, duration),
                                        false);
}

int AudioController::VX_SmoothPlay(float duration, float startVolume) {
    VX_Play();
    // The sound has already started; only the fade is skipped. Fading in from 1 to a present
    // volume of 1 has nowhere to rise, so it returns 0. The negated comparisons catch NaN as well.
    if (!(duration > 0) || !(startVolume < m_Volume)) return 0;
    return FrameHandle::VX_AddCoroutine(VX_ISmoothPlay(Pellor::Ref<AudioController>(this), duration, startVolume),
                                        false);
}

int AudioController::VX_SmoothStop(float duration, float endVolume) {
    // A gap below 0.001 is not worth a fade: going from 0.0005 to 0 stops at once.
    if (!(duration > 0) || !(std::fabs(endVolume - m_Volume) >= 0.001f)) {
        VX_Stop();
        return 0;
    }
    return FrameHandle::VX_AddCoroutine(VX_ISmoothStop(Pellor::Ref<AudioController>(this), duration, endVolume), false);
}

// An idle entity keeps its old volume, since the routine ends before its first write. If the sound
// ends midway, the target is still written in full.
Pellor::Routine AudioController::VX_ISmoothVolume(Pellor::Ref<AudioController> self, float targetVolume,
                                                  float duration) {
    AudioController* a = Live(self);
    if (!a || !a->isPlaying()) co_return;
    float from = a->m_Volume, acc = 0;
    for (;;) {
        acc += GTime::DeltaTime();
        float t = Clamp01(acc / duration);
        // A linear blend: from 1 to 0.2 over 2 seconds, 0.5 seconds in, t is 0.25 and the volume
        // 0.75 + 0.05 = 0.8.
        a->setVolume(from * (1 - t) + targetVolume * t);
        if (!(t < 1 && a->isPlaying())) break;
        co_await Pellor::NextFrame{};
        // The entity may be destroyed during the wait, so the raw pointer is fetched again from
        // the Ref and never carried across a frame.
        if (!(a = Live(self))) co_return;
    }
    a->setVolume(targetVolume);
}

Pellor::Routine AudioController::VX_ISmoothPlay(Pellor::Ref<AudioController> self, float duration, float startVolume) {
    AudioController* a = Live(self);
    if (!a) co_return;
    // The goal must be read before the first write below replaces m_Volume with the start value.
    float to = a->m_Volume, acc = 0;
    for (;;) {
        acc += GTime::DeltaTime();
        float t = Clamp01(acc / duration);
        a->setVolume(startVolume * (1 - t) + to * t);
        if (t >= 1 || !a->isPlaying()) break;
        co_await Pellor::NextFrame{};
        if (!(a = Live(self))) co_return;
    }
    a->setVolume(to);
}

Pellor::Routine AudioController::VX_ISmoothStop(Pellor::Ref<AudioController> self, float duration, float endVolume) {
    AudioController* a = Live(self);
    if (!a) co_return;
    float from = a->m_Volume, acc = 0;
    for (;;) {
        acc += GTime::DeltaTime();
        float t = Clamp01(acc / duration);
        a->setVolume(from * (1 - t) + endVolume * t);
        // Also leaves when the clip runs out early, so the old volume comes back without waiting
        // for the full duration.
        if (t >= 1 || !a->isPlaying()) break;
        co_await Pellor::NextFrame{};
        if (!(a = Live(self))) co_return;
    }
    // Back where it began, so that a later replay is at its normal volume.
    a->setVolume(from);
    a->VX_Stop();
}

void AudioController::VX_OnReset() {
    if (Pellor::SoundSource* s = Source()) {
        s->setVolume(1);
        s->Stop();
    }
}

std::string AudioController::ToString() const {
    return fmt::format("AudioController[{0}] Type:{1} Length:{2}", entityName(), audioType, lenght());
}

// The pointer only selects the overload by its type and is never read.
const Pellor::EnumInfo& DescribeEnum(AudioPlayMode*) {
    static const Pellor::EnumInfo e("AudioPlayMode", {{"ONCE", 0}, {"LOOP", 1}});
    return e;
}

void AudioController::Describe(Pellor::Class<AudioController>& c) {
    using A = AudioController;
    c.Base<EntityObject>()
        .Module("Varnix")
        .Hidden()
        .Implements<IOnAwake, IOnReset>()
        .Authored("audioSource", &A::audioSource)
        .Authored("audioType", &A::audioType)
        .Authored("playMode", &A::playMode)
        .Authored("isStatic", &A::isStatic);
}
PELLOR_DEFINE_CLASS(AudioController)

}  // namespace Varnix
